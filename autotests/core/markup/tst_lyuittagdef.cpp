/*
 * Tests how markup tags turn into plain, terminal and rich text. Tables of expected patterns are
 * compared with the registered tag definitions, the shortcut and path formatters are called
 * directly, and then whole markup strings go through the renderer; the last two tests cover absent
 * and translated patterns. The results depend on the language list set through a static call on
 * LyLocalizedString, which init() resets before each test function and data row. Pattern changes
 * are made under a domain of their own, so the built-in definitions read by the other tests stay
 * as registered.
 */
#include "lylocalizedstring_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include "lytestutil.h"

#include <QTest>

namespace
{
const QStringList sourceLanguage{QStringLiteral("en_US")};

// Hands out a reference into the setup's own tagDefs container. The find result is dereferenced
// without a check, so the tag must be a registered one, and the reference must not be kept across
// a change to that container.
const LyuitTagDef &builtinDef(const QString &tag)
{
    static const QByteArray domain = QByteArrayLiteral("lytest-tagdef");
    return *LyuitSetupPrivate::get(Lyuit::setupForDomain(domain)).tagDefs.constFind(tag);
}

// The renderer is built with en_US here even for translatedPatterns(), which expects German
// output, so the language of the patterns comes from LyLocalizedString::setLanguages() and not
// from this argument.
QString render(const QByteArray &domain, const QString &text, Lyuit::VisualFormat format)
{
    return LyuitRenderer(QStringLiteral("en_US")).render(domain, QString(), text, format);
}

// Flattens a message to "domain|context|text" so that one comparison covers all its fields. A
// suffix is added for a plural text that is not null and for markup awareness; the expected
// strings carry neither suffix, which also proves that the patterns are ordinary singular messages
// without markup processing of their own.
QString describe(const LyLocalizedString &message)
{
    const auto &d = LyLocalizedStringPrivate::data(message);
    return QString::fromUtf8(d.domain + '|' + d.context + '|' + d.text + (d.plural.isNull() ? "" : "|plural")
                             + (d.markupAware ? "|markup" : ""));
}
}

class tst_LyuitTagDef : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void builtinPatterns_data();
    void builtinPatterns();
    void formatShortcut_data();
    void formatShortcut();
    void formatGuiPath_data();
    void formatGuiPath();
    void apply_data();
    void apply();
    void missingPatterns();
    void translatedPatterns();
};

// Two domains need a catalogue directory: lyi18n6 holds the tag patterns, lytest-markup the
// application sentence converted at the end of translatedPatterns(). Both macros are pasted into
// QStringLiteral, so the build must define them as string literals.
void tst_LyuitTagDef::initTestCase()
{
    LyLocalizedString::addDomainLocaleDir("lyi18n6", QStringLiteral(LYTEST_PATTERN_LOCALE_DIR));
    LyLocalizedString::addDomainLocaleDir("lytest-markup", QStringLiteral(LYTEST_APPLICATION_LOCALE_DIR));
}

// QTest calls this before each test function and each data row. Without it a test running after
// translatedPatterns() would still see German.
void tst_LyuitTagDef::init()
{
    LyLocalizedString::setLanguages(sourceLanguage);
}

// A key is the bracketed list of attributes that selects a pattern: "[]" stands for a tag without
// attributes, "[label]" for one with a label.
void tst_LyuitTagDef::builtinPatterns_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("rich");
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<int>("newlines");

    // Each pattern as "domain|context|source text"; the terminal pattern is the plain one.
#define ROW(tag, key, plainContext, plainText, richContext, richText, formatter, newlines) \
    QTest::newRow(tag " " key) << QStringLiteral(tag) << QStringLiteral(key) \
                               << QStringLiteral("lyi18n6|" plainContext "|" plainText) \
                               << QStringLiteral("lyi18n6|" richContext "|" richText) << QStringLiteral(formatter) \
                               << (newlines)
// Builds the context by joining literals: P("title") gives "tag-format-pattern <title> plain".
// Text that follows the macro in a row, such as the lines explaining %1 and %2, becomes part of
// the context too and is compared character by character.
#define P(t) "tag-format-pattern <" t "> plain"
#define R(t) "tag-format-pattern <" t "> rich"
    // The internal top tag has an empty name in its context, "tag-format-pattern <> plain", unlike
    // the name it is registered under.
    ROW("__lyuit_internal_top__", "[]", P(""), "%1", R(""), "%1", "", 0);
    ROW("title", "[]", P("title"), "== %1 ==", R("title"), "<h2>%1</h2>", "", 2);
    ROW("subtitle", "[]", P("subtitle"), "~ %1 ~", R("subtitle"), "<h3>%1</h3>", "", 2);
    ROW("para", "[]", P("para"), "%1", R("para"), "<p>%1</p>", "", 2);
    ROW("list", "[]", P("list"), "%1", R("list"), "<ul>%1</ul>", "", 1);
    ROW("item", "[]", P("item"), "  * %1", R("item"), "<li>%1</li>", "", 1);
    ROW("note", "[]", P("note"), "Note: %1", R("note"), "<i>Note</i>: %1", "", 0);
    // In the keyed rows %1 stays the content and %2 is the attribute value, so a label of "Tip"
    // around "x" gives "Tip: x" in plain text.
    ROW("note", "[label]", P("note label=") "\n%1 is the text, %2 is the note label", "%2: %1",
        R("note label=") "\n%1 is the text, %2 is the note label", "<i>%2</i>: %1", "", 0);
    ROW("warning", "[]", P("warning"), "WARNING: %1", R("warning"), "<b>Warning</b>: %1", "", 0);
    ROW("warning", "[label]", P("warning label=") "\n%1 is the text, %2 is the warning label", "%2: %1",
        R("warning label=") "\n%1 is the text, %2 is the warning label", "<b>%2</b>: %1", "", 0);
    // Without a url the content serves twice in rich text, as the target and as the visible text.
    ROW("link", "[]", P("link"), "%1", R("link"), "<a href=\"%1\">%1</a>", "", 0);
    ROW("link", "[url]", P("link url=") "\n%1 is the descriptive text, %2 is the URL", "%1 (%2)",
        R("link url=") "\n%1 is the descriptive text, %2 is the URL", "<a href=\"%2\">%1</a>", "", 0);
    // The formatter column holds a name that builtinPatterns() maps to a function; an empty one
    // means that no function is registered.
    ROW("filename", "[]", P("filename"), "‘%1’", R("filename"), "‘<tt>%1</tt>’", "filename", 0);
    ROW("application", "[]", P("application"), "%1", R("application"), "%1", "", 0);
    ROW("command", "[]", P("command"), "%1", R("command"), "<tt>%1</tt>", "", 0);
    ROW("command", "[section]", P("command section=") "\n%1 is the command name, %2 is its man section", "%1(%2)",
        R("command section=") "\n%1 is the command name, %2 is its man section", "<tt>%1(%2)</tt>", "", 0);
    ROW("resource", "[]", P("resource"), "“%1”", R("resource"), "“%1”", "", 0);
    ROW("icode", "[]", P("icode"), "“%1”", R("icode"), "<tt>%1</tt>", "", 0);
    ROW("bcode", "[]", P("bcode"), "\n%1\n", R("bcode"), "<pre>%1</pre>", "", 2);
    ROW("shortcut", "[]", P("shortcut"), "%1", R("shortcut"), "<b>%1</b>", "shortcut", 0);
    ROW("interface", "[]", P("interface"), "|%1|", R("interface"), "<i>%1</i>", "guipath", 0);
    ROW("emphasis", "[]", P("emphasis"), "*%1*", R("emphasis"), "<i>%1</i>", "", 0);
    // The context says "emphasis-strong" instead of listing the attribute, and the pattern has no
    // %2: the presence of strong selects the pattern, while its value does not show up in the
    // text.
    ROW("emphasis", "[strong]", P("emphasis-strong"), "**%1**", R("emphasis-strong"), "<b>%1</b>", "", 0);
    // Even the plain pattern writes angle brackets as entities. They are resolved later in
    // rendering, as the email rows of apply_data() show, where "&lt;%1&gt;" ends up as "<a@b>".
    ROW("placeholder", "[]", P("placeholder"), "&lt;%1&gt;", R("placeholder"), "&lt;<i>%1</i>&gt;", "", 0);
    ROW("email", "[]", P("email"), "&lt;%1&gt;", R("email"), "&lt;<a href=\"mailto:%1\">%1</a>&gt;", "", 0);
    ROW("email", "[address]", P("email address=") "\n%1 is name, %2 is address", "%1 &lt;%2&gt;",
        R("email address=") "\n%1 is name, %2 is address", "<a href=\"mailto:%2\">%1</a>", "", 0);
    ROW("envar", "[]", P("envar"), "$%1", R("envar"), "<tt>$%1</tt>", "", 0);
    ROW("message", "[]", P("message"), "/%1/", R("message"), "<i>%1</i>", "", 0);
    ROW("nl", "[]", P("nl"), "%1\n", R("nl"), "%1<br/>", "", 0);
#undef ROW
#undef P
#undef R
}

void tst_LyuitTagDef::builtinPatterns()
{
    QFETCH(QString, tag);
    QFETCH(QString, key);
    QFETCH(QString, plain);
    QFETCH(QString, rich);
    QFETCH(QString, formatter);
    QFETCH(int, newlines);

    const LyuitTagDef &def = builtinDef(tag);
    QCOMPARE(def.name, tag);
    QCOMPARE(def.newlinesBefore, newlines);
    const QHash<int, LyLocalizedString> patterns = def.patternsByKey.value(key);
    // One pattern for each of the three visual formats; an extra or absent registration fails
    // here.
    QCOMPARE(patterns.size(), 3);
    QCOMPARE(describe(patterns.value(Lyuit::FormatPlain)), plain);
    QCOMPARE(describe(patterns.value(Lyuit::FormatTerm)), plain);
    QCOMPARE(describe(patterns.value(Lyuit::FormatRich)), rich);

    // A name that is not in this table also yields nullptr from value(), so a misspelt formatter
    // in a row would be compared as "no formatter". Keep the names in step with the rows.
    const QHash<QString, Lyuit::TagFormatFunction> functions{
        {QString(), nullptr},
        {QStringLiteral("filename"), &::formatFilename},
        {QStringLiteral("shortcut"), &::formatShortcut},
        {QStringLiteral("guipath"), &::formatGuiPath}};
    // A key or format without an entry gives a null function as well, so the check passes whether
    // "no formatter" is stored as null or left out.
    for (const Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatRich, Lyuit::FormatTerm})
        QVERIFY(def.formattersByKey.value(key).value(format) == functions.value(formatter));

    // The attribute of a keyed row becomes %2.
    const QString attribute = key.mid(1, key.size() - 2);
    // For "[label]" the size is 7, so mid(1, 5) gives "label" and the order must be that one name.
    // For "[]" it is mid(1, 0), which is empty, and so is the expected order.
    QCOMPARE(def.argumentOrders.value(key).value(Lyuit::FormatPlain),
             attribute.isEmpty() ? QStringList() : QStringList{attribute});
    if (!attribute.isEmpty())
        QVERIFY(def.acceptedAttributes.contains(attribute));
    // The tag class does not follow from the line breaks: bcode asks for two newlines and nl ends
    // its line, yet both belong to the phrase class.
    const QStringList structuring{QStringLiteral("__lyuit_internal_top__"), QStringLiteral("title"),
                                  QStringLiteral("subtitle"), QStringLiteral("para"), QStringLiteral("list"),
                                  QStringLiteral("item")};
    QCOMPARE(def.tagClass, structuring.contains(tag) ? Lyuit::StructuringClass : Lyuit::PhraseClass);
}

void tst_LyuitTagDef::formatShortcut_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    const int plain = Lyuit::FormatPlain;
#define ROW(tag, content, format, expected) \
    QTest::newRow(tag) << QStringLiteral(content) << (format) << QStringLiteral(expected)
    ROW("plus", "Ctrl+Shift+F5", plain, "Ctrl+Shift+F5");
    ROW("minus, spaced, lower case", "ctrl - alt - del", plain, "Ctrl+Alt+Del");
    // Splitting at "+" gives "Ctrl" and two empty parts, so nothing but "Ctrl" is left to join.
    ROW("empty parts dropped", "Ctrl++", plain, "Ctrl");
    // The "-" comes first, so the parts are "Alt" and "Ctrl+X". The second is not a known key name
    // and passes through unchanged, and joining with "+" gives "Alt+Ctrl+X".
    ROW("first separator decides", "Alt-Ctrl+X", plain, "Alt+Ctrl+X");
    ROW("unknown key keeps its case", "ctrl+s", plain, "Ctrl+s");
    ROW("single key trimmed", "  esc  ", plain, "Esc");
    ROW("key name looked up in lower case", "PGUP+f12", plain, "PgUp+F12");
    ROW("rich", "alt+tab", int(Lyuit::FormatRich), "Alt+Tab");
    ROW("terminal", "alt+tab", int(Lyuit::FormatTerm), "Alt+Tab");
    // No delimiter message for the format: an empty one, which reports itself.
    ROW("format without a delimiter", "alt+tab", 42, "AltTab");
#undef ROW
}

void tst_LyuitTagDef::formatShortcut()
{
    QFETCH(QString, content);
    QFETCH(int, format);
    QFETCH(QString, expected);

    // The capture has to exist before the call, since the messages are checked after it.
    const LogCapture log;
    // The leading "::" is needed because this slot has the same name as the formatter and would
    // hide it.
    QCOMPARE(::formatShortcut({}, QStringLiteral("shortcut"), {}, content, {}, Lyuit::VisualFormat(format)),
             expected);
    QCOMPARE(log.texts(), format == 42 ? QStringList{QStringLiteral("Trying to convert empty LyLocalizedString to QString.")}
                                       : QStringList());
    // constFirst() needs a non-empty list; the comparison above has already returned from the test
    // if the one message did not arrive.
    if (format == 42)
        QCOMPARE(log.entries().constFirst().category, QLatin1String(LyTest::coreCategory));
}

// Either "|" or "->" can divide a path, but one string is split at one kind only, the one found
// first.
void tst_LyuitTagDef::formatGuiPath_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

#define ROW(tag, content, expected) QTest::newRow(tag) << QStringLiteral(content) << QStringLiteral(expected)
    ROW("bar", "File|Open", "File→Open");
    ROW("arrow", "File->Open", "File→Open");
    ROW("no delimiter", "File / Open", "File / Open");
    ROW("empty parts dropped", "|File||Open|", "File→Open");
    ROW("parts not trimmed", " File | Open ", " File → Open ");
    // The first delimiter is "->", so the parts are "A" and "B|C", and the bar survives as
    // ordinary text.
    ROW("first delimiter decides, arrow", "A->B|C", "A→B|C");
    ROW("first delimiter decides, bar", "A|B->C", "A→B->C");
#undef ROW
}

void tst_LyuitTagDef::formatGuiPath()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);

    // In the source language plain and rich text share the same arrow, so one expected column
    // serves both calls.
    QCOMPARE(::formatGuiPath({}, QString(), {}, content, {}, Lyuit::FormatPlain), expected);
    QCOMPARE(::formatGuiPath({}, QString(), {}, content, {}, Lyuit::FormatRich), expected);
}

// Rich results are wrapped in an html element, plain ones are not. The patterns in play are those
// listed in builtinPatterns_data().
void tst_LyuitTagDef::apply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("rich");

#define ROW(tag, text, plain, rich) \
    QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(plain) << QStringLiteral(rich)
    ROW("interface path", "<interface>File|Open</interface>", "|File→Open|", "<html><i>File→Open</i></html>");
    ROW("interface without delimiter", "<interface>File / Open</interface>", "|File / Open|",
        "<html><i>File / Open</i></html>");
    ROW("strong leaves no trace of its value", "<emphasis strong='yes'>x</emphasis>", "**x**",
        "<html><b>x</b></html>");
    ROW("nl with content", "<nl>x</nl>y", "x\ny", "<html>x<br/>y</html>");
    ROW("note with label", "<note label='Tip'>x</note>", "Tip: x", "<html><i>Tip</i>: x</html>");
    ROW("warning", "<warning>x</warning>", "WARNING: x", "<html><b>Warning</b>: x</html>");
    ROW("command with section", "<command section='1'>ls</command>", "ls(1)", "<html><tt>ls(1)</tt></html>");
    // Substitution into "&lt;%1&gt;" gives "&lt;a@b&gt;". Plain output then resolves the entities
    // to real angle brackets, while rich output has to keep them escaped.
    ROW("email without address", "<email>a@b</email>", "<a@b>", "<html>&lt;<a href=\"mailto:a@b\">a@b</a>&gt;</html>");
    ROW("email with address", "<email address='a@b'>A</email>", "A <a@b>", "<html><a href=\"mailto:a@b\">A</a></html>");
    ROW("link without url", "<link>x</link>", "x", "<html><a href=\"x\">x</a></html>");
    ROW("envar", "<envar>HOME</envar>", "$HOME", "<html><tt>$HOME</tt></html>");
    ROW("message", "<message>m</message>", "/m/", "<html><i>m</i></html>");
    ROW("resource and icode", "<resource>r</resource><icode>c</icode>", "“r”“c”",
        "<html>“r”<tt>c</tt></html>");
    ROW("subtitle", "<subtitle>s</subtitle>", "~ s ~", "<html><h3>s</h3></html>");
    ROW("application", "<application>App</application>", "App", "<html>App</html>");
    // Substituted texts are rendered text already: a pattern never re-reads them.
    ROW("content with a placeholder", "<emphasis>%2 &amp; %1</emphasis>", "*%2 & %1*",
        "<html><i>%2 &amp; %1</i></html>");
#undef ROW
}

void tst_LyuitTagDef::apply()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, rich);

    const LogCapture log;
    QCOMPARE(render("lytest-tagdef", text, Lyuit::FormatPlain), plain);
    // Terminal text is held to the plain column because both formats share their patterns.
    QCOMPARE(render("lytest-tagdef", text, Lyuit::FormatTerm), plain);
    QCOMPARE(render("lytest-tagdef", text, Lyuit::FormatRich), rich);
    // Filtered by no category: a successful rendering must not log anything at all.
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyuitTagDef::missingPatterns()
{
    // A domain used by no other test, because the patterns set below change this setup for the
    // rest of the process.
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-tagdef-missing");
    // An attribute accepted for one combination only.
    setup.setTagPattern(QStringLiteral("note"), {QStringLiteral("id")}, Lyuit::FormatPlain,
                        lyi18nd("lytest", "#%2 %1"));
    // Taken after the pattern for id was added and last used before the next setTagPattern(), so
    // the tag definitions do not change while the reference is in use.
    const LyuitTagDef &note = *LyuitSetupPrivate::get(setup).tagDefs.constFind(QStringLiteral("note"));
    // The label pattern is built in and the id pattern was added above, each for its attribute
    // alone. No pattern exists for the pair, which is what makes this combination undefined.
    const QHash<QString, QString> both{{QStringLiteral("label"), QStringLiteral("L")},
                                       {QStringLiteral("id"), QStringLiteral("7")}};
    {
        const LogCapture log;
        QCOMPARE(note.apply(sourceLanguage, both, QStringLiteral("x"), {}, Lyuit::FormatPlain), QStringLiteral("x"));
        // The names appear in sorted order, "id label", although label is listed first in the
        // hash, so the message does not depend on the iteration order of QHash.
        QCOMPARE(log.texts(LyTest::lyuitCategory),
                 QStringList{QStringLiteral("Undefined attribute combination for tag <note>: [id label].")});
    }
    const QHash<QString, QString> id{{QStringLiteral("id"), QStringLiteral("7")}};
    // With id as the sole attribute its value fills %2 and the content fills %1, turning "#%2 %1"
    // into "#7 x".
    QCOMPARE(note.apply(sourceLanguage, id, QStringLiteral("x"), {}, Lyuit::FormatPlain), QStringLiteral("#7 x"));
    {
        // Registered for plain only: terminal and rich text have no pattern.
        const LogCapture log;
        // The attribute combination is known this time, so the message names the format instead.
        // The content still comes back, so the text is not lost when a pattern is absent.
        QCOMPARE(note.apply(sourceLanguage, id, QStringLiteral("x"), {}, Lyuit::FormatTerm), QStringLiteral("x"));
        QCOMPARE(note.apply(sourceLanguage, id, QStringLiteral("x"), {}, Lyuit::FormatRich), QStringLiteral("x"));
        QCOMPARE(log.texts(LyTest::lyuitCategory),
                 (QStringList{
                     QStringLiteral("Undefined visual format for tag <note> and attribute combination [id]: term."),
                     QStringLiteral("Undefined visual format for tag <note> and attribute combination [id]: rich.")}));
    }

    // An empty pattern leaves the formatted content.
    setup.setTagPattern(QStringLiteral("interface"), {}, Lyuit::FormatPlain, LyLocalizedString(), &::formatGuiPath);
    // The formatter alone produces the arrow, and the bars of the built-in "|%1|" are gone. The
    // log must stay empty, so the empty pattern must not be converted to a string: that would
    // report itself as in formatShortcut().
    const LogCapture log;
    QCOMPARE(render("lytest-tagdef-missing", QStringLiteral("<interface>a|b</interface>"), Lyuit::FormatPlain),
             QStringLiteral("a→b"));
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyuitTagDef::translatedPatterns()
{
    const QStringList de{QStringLiteral("de")};
    // Stays in force until init() sets the source language again before another test.
    LyLocalizedString::setLanguages(de);
    const LogCapture log;
    const QByteArray domain = QByteArrayLiteral("lytest-tagdef");
    QCOMPARE(render(domain, QStringLiteral("<filename>a</filename>"), Lyuit::FormatPlain), QStringLiteral("‚a‘"));
    QCOMPARE(render(domain, QStringLiteral("<filename>a</filename>"), Lyuit::FormatRich),
             QStringLiteral("<html>‚<tt>a</tt>‘</html>"));
    // The pattern supplies the dash between the two values. The label itself is taken from the
    // attribute and is not translated.
    QCOMPARE(render(domain, QStringLiteral("<note label='Tipp'>x</note>"), Lyuit::FormatPlain),
             QStringLiteral("Tipp – x"));
    // Both the key name and the delimiter are looked up in German: "ctrl" becomes "Strg" and "+"
    // becomes " + ". The letter is no known key name and stays as typed.
    QCOMPARE(render(domain, QStringLiteral("<shortcut>ctrl+s</shortcut>"), Lyuit::FormatPlain),
             QStringLiteral("Strg + s"));
    QCOMPARE(render(domain, QStringLiteral("<interface>A|B</interface>"), Lyuit::FormatRich),
             QStringLiteral("<html><i>A ▸ B</i></html>"));
    // A translation without the placeholder is used as it is.
    QCOMPARE(render(domain, QStringLiteral("<title>T</title>"), Lyuit::FormatPlain), QStringLiteral("Titel"));
    // Untranslated patterns keep the source text.
    QCOMPARE(render(domain, QStringLiteral("<emphasis>x</emphasis>"), Lyuit::FormatPlain), QStringLiteral("*x*"));

    // The whole way through conversion: the application's German translation, rendered
    // with the German patterns.
    QCOMPARE(lyxi18ndc("lytest-markup", "@info:status", "Open <filename>%1</filename> with <shortcut>ctrl+o</shortcut>?")
                 .subs(QStringLiteral("/tmp/x"))
                 .toString(),
             QStringLiteral("‚/tmp/x‘ mit Strg + o öffnen?"));
    QCOMPARE(log.texts(), QStringList());
}

QTEST_GUILESS_MAIN(tst_LyuitTagDef)
#include "tst_lyuittagdef.moc"
