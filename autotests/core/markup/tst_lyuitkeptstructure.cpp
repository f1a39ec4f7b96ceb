/*
 * Compares conversions made with the renderer's caches switched off against conversions made with
 * them on, for both text and logged messages. sameBothWays does the comparison: it switches the
 * caches and calls convertLogged, which routes Qt's message handler into a log for the length of
 * one conversion. Generator supplies random markup and arguments for a broad corpus, while fixed
 * rows cover particular joins of translation and argument. The invalidation tests change
 * languages, catalog directories or a domain's setup between two conversions and expect the next
 * result to follow. Languages, setups and the cache switch are process-wide, so cleanup restores
 * the first and last, and rows that alter a setup use a domain of their own.
 */
#include "lyuitrenderer_p.h"
#include "translationstate_p.h"

#include <LyLocalizedString>
#include <LyuitSetup>

#include <QTest>

#include <functional>
#include <random>

// Renderers keep the structure of each translation and the resolved patterns, key names
// and delimiters. Every conversion here is made with those switched off (the XML reader
// reads every text, every pattern is converted) and with them on, three times (noting
// the translation, keeping its structure, using it): the texts and the logged messages
// must be the same.

namespace
{
const char domain[] = "lytest-kept-structure";

struct Logged {
    QStringList lines;
};
// The handler is a plain function without a user pointer, so the log reaches it through this
// global. It points at a local of convertLogged while a conversion runs and is null otherwise.
Logged *currentLog = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Severity and category are part of the line, so a message that only changes its level counts
    // as a difference. The number goes in first; category and text then go in together in one
    // pass, so a "%1" inside the logged text is left alone.
    if (currentLog)
        currentLog->lines.append(QStringLiteral("%1 %2: %3").arg(int(type)).arg(QLatin1String(context.category), text));
}

struct Converted {
    QString text;
    QStringList log;
};

// Runs one conversion with the handler redirected and returns the text with what was logged
// meanwhile. It can't be nested: an inner call would leave currentLog null for the rest of the
// outer one.
Converted convertLogged(const LyLocalizedString &message, Lyuit::VisualFormat format)
{
    Logged log;
    currentLog = &log;
    // The handler in place before is kept and put back, so messages logged after the conversion,
    // such as the report in sameBothWays, reach the test output again.
    const QtMessageHandler previous = qInstallMessageHandler(&collect);
    Converted result{message.toString(format), {}};
    // The handler goes back before the pointer is cleared, and both happen before the local log
    // goes out of scope.
    qInstallMessageHandler(previous);
    currentLog = nullptr;
    result.log = log.lines;
    return result;
}

// Converts without and with the kept state; false (with the difference reported) when
// they differ.
bool sameBothWays(const LyLocalizedString &message, Lyuit::VisualFormat format, const QByteArray &what)
{
    // The uncached result is the reference. The caches are switched on again before any
    // comparison, so an early return leaves them on too.
    setLyuitCachesEnabled(false);
    const Converted uncached = convertLogged(message, format);
    setLyuitCachesEnabled(true);
    // The first conversion notes the translation, the second reads and keeps its
    // structure, the third uses what was kept.
    const Converted first = convertLogged(message, format);
    const Converted reading = convertLogged(message, format);
    const Converted kept = convertLogged(message, format);
    // Each cached result is held against the uncached one. The logs must match line by line and in
    // order, so a warning given only on the first conversion, or given twice, is a difference.
    for (const Converted *cached : {&first, &reading, &kept}) {
        if (cached->text != uncached.text || cached->log != uncached.log) {
            qWarning().noquote() << "differs:" << what << "format" << int(format) << "\nuncached:" << uncached.text
                                 << uncached.log << "\ncached:  " << cached->text << cached->log;
            return false;
        }
    }
    return true;
}

// The vocabulary: every tag of the built-in setup with its attributes, and some that
// are not defined.
struct TagSpec {
    const char *name;
    // Attributes that Generator::item may write for the tag. Each is left out half of the time, so
    // elements with and without it both occur.
    QList<const char *> attributes;
};
// "Para" and "FileName" repeat known tags in another case, to cover the lookup by lower-case name.
const QList<TagSpec> tags{
    {"title", {}}, {"subtitle", {}}, {"para", {}}, {"list", {}}, {"item", {}}, {"note", {"label"}},
    {"warning", {"label"}}, {"link", {"url"}}, {"filename", {}}, {"application", {}}, {"command", {"section"}},
    {"resource", {}}, {"icode", {}}, {"bcode", {}}, {"shortcut", {}}, {"interface", {}},
    {"emphasis", {"strong"}}, {"placeholder", {}}, {"email", {"address"}}, {"envar", {}}, {"message", {}},
    {"nl", {}}, {"Para", {}}, {"FileName", {}}, {"unknown", {"x"}}, {"b", {}}};

// Pieces of text: ordinary ones, and references, placeholders and what sits badly next
// to one, less often.
const QList<const char *> texts{"a", "Copy ", " ", "\n", "\n\n", "\t", "&amp;", "&lt;", "&gt;", "&apos;",
                                "&quot;", "&nbsp;", "ctrl+c", "alt-F4", "Meta+Shift+Del", "File|Open",
                                "Edit->Copy", "%1", "%2", "%3", "%1", "%2", "\xc3\xa9", "\xf0\x9f\x98\x80",
                                "<nl/>", "<nl />", "<filename/>", "'", "\"", ">", "<!-- c -->"};
// Drawn for 2 of the 40 kinds in Generator::item, against 15 for the ordinary texts, so that many
// messages still parse and the kept structure gets used.
const QList<const char *> trickyTexts{
    "&bogus;", "& ", "&", "&am", "&#65;", "&#x1F600;", "&#0;", "%4", "%", "%0", "%10", "]", "]]", "]]>", "\r",
    "\r\n", "<!-- %1 -->", "<![CDATA[x<y]]>", "<![CDATA[%1]]>", "<?pi x?>", "\xee\x80\x80"};

// Markup that does not parse, or parses only with the fallback's help.
const QList<const char *> malformed{"<", "</para>", "<para", "<a b='1' b='2'>", "<1x>", "<%1>", "<filename%1>",
                                    "</>", "<emphasis>", "x=\"y\">", "<link url=%1>", "<link url='%1>"};

// Arguments: plain ones, and ones with markup specials, line breaks and characters the
// reader refuses.
const QList<QString> arguments{QStringLiteral("x"), QString(), QStringLiteral("a<b"), QStringLiteral("&"),
                               QStringLiteral("'q'"), QStringLiteral("\"dq\""), QStringLiteral("tab\there"),
                               QStringLiteral("line\nbreak"), QStringLiteral("%1"), QStringLiteral("ctrl"),
                               QStringLiteral("+"), QStringLiteral("->"), QStringLiteral("|"), QStringLiteral("😀"),
                               QStringLiteral("&amp;"), QStringLiteral("1 > 0"), QStringLiteral("/tmp/a b.txt"),
                               QStringLiteral("#x41;"), QStringLiteral("amp;"), QStringLiteral(";"),
                               QStringLiteral("[1]")};
// Chosen for one plain argument in five. Some end in brackets that can join a ">" of the
// translation; others are a control character, a lone surrogate or a noncharacter, which XML does
// not allow in a document.
const QList<QString> trickyArguments{QStringLiteral("]"), QStringLiteral("a]"), QStringLiteral("]]"),
                                     QStringLiteral("cr\rx"), QStringLiteral("\x01"), QString(QChar(0xE000)),
                                     QString(QChar(0xE001)), QString(QChar(0xD800)), QString(QChar(0xFFFE)),
                                     QStringLiteral("<b>bold</b>")};

// Builds random messages and arguments from one seeded engine. All draws share that engine, so
// adding, removing or reordering a pick() changes everything generated after it for the same seed.
class Generator
{
public:
    explicit Generator(unsigned seed)
        : m_random(seed)
    {
    }

    QByteArray message()
    {
        QByteArray text;
        const int items = pick(1, 6);
        for (int i = 0; i < items; ++i)
            text += item(0);
        return text;
    }

    // Adds 0 to 4 arguments without looking at the placeholders in the text. A message can
    // therefore have placeholders left without an argument, or arguments that no placeholder uses.
    LyLocalizedString withArguments(const QByteArray &text)
    {
        LyLocalizedString message = lyxi18nd(domain, text.constData());
        const int count = pick(0, 4);
        for (int i = 0; i < count; ++i) {
            // One argument in twenty is a message of its own, with an argument of its own, so
            // nested markup gets converted as well.
            if (pick(0, 19) == 0)
                // Not escaped: a markup-aware message as argument brings its markup along.
                message = message.subs(lyxi18nd(domain, "<emphasis>%1</emphasis>").subs(QStringLiteral("n")));
            else
                message = message.subs(one(pick(0, 4) ? arguments : trickyArguments));
        }
        return message;
    }

    // Both ends are included, and low must not exceed high: pick(0, 3) == 0 holds for one draw in
    // four.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template<typename T>
    const T &one(const QList<T> &list)
    {
        // The list must not be empty, or the range would be 0 to -1. The result refers into the
        // list, which has to outlive its use.
        return list.at(pick(0, int(list.size()) - 1));
    }

private:
    // Returns one piece of markup: a malformed one for kind 0, a tricky text for 1 and 2, an
    // ordinary text for 3 to 17, and an element for 18 to 39. An element calls this again for its
    // content.
    QByteArray item(int depth)
    {
        const int kind = pick(0, 39);
        if (kind == 0)
            return one(malformed);
        if (kind < 3)
            return one(trickyTexts);
        // The depth limit turns elements into plain text from depth 4 on, so elements nest at most
        // four deep and the recursion ends.
        if (kind < 18 || depth > 3)
            return one(texts);
        const TagSpec &tag = tags.at(pick(0, int(tags.size()) - 1));
        QByteArray open = QByteArray("<") + tag.name;
        for (const char *attribute : tag.attributes) {
            // The opening and closing quote are drawn separately, so some values start with one
            // kind and end with the other, which leaves the value open.
            if (pick(0, 1))
                open += QByteArray(" ") + attribute + (pick(0, 1) ? "=\"" : "='") + value() + (pick(0, 1) ? "\"" : "'");
        }
        if (pick(0, 5) == 0)
            open += QByteArray(" bogus='") + value() + "'";
        // One element in ten is written as an empty element, with whatever attributes it has drawn
        // so far.
        if (pick(0, 9) == 0)
            return open + "/>";
        QByteArray content;
        // Zero items give a start tag followed directly by its end tag, the other way to write an
        // empty element.
        const int items = pick(0, 3);
        for (int i = 0; i < items; ++i)
            content += item(depth + 1);
        // The end tag repeats the spelling of the start tag, since XML matches names by case:
        // "<Para>" needs "</Para>".
        return open + ">" + content + "</" + tag.name + ">";
    }

    QByteArray value()
    {
        static const QList<const char *> values{"%1", "%2", "x", "http://e.org/?a=1&amp;b=2", "a%1b", "&quot;",
                                                "&lt;%1&gt;", "", "1", "'"};
        QByteArray result = values.at(pick(0, int(values.size()) - 1));
        // A quote of the same kind as the delimiters ends the value early: one more
        // malformed case.
        return result;
    }

    // Each pick() advances this state, which is why the drawing methods are not const.
    std::mt19937 m_random;
};
}

class tst_LyuitKeptStructure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void generatedCorpus_data();
    void generatedCorpus();
    void handPicked_data();
    void handPicked();
    void invalidation_data();
    void invalidation();
    void newSetup();
};

void tst_LyuitKeptStructure::initTestCase()
{
    LyLocalizedString::setApplicationDomain(domain);
    // The German patterns, key names and delimiters expected below come from the "lyi18n6"
    // catalogs in this directory, which the build passes in as a macro.
    LyLocalizedString::addDomainLocaleDir("lyi18n6", QStringLiteral(LYTEST_SHIPPED_LOCALE_DIR));
    LyLocalizedString::setLanguages({QStringLiteral("en_US")});
}

// Runs after each data row as well. A row may end with German set, by design or because a check
// failed halfway, and the next one counts on English and on caches that are on.
void tst_LyuitKeptStructure::cleanup()
{
    setLyuitCachesEnabled(true);
    LyLocalizedString::setLanguages({QStringLiteral("en_US")});
}

void tst_LyuitKeptStructure::generatedCorpus_data()
{
    QTest::addColumn<unsigned>("seed");
    // Several seeds, so that a failure names a small part of the corpus.
    for (unsigned seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Each seed makes 400 texts, converted with two sets of arguments in three formats: 2400
// comparisons, each of four conversions.
void tst_LyuitKeptStructure::generatedCorpus()
{
    QFETCH(unsigned, seed);
    Generator generator(seed);
    // Differences are counted instead of failing at the first, so that one run reports each
    // differing message of the seed.
    int differing = 0;
    for (int i = 0; i < 400; ++i) {
        const QByteArray text = generator.message();
        // The same translation with two sets of arguments: the second uses what the first kept.
        for (int round = 0; round < 2; ++round) {
            const LyLocalizedString message = generator.withArguments(text);
            // German patterns, key names and delimiters for some of the messages.
            if (generator.pick(0, 3) == 0)
                LyLocalizedString::setLanguages({QStringLiteral("de")});
            for (const Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatRich, Lyuit::FormatTerm}) {
                if (!sameBothWays(message, format, text))
                    ++differing;
            }
            // Back to English before the next set of arguments, so that German applies only to the
            // messages drawn for it.
            LyLocalizedString::setLanguages({QStringLiteral("en_US")});
        }
    }
    QCOMPARE(differing, 0);
}

void tst_LyuitKeptStructure::handPicked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("args");

    const QStringList plain{QStringLiteral("/tmp/a.txt"), QStringLiteral("/home/b")};
    QTest::newRow("three tags")
        << QStringLiteral("<para>Copy <filename>%1</filename> to <filename>%2</filename> with "
                          "<shortcut>ctrl+c</shortcut>.</para>")
        << plain;
    // The first argument holds all five characters that XML reserves; the second ends in brackets
    // without a ">" after them.
    QTest::newRow("specials in arguments") << QStringLiteral("<filename>%1</filename> %2")
                                           << QStringList{QStringLiteral("<a&'\"b>"), QStringLiteral("]]")};
    // XML turns a literal tab or line break in an attribute value into a space, but keeps one
    // written as a character reference, so the way an argument is put into the value shows in the
    // text.
    QTest::newRow("attribute with line breaks")
        << QStringLiteral("<link url='%1'>%2</link>")
        << QStringList{QStringLiteral("a\tb\nc&d"), QStringLiteral("x")};
    QTest::newRow("unknown tag with quoted attribute")
        << QStringLiteral("<foo a='%1'>%2</foo>") << QStringList{QStringLiteral("it's"), QStringLiteral("y")};
    QTest::newRow("argument in a tag name") << QStringLiteral("<file%1>x</filename>")
                                            << QStringList{QStringLiteral("name")};
    // "&am" and "p;" form "&amp;" only once they are joined, so the translation on its own cannot
    // tell where its references are.
    QTest::newRow("argument completes a reference") << QStringLiteral("<para>&am%1</para>")
                                                    << QStringList{QStringLiteral("p;")};
    QTest::newRow("argument closes a CDATA section") << QStringLiteral("<para>]]%1</para>")
                                                     << QStringList{QStringLiteral(">")};
    QTest::newRow("argument ending in ]] before >") << QStringLiteral("<para>%1></para>")
                                                    << QStringList{QStringLiteral("a]]")};
    // XML forbids "]]>" in text. Here the translation's two parts form it only because the
    // argument between them is empty.
    QTest::newRow("empty argument joins ]] and >") << QStringLiteral("<para>]]%1></para>") << QStringList{QString()};
    // An XML comment may not contain "--", so the argument makes a comment invalid that was valid
    // around the placeholder.
    QTest::newRow("argument in a comment") << QStringLiteral("<para><!-- %1 --></para>")
                                           << QStringList{QStringLiteral("a--b")};
    // References are not resolved inside a CDATA section, so an argument escaped to "&amp;" stays
    // those five characters there.
    QTest::newRow("placeholder in CDATA") << QStringLiteral("<para><![CDATA[%1]]></para>")
                                          << QStringList{QStringLiteral("&")};
    QTest::newRow("private-use character in the translation")
        << QStringLiteral("<para>\uE000 %1</para>") << QStringList{QStringLiteral("x")};
    QTest::newRow("character reference") << QStringLiteral("<para>&#xE000; %1</para>")
                                         << QStringList{QStringLiteral("x")};
    QTest::newRow("empty rendering falls back") << QStringLiteral("<para>%1</para>") << QStringList{QString()};
    QTest::newRow("markup error") << QStringLiteral("<para>%1 <emphasis>x</para>") << QStringList{QStringLiteral("a")};
    QTest::newRow("shortcut from an argument") << QStringLiteral("<shortcut>%1</shortcut>")
                                               << QStringList{QStringLiteral("ctrl+alt+del")};
}

void tst_LyuitKeptStructure::handPicked()
{
    QFETCH(QString, text);
    QFETCH(QStringList, args);
    const QByteArray utf8 = text.toUtf8();
    LyLocalizedString message = lyxi18nd(domain, utf8.constData());
    for (const QString &argument : std::as_const(args))
        message = message.subs(argument);
    // The message is built once and converted in both languages: patterns follow the languages in
    // force when it is converted, not when it was made.
    for (const QStringList &languages : {QStringList{QStringLiteral("en_US")}, QStringList{QStringLiteral("de")}}) {
        LyLocalizedString::setLanguages(languages);
        for (const Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatRich, Lyuit::FormatTerm})
            QVERIFY(sameBothWays(message, format, utf8));
    }
}

// Each row gives a change to make between two conversions and the text expected on either side.
// Setups belong to a domain and stay changed for the rest of the process, so the rows that alter
// one name a domain no other row uses.
void tst_LyuitKeptStructure::invalidation_data()
{
    QTest::addColumn<QByteArray>("messageDomain");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<int>("format");
    // The change is stored as a function because it must run inside invalidation(), after the
    // first conversions, and not while the rows are built.
    QTest::addColumn<std::function<void()>>("change");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const int rich = Lyuit::FormatRich;
    const int plain = Lyuit::FormatPlain;
    const QString english = QStringLiteral("Copy *‘a’* with Ctrl+c.");
    const QString englishRich = QStringLiteral("<html>Copy <i>‘<tt>a</tt>’</i> with <b>Ctrl+c</b>.</html>");
    QTest::newRow("setLanguages") << QByteArray(domain) << QByteArray() << plain
                                  << std::function<void()>([] {
                                         LyLocalizedString::setLanguages({QStringLiteral("de")});
                                     })
                                  << english << QStringLiteral("Copy *„a“* with Strg+c.");
    // A catalog once opened keeps its file, so the text stays; what was resolved is
    // looked up again all the same.
    QTest::newRow("addDomainLocaleDir") << QByteArray(domain) << QByteArray() << plain
                                        << std::function<void()>([] {
                                               LyLocalizedString::addDomainLocaleDir(
                                                   "lyi18n6", QStringLiteral(LYTEST_SHIPPED_LOCALE_DIR));
                                           })
                                        << english << english;
    // Only the pattern of the file name changes: "‘<tt>a</tt>’" becomes "[a]", while the emphasis
    // and shortcut around it stay as they were.
    QTest::newRow("setTagPattern") << QByteArray("lytest-kept-pattern") << QByteArray() << rich
                                   << std::function<void()>([] {
                                          Lyuit::setupForDomain("lytest-kept-pattern")
                                              .setTagPattern(QStringLiteral("filename"), {}, Lyuit::FormatRich,
                                                             lyi18nd("lytest-kept-pattern", "[%1]"));
                                      })
                                   << englishRich
                                   << QStringLiteral("<html>Copy <i>[a]</i> with <b>Ctrl+c</b>.</html>");
    // A structuring tag inside a phrase tag keeps only its content, with a warning.
    QTest::newRow("setTagClass") << QByteArray("lytest-kept-class") << QByteArray() << plain
                                 << std::function<void()>([] {
                                        Lyuit::setupForDomain("lytest-kept-class")
                                            .setTagClass(QStringLiteral("filename"), Lyuit::StructuringClass);
                                    })
                                 << english << QStringLiteral("Copy *a* with Ctrl+c.");
    // The format is left undefined, so the "@info" marker in the context decides: rich text before
    // the change, plain text after it.
    QTest::newRow("setFormatForMarker")
        << QByteArray("lytest-kept-marker") << QByteArray("@info") << int(Lyuit::FormatUndefined)
        << std::function<void()>([] {
               Lyuit::setupForDomain("lytest-kept-marker")
                   .setFormatForMarker(QStringLiteral("@info"), Lyuit::FormatPlain);
           })
        << englishRich << english;
}

void tst_LyuitKeptStructure::invalidation()
{
    QFETCH(QByteArray, messageDomain);
    QFETCH(QByteArray, context);
    QFETCH(int, format);
    QFETCH(std::function<void()>, change);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const char text[] = "Copy <emphasis><filename>%1</filename></emphasis> with <shortcut>ctrl+c</shortcut>.";
    // A null context selects the call without one, so the message carries no marker at all.
    const LyLocalizedString message =
        (context.isNull() ? lyxi18nd(messageDomain.constData(), text)
                          : lyxi18ndc(messageDomain.constData(), context.constData(), text))
            .subs(QStringLiteral("a"));
    const auto visualFormat = Lyuit::VisualFormat(format);

    QVERIFY(sameBothWays(message, visualFormat, "before the change"));
    QCOMPARE(convertLogged(message, visualFormat).text, before);
    // Read after the first conversions, so that the later check for a higher number covers the
    // change and not the conversions that filled the caches.
    const quint64 generation = LyI18nPrivate::TranslationState::instance()->generation();
    change();
    // The next conversion, with everything kept from before, follows the change.
    QCOMPARE(convertLogged(message, visualFormat).text, after);
    // This must come after the direct conversion above: it switches the caches off and on, and the
    // direct one has to meet them as the change left them.
    QVERIFY(sameBothWays(message, visualFormat, "after the change"));
    QVERIFY(LyI18nPrivate::TranslationState::instance()->generation() > generation);
}

void tst_LyuitKeptStructure::newSetup()
{
    // The same translation in two domains: the structure kept for the first serves the
    // second, whose setup, created only now, has a pattern of its own.
    const char text[] = "<filename>%1</filename>";
    const LyLocalizedString first = lyxi18nd("lytest-kept-first", text).subs(QStringLiteral("a"));
    QCOMPARE(first.toString(Lyuit::FormatPlain), QStringLiteral("‘a’"));
    const quint64 generation = LyI18nPrivate::TranslationState::instance()->generation();
    Lyuit::setupForDomain("lytest-kept-second")
        .setTagPattern(QStringLiteral("filename"), {}, Lyuit::FormatPlain, lyi18nd("lytest-kept-second", "<%1>"));
    // Setting up a domain that did not exist before must raise the generation, just as a change to
    // an existing one does.
    QVERIFY(LyI18nPrivate::TranslationState::instance()->generation() > generation);
    const LyLocalizedString second = lyxi18nd("lytest-kept-second", text).subs(QStringLiteral("a"));
    QCOMPARE(second.toString(Lyuit::FormatPlain), QStringLiteral("<a>"));
    // The first domain is converted again to show that the second domain's pattern did not replace
    // its own.
    QCOMPARE(first.toString(Lyuit::FormatPlain), QStringLiteral("‘a’"));
    QVERIFY(sameBothWays(second, Lyuit::FormatPlain, "second domain"));
}

// A core application without a GUI is enough here. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_LyuitKeptStructure)
#include "tst_lyuitkeptstructure.moc"
