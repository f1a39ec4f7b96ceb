/*
 * Checks the text and the warnings the renderer gives for markup in plain, rich and terminal
 * format. Most tests are tables: a _data function fills rows, and the slot of the same name
 * renders each under a LogCapture, then compares the text and hands the log to verifyWarnings.
 * Expected warnings are built by small helpers that wrap and clip the message as the renderer
 * does. Tests of the markup itself call the free function render(), while those about arguments go
 * through LyLocalizedString, so that escaping is included. Malformed markup ends in the renderer's
 * fallback, which is also compared with a slow model built on regular expressions, and very large
 * or deep inputs cover its running time and stack use.
 */
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"

#include "lytestutil.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace
{
// The logging category whose texts verifyWarnings compares with the expected ones.
const char lyuit[] = "oru.i18n.lyuit";
const QByteArray domain = QByteArrayLiteral("lytest-renderer");

// XML allows a single root element, while a message may hold several elements or bare text. The
// renderer's warnings quote the message with this root around it, so the expected texts need it
// too.
QString wrapped(const QString &text)
{
    return QStringLiteral("<__lyuit_internal_top__>%1</__lyuit_internal_top__>").arg(text);
}

// Cuts to 80 characters before adding the dots; exactly 80 stay whole. The root's two tags take 24
// and 25 of them, so a message of more than 31 characters is shown clipped.
QString clipped(const QString &text)
{
    return text.size() > 80 ? text.left(80) + QStringLiteral("...") : text;
}

// Expected warning texts, built from the message as the renderer wraps it.
QString notDefined(const char *tag, const QString &text)
{
    return QStringLiteral("Tag '%1' is not defined in message {%2}.")
        .arg(QLatin1String(tag), clipped(wrapped(text)));
}

// The phrase tag named is the nearest enclosing element that counts for the rule, which need not
// be the direct parent: unknown tags and elements reduced to their content are passed over.
QString structuring(const char *tag, const char *phrase, const QString &text)
{
    return QStringLiteral("Structuring tag ('%1') cannot be subtag of phrase tag ('%2') in message {%3}.")
        .arg(QLatin1String(tag), QLatin1String(phrase), clipped(wrapped(text)));
}

QString badAttribute(const char *attribute, const char *tag, const QString &text)
{
    return QStringLiteral("Attribute '%1' not defined for tag '%2' in message {%3}.")
        .arg(QLatin1String(attribute), QLatin1String(tag), clipped(wrapped(text)));
}

// The message appears twice, clipped at first and complete at the end. The error is the XML
// reader's own wording. The last tag is the last start tag read in full, so an error inside the
// first tag names the internal root.
QString markupError(const QString &text, const char *error, const char *lastTag)
{
    // All four values go in with one arg() call, so a percent sign with a digit in the message is
    // not taken for another marker.
    return QStringLiteral("Markup error in message {%1}: %2. Last tag parsed: %3. Complete message follows:\n%4")
        .arg(clipped(wrapped(text)), QLatin1String(error), QLatin1String(lastTag), wrapped(text));
}

// Makes a new renderer for each call, with the source language. The tests write ::render because
// the test class has a slot of the same name that would hide it.
QString render(const QString &text, Lyuit::VisualFormat format, const QString &context = QString())
{
    return LyuitRenderer(QStringLiteral("en_US")).render(domain, context, text, format);
}

/*
    The fallback as the regular expressions describe it, run by the regular expression
    engine: elements closed by the nearest end tag of their name on the same line
    (inverted greediness, no dot-matches-newline), their contents rendered by a nested
    pass, then the empty elements of each pass. Slow, recursive and only for short
    texts: the reference the renderer's own scan must agree with.
*/
QString referenceFallback(const QString &text, Lyuit::VisualFormat format, const LyuitSetupPrivate &setup,
                          bool outermost)
{
    // Group 1 is the whole start tag, 2 its name, 3 the attributes, 4 the content and 5 the end
    // tag. The \2 compares by case, so "<b>" is not closed by "</B>", though the lookup below
    // lowers the name.
    static const QRegularExpression withContent(QStringLiteral("(<\\s*(\\w+)\\b([^>]*)>)(.*)(<\\s*/\\s*\\2\\s*>)"),
                                                QRegularExpression::InvertedGreedinessOption);
    static const QRegularExpression empty(QStringLiteral("<\\s*(\\w+)\\b([^>]*)/\\s*>"),
                                          QRegularExpression::InvertedGreedinessOption);
    const QStringList languages;
    QString step1;
    qsizetype pos = 0;
    // Matches do not overlap and are taken from the input text, not from the result being built;
    // pos marks the end of what has been copied.
    for (auto it = withContent.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        step1 += text.mid(pos, match.capturedStart() - pos);
        // The nested call passes false for outermost, so the html element is added once, around
        // the complete text.
        const QString content = referenceFallback(match.captured(4), format, setup, false);
        const auto def = setup.tagDefs.constFind(match.captured(2).toLower());
        // No attributes are passed on, so "<link url='x'>site</link>" is formatted like a link
        // without a url. An unknown element keeps its tags as written, around the rendered
        // content.
        step1 += def != setup.tagDefs.constEnd() ? def->apply(languages, {}, content, {}, format)
                                                 : match.captured(1) + content + match.captured(5);
        pos = match.capturedEnd();
    }
    step1 += text.mid(pos);

    QString step2;
    pos = 0;
    // Works on the result of the first step, so it also meets what patterns wrote. A "<br/>" from
    // a nested "<nl/>" is matched here again and, having no definition, is put back unchanged.
    for (auto it = empty.globalMatch(step1); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        step2 += step1.mid(pos, match.capturedStart() - pos);
        const auto def = setup.tagDefs.constFind(match.captured(1).toLower());
        step2 += def != setup.tagDefs.constEnd() ? def->apply(languages, {}, QString(), {}, format) : match.captured(0);
        pos = match.capturedEnd();
    }
    step2 += step1.mid(pos);
    // Only rich text gets the html element.
    return outermost && format == Lyuit::FormatRich ? QStringLiteral("<html>") + step2 + QStringLiteral("</html>")
                                                    : step2;
}

// Every warning of the rendering must be one of the markup warnings, in this order.
void verifyWarnings(const LogCapture &log, const QStringList &expected)
{
    // A failing QCOMPARE in this helper returns from the helper alone: the test is marked as
    // failed, but its slot continues after the call.
    QCOMPARE(log.texts(lyuit), expected);
    // Counts warnings of all categories, so an unexpected one from elsewhere, such as the XML
    // reader or Qt itself, fails the test although the comparison above does not list it.
    int warnings = 0;
    const QList<LogCapture::Entry> entries = log.entries();
    for (const LogCapture::Entry &entry : entries)
        warnings += entry.type == QtWarningMsg ? 1 : 0;
    QCOMPARE(warnings, expected.size());
}
}

class tst_LyuitRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void render_data();
    void render();
    void attributeValuesAndPaths_data();
    void attributeValuesAndPaths();
    void linkTargets_data();
    void linkTargets();
    void controlCharactersInArguments_data();
    void controlCharactersInArguments();
    void characterReferences_data();
    void characterReferences();
    void malformed_data();
    void malformed();
    void fallbackAgreesWithRegularExpressions();
    void formatFromMarker_data();
    void formatFromMarker();
    void longMessageClipped();
    void deepNesting();
    void deepNestingFallback();
    void megabyte_data();
    void megabyte();
    void conversion();
};

void tst_LyuitRenderer::initTestCase()
{
    // Patterns resolve in the process-wide languages; the source language keeps them
    // untranslated whatever the machine has installed.
    LyLocalizedString::setLanguages({QStringLiteral("en_US")});
}

// Each row is a text, a format, the expected result and the warnings in order. ROW expects no
// warning at all, ROW_W takes the expected ones as its last arguments.
void tst_LyuitRenderer::render_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    const int plain = Lyuit::FormatPlain;
    const int rich = Lyuit::FormatRich;
    const int term = Lyuit::FormatTerm;
// The text and the result must be string literals, since QStringLiteral builds them at compile
// time. The macros are undefined at the end because later tables define their own ROW.
#define ROW(tag, text, format, expected) \
    QTest::newRow(tag) << QStringLiteral(text) << (format) << QStringLiteral(expected) << QStringList()
#define ROW_W(tag, text, format, expected, ...) \
    QTest::newRow(tag) << QStringLiteral(text) << (format) << QStringLiteral(expected) << QStringList{__VA_ARGS__}

    // no tags: only the final step
    ROW("entity, plain", "a &lt; b", plain, "a < b");
    // Without a tag, rich text passes through as written and only gains the html element, while
    // plain text has its references resolved.
    ROW("entity, rich", "a &lt; b", rich, "<html>a &lt; b</html>");
    ROW("accelerator, plain", "Save &Open", plain, "Save &Open");
    ROW("accelerator, rich", "Save &Open", rich, "<html>Save &Open</html>");
    ROW("empty text, rich", "", rich, "<html></html>");

    // tags
    ROW("accelerator in tags, plain", "<para>&Open</para>", plain, "&Open");
    // With a tag present the text is parsed and written out again, so the stray ampersand comes
    // back escaped. Without a tag, in the row "accelerator, rich", it stays bare.
    ROW("accelerator in tags, rich", "<para>&Open</para>", rich, "<html><p>&amp;Open</p></html>");
    ROW("filename, plain", "<filename>/tmp/a b</filename>", plain, "‘/tmp/a b’");
    ROW("filename, rich", "<filename>/tmp/a b</filename>", rich, "<html>‘<tt>/tmp/a b</tt>’</html>");
    ROW("filename, term", "<filename>/tmp/a b</filename>", term, "‘/tmp/a b’");
    ROW("upper-case tag name", "<FILENAME>a</FILENAME>", plain, "‘a’");
    ROW("specials re-escaped, plain", "<para>a &amp; b &lt; c 'q' \"d\"</para>", plain, "a & b < c 'q' \"d\"");
    ROW("specials re-escaped, rich", "<para>a &amp; b &lt; c 'q' \"d\"</para>", rich,
        "<html><p>a &amp; b &lt; c &apos;q&apos; &quot;d&quot;</p></html>");
    ROW("cdata, rich", "<para><![CDATA[a<b]]></para>", rich, "<html><p>a&lt;b</p></html>");
    ROW("comment and processing instruction dropped", "<para>a<!-- c -->b<?x y?></para>", plain, "ab");
    // XML itself declares only amp, lt, gt, apos and quot, so nbsp parses only because the
    // renderer makes it known to the reader.
    ROW("no-break space, plain", "<para>a&nbsp;b</para>", plain, "a\u00a0b");
    ROW("no-break space, rich", "<para>a&nbsp;b</para>", rich, "<html><p>a\u00a0b</p></html>");
    // The angle brackets come from the pattern, not from the markup; the rich pattern writes them
    // as references.
    ROW("placeholder, plain", "<placeholder>file</placeholder>", plain, "<file>");
    ROW("placeholder, rich", "<placeholder>file</placeholder>", rich, "<html>&lt;<i>file</i>&gt;</html>");
    ROW("link with url, plain", "<link url='x'>site</link>", plain, "site (x)");
    ROW("link with url, rich", "<link url=\"x\">site</link>", rich, "<html><a href=\"x\">site</a></html>");
    ROW("attribute reference resolved", "<link url='a&amp;b'>s</link>", plain, "s (a&b)");
    // Attribute names are looked up in lower case, like tag names.
    ROW("upper-case attribute name", "<link URL='x'>site</link>", plain, "site (x)");
    ROW("email with address, rich", "<email address='a@b'>A</email>", rich,
        "<html><a href=\"mailto:a@b\">A</a></html>");
    ROW("emphasis strong, plain", "<emphasis strong='1'>x</emphasis>", plain, "**x**");
    ROW("nl empty, plain", "a<nl/>b", plain, "a\nb");
    ROW("nl empty, rich", "a<nl/>b", rich, "<html>a<br/>b</html>");
    // The text before the inner paragraph ends in a space, not in a newline, so both newlines are
    // added and the space stays in front of them.
    ROW("structuring inside structuring", "<para>Text <para>inner</para></para>", plain, "Text \n\ninner");
    // Two single emphases nest to "*" + "*x*" + "*", which reads the same as one strong emphasis.
    ROW("tag inside itself", "<emphasis><emphasis>x</emphasis></emphasis>", plain, "**x**");

    // leading newlines of structuring tags
    ROW("paragraphs, one newline in between", "<para>one</para>\n<para>two</para>", plain, "one\n\ntwo");
    ROW("paragraphs, nothing in between", "<para>one</para><para>two</para>", plain, "one\n\ntwo");
    ROW("paragraphs, two newlines in between", "<para>one</para>\n\n<para>two</para>", plain, "one\n\ntwo");
    // At the start of the message no newline is added, since there is nothing to separate from.
    ROW("paragraph at the start", "<para>one</para>", plain, "one");
    ROW("title then paragraph", "<title>T</title><para>p</para>", plain, "== T ==\n\np");
    // List items ask for one newline where paragraphs ask for two, and the first item gets none.
    ROW("list items, plain", "<list><item>a</item><item>b</item></list>", plain, "  * a\n  * b");
    ROW("list items, rich", "<list><item>a</item><item>b</item></list>", rich,
        "<html><ul><li>a</li>\n<li>b</li></ul></html>");
    // The code block ends with a newline of its own, which stays at the end of the message; before
    // it there are still exactly two.
    ROW("code block counts its own newline", "<para>x</para><bcode>c</bcode>", plain, "x\n\nc\n");

    // the class rule, unknown tags and attributes
    ROW_W("structuring in phrase", "<emphasis>x <para>y</para></emphasis>", plain, "*x y*",
          structuring("para", "emphasis", QStringLiteral("<emphasis>x <para>y</para></emphasis>")));
    // The tag is reported and then kept, so HTML the setup does not define still reaches rich
    // text.
    ROW_W("unknown tag, rich", "<b>bold</b>", rich, "<html><b>bold</b></html>",
          notDefined("b", QStringLiteral("<b>bold</b>")));
    ROW_W("unknown tag, plain", "<b>bold</b>", plain, "<b>bold</b>", notDefined("b", QStringLiteral("<b>bold</b>")));
    // The tag is rebuilt, not copied: names are lowered and values are put in apostrophes, or in
    // double quotes when the value holds an apostrophe, as "it's" does.
    ROW_W("unknown tag written back with its attributes", "<span class=\"x\" Title='it&apos;s'>t</span>", plain,
          "<span class='x' title=\"it's\">t</span>",
          notDefined("span", QStringLiteral("<span class=\"x\" Title='it&apos;s'>t</span>")));
    // The enclosing element of the paragraph is the emphasis: unknown tags are skipped.
    ROW_W("class rule looks through unknown tags", "<emphasis><b><para>x</para></b></emphasis>", plain, "*<b>x</b>*",
          notDefined("b", QStringLiteral("<emphasis><b><para>x</para></b></emphasis>")),
          structuring("para", "emphasis", QStringLiteral("<emphasis><b><para>x</para></b></emphasis>")));
    // ... and elements kept for their content only.
    ROW_W("class rule looks through unformatted elements", "<emphasis><para><title>x</title></para></emphasis>",
          plain, "*x*",
          structuring("para", "emphasis", QStringLiteral("<emphasis><para><title>x</title></para></emphasis>")),
          structuring("title", "emphasis", QStringLiteral("<emphasis><para><title>x</title></para></emphasis>")));
    // The unknown attribute is reported and ignored; the url beside it still takes effect.
    ROW_W("unknown attribute", "<link url='x' foo='y'>site</link>", plain, "site (x)",
          badAttribute("foo", "link", QStringLiteral("<link url='x' foo='y'>site</link>")));
#undef ROW
#undef ROW_W
}

void tst_LyuitRenderer::render()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);

    // The capture must exist before the call, or the warnings of the rendering would not be in it.
    const LogCapture log;
    QCOMPARE(::render(text, Lyuit::VisualFormat(format)), expected);
    verifyWarnings(log, warnings);
}

void tst_LyuitRenderer::attributeValuesAndPaths_data()
{
    // Turns a null pointer into a null string, which stands for "no argument". An empty literal
    // would give an empty but non-null string, and that counts as an argument.
    const auto optional = [](const char *text) { return text ? QString::fromUtf8(text) : QString(); };
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("argument"); // null: the message takes none
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("rich");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("warnings"); // of each of the three renderings

#define ROW(tag, text, argument, plain, rich, term, ...) \
    QTest::newRow(tag) << QStringLiteral(text) << optional(argument) << QStringLiteral(plain) << QStringLiteral(rich) \
                       << QStringLiteral(term) << QStringList{__VA_ARGS__}
// The fallback rows end in a stray "<", so the parse reaches the end of the element and then
// fails. The error is thus the same for these rows, and the last tag is the element under test.
#define ERR(text, lastTag) markupError(QStringLiteral(text), "Unexpected '<'.", lastTag)

    // Attribute values are escaped where a rich pattern places them; regression: they
    // went in as the parser resolved them, so a quote ended the href attribute.
    ROW("double quote in a url", "<link url='a\"b'>site</link>", nullptr, "site (a\"b)",
        "<html><a href=\"a&quot;b\">site</a></html>", "site (a\"b)");
    ROW("apostrophe in a url", "<link url=\"a'b\">site</link>", nullptr, "site (a'b)",
        "<html><a href=\"a&apos;b\">site</a></html>", "site (a'b)");
    ROW("ampersand and brackets in a url", "<link url='a&amp;b&lt;c&gt;'>s</link>", nullptr, "s (a&b<c>)",
        "<html><a href=\"a&amp;b&lt;c&gt;\">s</a></html>", "s (a&b<c>)");
    // Plain and terminal text show the argument as it was given. In rich text its quote and
    // brackets are written as references, so the href value ends where the pattern ends it.
    ROW("argument breaking out of a url", "<link url=\"%1\">site</link>", "\"><img src=x onerror=alert(1)>",
        "site (\"><img src=x onerror=alert(1)>)",
        "<html><a href=\"&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\">site</a></html>",
        "site (\"><img src=x onerror=alert(1)>)");
    ROW("argument in an address", "<email address='%1'>A</email>", "a\"b@c", "A <a\"b@c>",
        "<html><a href=\"mailto:a&quot;b@c\">A</a></html>", "A <a\"b@c>");
    ROW("markup in a label is text", "<note label='&lt;b&gt;'>x</note>", nullptr, "<b>: x",
        "<html><i>&lt;b&gt;</i>: x</html>", "<b>: x");
    ROW("command section", "<command section='1&amp;2'>ls</command>", nullptr, "ls(1&2)",
        "<html><tt>ls(1&amp;2)</tt></html>", "ls(1&2)");
    // The content was escaped already: the link without url stays as it was.
    ROW("content as a url", "<link>a\"b</link>", nullptr, "a\"b", "<html><a href=\"a&quot;b\">a&quot;b</a></html>",
        "a\"b");
    // Arguments are text in an attribute as in content. Regression: the reader
    // resolved the escaped argument, and the last step of plain and terminal text
    // resolved what was left a second time, so "&#x1b;" became an escape character.
    ROW("reference in an argument in a url", "<link url='%1'>site</link>", "&#x1b;[2J", "site (&#x1b;[2J)",
        "<html><a href=\"&amp;#x1b;[2J\">site</a></html>", "site (&#x1b;[2J)");
    // The argument is seven characters of text, not a reference. Rich text escapes its ampersand
    // once, giving "a&amp;amp;b", and plain text shows the argument unchanged.
    ROW("escaped ampersand in an argument in a url", "<link url='%1'>site</link>", "a&amp;b", "site (a&amp;b)",
        "<html><a href=\"a&amp;amp;b\">site</a></html>", "site (a&amp;b)");
    ROW("reference in an argument in a label", "<note label='%1'>x</note>", "&lt;b&gt;", "&lt;b&gt;: x",
        "<html><i>&amp;lt;b&amp;gt;</i>: x</html>", "&lt;b&gt;: x");
    // An unknown tag is written back with its values escaped as text is: in plain text
    // they read as the reader read them, in rich text they stay inside their quotes.
    ROW("reference in an argument of an unknown tag", "<span title='%1'>t</span>", "&#x1b;",
        "<span title='&#x1b;'>t</span>", "<html><span title='&amp;#x1b;'>t</span></html>",
        "<span title='&#x1b;'>t</span>", notDefined("span", QStringLiteral("<span title='&amp;#x1b;'>t</span>")));
    // The value holds both kinds of quote. The apostrophe in it selects double quotes as
    // delimiters; its own double quote is written as a reference in rich text and as it stands in
    // plain text.
    ROW("argument breaking out of an unknown tag's attribute", "<span title='%1'>t</span>", "'\"><img src=x>",
        "<span title=\"'\"><img src=x>\">t</span>",
        "<html><span title=\"&apos;&quot;&gt;&lt;img src=x&gt;\">t</span></html>",
        "<span title=\"'\"><img src=x>\">t</span>",
        notDefined("span", QStringLiteral("<span title='&apos;&quot;&gt;&lt;img src=x&gt;'>t</span>")));
    // A link target from an argument is checked like one from the translation.
    ROW("script url from an argument", "<link url='%1'>site</link>", "javascript:alert(1)",
        "site (javascript:alert(1))", "<html>site (javascript:alert(1))</html>", "site (javascript:alert(1))");
    // Without a url attribute the content is the target and is checked in the same way. A refused
    // target leaves just the text, without the parentheses used when text and url differ.
    ROW("script url from an argument as content", "<link>%1</link>", "javascript:alert(1)", "javascript:alert(1)",
        "<html>javascript:alert(1)</html>", "javascript:alert(1)");
    ROW("web url from an argument as content", "<link>%1</link>", "https://a.example/?q=1&r=2",
        "https://a.example/?q=1&r=2",
        "<html><a href=\"https://a.example/?q=1&amp;r=2\">https://a.example/?q=1&amp;r=2</a></html>",
        "https://a.example/?q=1&r=2");
    // The fallback is attribute-blind: an escaped argument in an attribute never
    // reaches the output there.
    ROW("argument in a url, fallback", "<link url=\"%1\">site</link><", "\"><img src=x>", "site<",
        "<html><a href=\"site\">site</a><</html>", "site<",
        ERR("<link url=\"&quot;&gt;&lt;img src=x&gt;\">site</link><", "link"));

    // Both path delimiters on both paths. Regression: the parsed path's ">" was
    // written back as "&gt;" before the path was formatted, so "->" never matched.
    ROW("bar", "<interface>File|Open</interface>", nullptr, "|File→Open|", "<html><i>File→Open</i></html>",
        "|File→Open|");
    ROW("arrow", "<interface>File->Open</interface>", nullptr, "|File→Open|", "<html><i>File→Open</i></html>",
        "|File→Open|");
    ROW("arrow written as a reference", "<interface>File-&gt;Open-&gt;Recent</interface>", nullptr,
        "|File→Open→Recent|", "<html><i>File→Open→Recent</i></html>", "|File→Open→Recent|");
    // One delimiter is used per path, and the bar is tried first: "A|B->C" has two steps, the
    // second being "B->C" with its arrow left as text.
    ROW("bar first, arrow kept", "<interface>A|B->C</interface>", nullptr, "|A→B->C|", "<html><i>A→B-&gt;C</i></html>",
        "|A→B->C|");
    ROW("bar, fallback", "<interface>File|Open</interface><", nullptr, "|File→Open|<",
        "<html><i>File→Open</i><</html>", "|File→Open|<", ERR("<interface>File|Open</interface><", "interface"));
    ROW("arrow, fallback", "<interface>File->Open</interface><", nullptr, "|File→Open|<",
        "<html><i>File→Open</i><</html>", "|File→Open|<", ERR("<interface>File->Open</interface><", "interface"));
    ROW("arrow written as a reference, fallback", "<interface>File-&gt;Open</interface><", nullptr, "|File→Open|<",
        "<html><i>File→Open</i><</html>", "|File→Open|<",
        ERR("<interface>File-&gt;Open</interface><", "interface"));
#undef ROW
#undef ERR
}

void tst_LyuitRenderer::attributeValuesAndPaths()
{
    QFETCH(QString, text);
    QFETCH(QString, argument);
    QFETCH(QString, plain);
    QFETCH(QString, rich);
    QFETCH(QString, term);
    QFETCH(QStringList, warnings);

    // Through a conversion, so an argument is escaped the way applications get it.
    LyLocalizedString message = lyxi18nd(domain.constData(), text.toUtf8().constData());
    // Null means the row has no argument. Testing for an empty string instead would skip subs()
    // for an empty argument too.
    if (!argument.isNull())
        message = message.subs(argument);
    const std::pair<Lyuit::VisualFormat, QString> expected[] = {
        {Lyuit::FormatPlain, plain}, {Lyuit::FormatRich, rich}, {Lyuit::FormatTerm, term}};
    // Three times each: read with the XML reader, then from the structure the
    // renderer keeps, then from what it built of that structure.
    for (int round = 0; round < 3; ++round) {
        // Nine conversions per row. Each has its own capture, so a conversion served from the kept
        // structure must repeat the same warnings as the first.
        for (const auto &[format, answer] : expected) {
            const LogCapture log;
            QCOMPARE(message.toString(format), answer);
            verifyWarnings(log, warnings);
        }
    }
}

// Lists which targets become an href in rich text. A refused target is not dropped: it is shown in
// parentheses after the link text, as in plain text.
void tst_LyuitRenderer::linkTargets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rich");
    QTest::addColumn<QStringList>("warnings");
#define ROW(tag, text, rich, ...) \
    QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(rich) << QStringList{__VA_ARGS__}
// Neighbouring string literals are joined by the compiler, so the result is still one literal, as
// QStringLiteral needs. A() builds the expected anchor the same way, with the url given in escaped
// form.
#define LINK(url) "<link url='" url "'>site</link>"
#define A(href) "<html><a href=\"" href "\">site</a></html>"

    // safe schemes, in any case, and relative references
    ROW("http", LINK("http://a.example/"), A("http://a.example/"));
    ROW("https in upper case", LINK("HTTPS://a.example/"), A("HTTPS://a.example/"));
    ROW("ftp", LINK("ftp://a.example/f"), A("ftp://a.example/f"));
    ROW("mailto", LINK("mailto:a@b.example"), A("mailto:a@b.example"));
    ROW("file", LINK("file:///tmp/a"), A("file:///tmp/a"));
    ROW("relative path", LINK("help/index.html"), A("help/index.html"));
    ROW("absolute path", LINK("/help/"), A("/help/"));
    // A colon after "?", "#" or "/" does not end a scheme, so this is a relative reference in
    // spite of its colon.
    ROW("query", LINK("?q=a:b"), A("?q=a:b"));
    ROW("fragment", LINK("#part"), A("#part"));
    ROW("colon after a slash", LINK("a/b:c"), A("a/b:c"));
    // An empty url is different from an absent one: the href is empty, and the content is not used
    // as the target.
    ROW("empty", LINK(""), A(""));
    // The leading space does not hide the scheme from the check, and it is kept in the href.
    ROW("leading space", LINK(" http://a.example/"), A(" http://a.example/"));
    ROW("content as the target", "<link>https://a.example/</link>",
        "<html><a href=\"https://a.example/\">https://a.example/</a></html>");

    // everything else is text without a link
    ROW("script", LINK("javascript:alert(1)"), "<html>site (javascript:alert(1))</html>");
    ROW("script in mixed case", LINK("JavaScript:alert(1)"), "<html>site (JavaScript:alert(1))</html>");
    ROW("data", LINK("data:text/html,x"), "<html>site (data:text/html,x)</html>");
    // The check lists the schemes it accepts, so an unheard-of one is refused without having to be
    // named.
    ROW("unknown scheme", LINK("a:b"), "<html>site (a:b)</html>");
    // A colon with no scheme name before it is refused as well, not taken for a relative path.
    ROW("no scheme before the colon", LINK(":x"), "<html>site (:x)</html>");
    ROW("leading spaces", LINK("  javascript:x"), "<html>site (  javascript:x)</html>");
    // Browsers remove tabs and line breaks from a URL before they read its scheme, so "java", a
    // tab and "script:" would run as a script. Such a target must not count as relative.
    ROW("tab inside the scheme", LINK("java&#x9;script:x"), "<html>site (java\tscript:x)</html>");
    ROW("line feed inside the scheme", LINK("java&#xA;script:x"), "<html>site (java\nscript:x)</html>");
    // 106 is the code of "j". The reader resolves the reference before the check sees the value,
    // and the shown text has it resolved as well.
    ROW("reference in the scheme", LINK("&#106;avascript:x"), "<html>site (javascript:x)</html>");
    ROW("content as the target", "<link>javascript:x</link>", "<html>javascript:x</html>");
    // The fallback writes the content as it stands, references a browser resolves.
    ROW("reference in the scheme, fallback", "<link>&#106;avascript:x</link><", "<html>&#106;avascript:x<</html>",
        markupError(QStringLiteral("<link>&#106;avascript:x</link><"), "Unexpected '<'.", "link"));
    // The name colon is defined in HTML but not declared in XML. The parse fails on it, and the
    // check has to treat the reference as something a browser would read as ":".
    ROW("reference this library does not write, fallback", "<link>javascript&colon;x</link>",
        "<html>javascript&colon;x</html>",
        markupError(QStringLiteral("<link>javascript&colon;x</link>"), "Entity 'colon' not declared.", "link"));
    // The warning quotes the message with the stray ampersand already escaped for the reader,
    // while the fallback works on the text as given and writes it back bare.
    ROW("stray ampersand in the scheme, fallback", "<link>java&script:x</link><", "<html>java&script:x<</html>",
        markupError(QStringLiteral("<link>java&amp;script:x</link><"), "Unexpected '<'.", "link"));
#undef ROW
#undef LINK
#undef A
}

void tst_LyuitRenderer::linkTargets()
{
    QFETCH(QString, text);
    QFETCH(QString, rich);
    QFETCH(QStringList, warnings);

    const LogCapture log;
    QCOMPARE(::render(text, Lyuit::FormatRich), rich);
    verifyWarnings(log, warnings);
}

// Terminal text must show control characters of arguments in the form \x1b, with two lower-case
// hex digits. Translations keep their own, and the other formats leave both alone.
void tst_LyuitRenderer::controlCharactersInArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("nested"); // the argument comes as a message of its own
    QTest::addColumn<QString>("expected");
    const QString esc(QChar(0x1b));
    const QString csi(QChar(0x9b));
    // Made from a character, so this string has length one; a literal would end at the NUL.
    const QString nul(QChar(0));
    const int plain = Lyuit::FormatPlain;
    const int rich = Lyuit::FormatRich;
    const int term = Lyuit::FormatTerm;
    const int undefined = Lyuit::FormatUndefined;
    const QString filename = QStringLiteral("<filename>%1</filename>");
    const QString noMarkup = QStringLiteral("File %1");

    // Regression: control characters of arguments reached the terminal unchanged.
    QTest::newRow("escape sequence") << filename << QString() << term << esc + QStringLiteral("[2J") << false
                                     << QStringLiteral("‘\\x1b[2J’");
    QTest::newRow("window title") << noMarkup << QString() << term << esc + QStringLiteral("]0;x") + QChar(7) << false
                                  << QStringLiteral("File \\x1b]0;x\\x07");
    // 0x9b is the one-character form of the sequence that starts with escape and "[", so replacing
    // only 0x1b would still let this argument control a terminal.
    QTest::newRow("C1 control") << filename << QString() << term << QStringLiteral("a") + csi + QStringLiteral("2J")
                                << false << QStringLiteral("‘a\\x9b2J’");
    // The carriage return is replaced although the line feed is kept: it moves back to the start
    // of the line, where later text can overwrite what was shown.
    QTest::newRow("NUL, DEL, carriage return")
        << noMarkup << QString() << term << nul + QChar(0x7f) + QChar(u'\r') << false
        << QStringLiteral("File \\x00\\x7f\\x0d");
    QTest::newRow("tab and line feed kept") << filename << QString() << term << QStringLiteral("a\tb\nc") << false
                                            << QStringLiteral("‘a\tb\nc’");
    QTest::newRow("in an attribute") << QStringLiteral("<link url='%1'>site</link>") << QString() << term
                                     << esc + QStringLiteral("[2J") << false << QStringLiteral("site (\\x1b[2J)");
    // No format is requested, so the marker selects terminal text; the replacement has to follow
    // the format resolved from it and not the one passed in.
    QTest::newRow("terminal from the marker") << filename << QStringLiteral("@info:shell") << undefined
                                              << esc + QStringLiteral("[2J") << false
                                              << QStringLiteral("‘\\x1b[2J’");
    // The argument arrives inside another message, so the replacement must reach arguments at that
    // level too.
    QTest::newRow("argument message") << filename << QString() << term << esc + QStringLiteral("[2J") << true
                                      << QStringLiteral("‘\\x1b[2J’");
    // The translation's own control characters are the translator's: kept.
    QTest::newRow("in the translation") << esc + QStringLiteral("[1m%1") << QString() << term << esc << false
                                        << esc + QStringLiteral("[1m\\x1b");
    // Widgets show text: plain and rich keep the arguments as they are.
    QTest::newRow("plain") << noMarkup << QString() << plain << esc + csi + nul << false
                           << QStringLiteral("File ") + esc + csi + nul;
    QTest::newRow("plain from the marker") << noMarkup << QStringLiteral("@info:status") << undefined << esc << false
                                           << QStringLiteral("File ") + esc;
    QTest::newRow("rich") << noMarkup << QString() << rich << esc + csi << false
                          << QStringLiteral("<html>File ") + esc + csi + QStringLiteral("</html>");
}

void tst_LyuitRenderer::controlCharactersInArguments()
{
    QFETCH(QString, text);
    QFETCH(QString, context);
    QFETCH(int, format);
    QFETCH(QString, argument);
    QFETCH(bool, nested);
    QFETCH(QString, expected);

    const QByteArray source = text.toUtf8();
    // Held in a variable so that the pointer passed below stays valid while the message is built.
    const QByteArray contextText = context.toUtf8();
    LyLocalizedString message = context.isEmpty() ? lyxi18nd(domain.constData(), source.constData())
                                                  : lyxi18ndc(domain.constData(), contextText.constData(),
                                                              source.constData());
    // The nested form wraps the argument in a plain "%1" message, which gives the same text but
    // passes through the conversion of a message argument.
    message = nested ? message.subs(lyi18nd(domain.constData(), "%1").subs(argument)) : message.subs(argument);
    const LogCapture log;
    // Repeated so that the replacement is also seen when the renderer uses what it kept from the
    // first conversion.
    for (int round = 0; round < 3; ++round)
        QCOMPARE(message.toString(Lyuit::VisualFormat(format)), expected);
    verifyWarnings(log, {});
}

// These texts have no tags, so references are resolved by the renderer's last step and not by the
// XML reader. Anything it does not recognise stays as written, without a warning.
void tst_LyuitRenderer::characterReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

#define ROW(tag, text, expected) QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(expected)
    ROW("decimal", "&#65;", "A");
    ROW("hexadecimal", "&#x41;&#x4a;", "AJ");
    ROW("latin-1", "&#233;", "é");
    // Regression: only the low 16 bits of a reference above U+FFFF used to be kept,
    // which turned U+1F600 into U+F600.
    ROW("above U+FFFF, decimal", "&#128512;", "😀");
    // 0x1F600 is 128512, the number of the row above. It needs two UTF-16 units, a surrogate pair.
    ROW("above U+FFFF, hexadecimal", "&#x1F600;", "😀");
    ROW("last scalar value", "&#x10FFFF;", "\U0010FFFF");
    // references to no scalar value stay as written
    ROW("zero", "&#0;", "&#0;");
    ROW("surrogate", "&#xD800;", "&#xD800;");
    // 57343 is 0xDFFF, the last of the surrogates, which are halves of a pair and no characters by
    // themselves.
    ROW("low surrogate, decimal", "&#57343;", "&#57343;");
    ROW("above U+10FFFF", "&#x110000;", "&#x110000;");
    // This is 2 to the power of 32, which would wrap to 0 in 32 bits.
    ROW("does not fit 32 bits", "&#4294967296;", "&#4294967296;");
    ROW("huge", "&#99999999999999999999999;", "&#99999999999999999999999;");
    // The low 32 bits are 0x41, so a number cut to that size would wrongly come out as "A".
    ROW("huge hexadecimal", "&#x1000000000041;", "&#x1000000000041;");
    // not references at all
    ROW("upper-case x", "&#X41;", "&#X41;");
    ROW("no digits", "&#x; &#;", "&#x; &#;");
    ROW("no semicolon", "&#65 &lt", "&#65 &lt");
    ROW("upper-case name", "&LT;", "&LT;");
    ROW("unknown name", "&copy;", "&copy;");
    // The result of one replacement is not read again: "&amp;" gives "&", and the "&lt;" this
    // forms stays text.
    ROW("one pass only", "&amp;lt;", "&lt;");
    ROW("stray ampersands", "& &; a&&b", "& &; a&&b");
#undef ROW
}

void tst_LyuitRenderer::characterReferences()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const LogCapture log;
    QCOMPARE(::render(text, Lyuit::FormatPlain), expected);
    // Terminal text resolves references just like plain text, so one expected value serves both.
    QCOMPARE(::render(text, Lyuit::FormatTerm), expected);
    // Rich text keeps every reference for the HTML reader.
    QCOMPARE(::render(text, Lyuit::FormatRich), QStringLiteral("<html>%1</html>").arg(text));
    verifyWarnings(log, {});
}

// Each row gives the outcome of the fallback, which formats the elements it can match and leaves
// the rest as written. The warnings come from the parse that failed before it, and are the same
// for both formats.
void tst_LyuitRenderer::malformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("rich");
    QTest::addColumn<QStringList>("warnings");

    const char *mismatch = "Opening and ending tag mismatch.";
    // Named as the last tag when the parse fails before any tag of the message has been read in
    // full.
    const char *top = "__lyuit_internal_top__";
#define ROW(tag, text, plain, rich, ...) \
    QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(plain) << QStringLiteral(rich) \
                       << QStringList{__VA_ARGS__}
#define ERR(text, error, last) markupError(QStringLiteral(text), error, last)

    ROW("unclosed", "<emphasis>open", "<emphasis>open", "<html><emphasis>open</html>",
        ERR("<emphasis>open", mismatch, "emphasis"));
    ROW("stray end tag", "a</para>", "a</para>", "<html>a</para></html>", ERR("a</para>", mismatch, top));
    // The paragraph closes first and takes "<emphasis>x" as its content. In plain text the
    // paragraph adds nothing, so the two leftover tags only look like a matching pair; the rich
    // result shows they are not.
    ROW("crossed tags", "<para><emphasis>x</para></emphasis>", "<emphasis>x</emphasis>",
        "<html><p><emphasis>x</p></emphasis></html>",
        ERR("<para><emphasis>x</para></emphasis>", mismatch, "emphasis"));
    // The unknown tag is reported while parsing, before the end of the text reveals that it is not
    // closed, hence the order of the two warnings.
    ROW("shortcut, nl and an unclosed tag", "<shortcut>Ctrl+S</shortcut><nl/><unclosed>", "Ctrl+S\n<unclosed>",
        "<html><b>Ctrl+S</b><br/><unclosed></html>",
        notDefined("unclosed", QStringLiteral("<shortcut>Ctrl+S</shortcut><nl/><unclosed>")),
        ERR("<shortcut>Ctrl+S</shortcut><nl/><unclosed>", mismatch, "unclosed"));
    ROW("undeclared entity", "<para>&copy;</para>", "&copy;", "<html><p>&copy;</p></html>",
        ERR("<para>&copy;</para>", "Entity 'copy' not declared.", "para"));
    // Inside a tag the same reference that plain messages keep silently makes the XML reader fail,
    // so there is a warning although the text comes out as written.
    ROW("invalid character reference", "<para>a &#0; b</para>", "a &#0; b", "<html><p>a &#0; b</p></html>",
        ERR("<para>a &#0; b</para>", "Invalid character reference.", "para"));
    // The start tag itself is invalid, so the internal root is the last tag. The fallback ignores
    // attributes and uses the content as the link's target.
    ROW("attribute without quotes", "<link url=x>site</link>", "site", "<html><a href=\"site\">site</a></html>",
        ERR("<link url=x>site</link>", "Expected ''' or '\"', but got '[a-zA-Z]'.", top));
    ROW("attribute without value", "<link url>site</link>", "site", "<html><a href=\"site\">site</a></html>",
        ERR("<link url>site</link>", "Expected '=', but got '>'.", top));
    ROW("duplicate attribute", "<link url='a' url='b'>s</link>", "s", "<html><a href=\"s\">s</a></html>",
        ERR("<link url='a' url='b'>s</link>", "Attribute 'url' redefined.", top));
    ROW("bare less-than", "a < b", "a < b", "<html>a < b</html>", ERR("a < b", "Unexpected ' '.", top));
    // the fallback, piece by piece
    ROW("first element closed, second not", "<emphasis>a</emphasis><emphasis>b", "*a*<emphasis>b",
        "<html><i>a</i><emphasis>b</html>", ERR("<emphasis>a</emphasis><emphasis>b", mismatch, "emphasis"));
    ROW("nested elements", "<para><emphasis>x</emphasis></para><bad", "*x*<bad", "<html><p><i>x</i></p><bad</html>",
        ERR("<para><emphasis>x</emphasis></para><bad", "Expected '>' or '/', but got '<'.", "emphasis"));
    ROW("unknown element kept", "<b>x</b><", "<b>x</b><", "<html><b>x</b><</html>",
        notDefined("b", QStringLiteral("<b>x</b><")), ERR("<b>x</b><", "Unexpected '<'.", "b"));
    ROW("tag name lowered for lookup", "<Emphasis>x</Emphasis><", "*x*<", "<html><i>x</i><</html>",
        ERR("<Emphasis>x</Emphasis><", "Unexpected '<'.", "Emphasis"));
    // The end tag must match the start tag by case, even though the definition is found by the
    // lowered name.
    ROW("end tag matched case-sensitively", "<emphasis>x</EMPHASIS>", "<emphasis>x</EMPHASIS>",
        "<html><emphasis>x</EMPHASIS></html>", ERR("<emphasis>x</EMPHASIS>", mismatch, "emphasis"));
    ROW("white space inside tags", "< emphasis >x</ emphasis >", "*x*", "<html><i>x</i></html>",
        ERR("< emphasis >x</ emphasis >", "Unexpected ' '.", top));
    // The fallback looks for the end tag on the same line only, so this known element stays
    // unformatted.
    ROW("content across a line break", "<para>two\nlines</para><x", "<para>two\nlines</para><x",
        "<html><para>two\nlines</para><x</html>",
        ERR("<para>two\nlines</para><x", "Expected '>' or '/', but got '<'.", "para"));
    ROW("nearest end tag closes", "<emphasis>a</emphasis>b</emphasis><", "*a*b</emphasis><",
        "<html><i>a</i>b</emphasis><</html>",
        ERR("<emphasis>a</emphasis>b</emphasis><", mismatch, "emphasis"));
    // White space is accepted around the name and the slash, so "< nl / >" works in the fallback
    // although XML rejects it. The unknown empty element is kept.
    ROW("empty elements", "x<nl/>y< nl / ><b/><", "x\ny\n<b/><", "<html>x<br/>y<br/><b/><</html>",
        ERR("x<nl/>y< nl / ><b/><", "Unexpected ' '.", "nl"));
    // Renders to nothing: the fallback runs, silently, and agrees.
    ROW("empty paragraph", "<para></para>", "", "<html><p></p></html>");
#undef ROW
#undef ERR
}

void tst_LyuitRenderer::malformed()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, rich);
    QFETCH(QStringList, warnings);

    {
        // Each format has its own scope, so the first capture is gone before the second starts and
        // each sees the warnings of one rendering.
        const LogCapture log;
        QCOMPARE(::render(text, Lyuit::FormatPlain), plain);
        verifyWarnings(log, warnings);
    }
    {
        const LogCapture log;
        QCOMPARE(::render(text, Lyuit::FormatRich), rich);
        verifyWarnings(log, warnings);
    }
}

void tst_LyuitRenderer::fallbackAgreesWithRegularExpressions()
{
    // Random texts from pieces that make elements, near misses and line breaks, each
    // starting with an invalid character reference so that the parse always fails.
    const char *const pieces[] = {"<para>", "</para>", "<emphasis>", "</emphasis>", "<Emphasis>", "</ emphasis >",
                                  "<b>", "</b>", "<b x='1'>", "<nl/>", "< nl / >", "<b/>", "<nl>", "</nl>", "<filename>",
                                  "</filename>", "<a", ">", "/", "/>", " ", "\n", "x", "y z", "<", "</", "<1>", "</1>"};
    // Taken from the domain that render() uses, so the model and the renderer look tags up in the
    // same definitions.
    const LyuitSetupPrivate &setup = LyuitSetupPrivate::get(Lyuit::setupForDomain(domain));
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20240229);
    const LogCapture log;
    for (int round = 0; round < 3000; ++round) {
        QString text = QStringLiteral("&#0;");
        // The upper bound is excluded, so a text has 1 to 13 pieces after the leading reference.
        const int count = random.bounded(1, 14);
        for (int i = 0; i < count; ++i)
            text += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
        for (const Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatRich}) {
            const QString expected = referenceFallback(text, format, setup, true);
            // Stops at the first text that differs and prints it with both results. Warnings are
            // not compared here, since the model does not produce any.
            if (::render(text, format) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 (format %2): %3 instead of %4")
                                     .arg(text, QString::number(format), ::render(text, format), expected)));
        }
    }
}

void tst_LyuitRenderer::formatFromMarker_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    const int undefined = Lyuit::FormatUndefined;
    // The shortcut pattern also sets the key name: "ctrl" becomes "Ctrl", while the single letter
    // keeps its case.
    const QString rich = QStringLiteral("<html><b>Ctrl+s</b></html>");
    const QString plain = QStringLiteral("Ctrl+s");
    QTest::newRow("no context") << QString() << undefined << plain << QStringList();
    QTest::newRow("info role") << QStringLiteral("@info:tooltip Saves") << undefined << rich << QStringList();
    QTest::newRow("info status") << QStringLiteral("@info:status") << undefined << plain << QStringList();
    // The part after the slash names the format outright and needs no role.
    QTest::newRow("explicit marker format") << QStringLiteral("@action/rich") << undefined << rich << QStringList();
    // The marker alone would give rich text; a format passed by the caller takes precedence.
    QTest::newRow("requested format wins") << QStringLiteral("@info") << int(Lyuit::FormatPlain) << plain
                                           << QStringList();
    // A format without a name has no patterns and is not rich text.
    QTest::newRow("format without a name")
        << QString() << 42 << QStringLiteral("ctrl+s")
        << QStringList{QStringLiteral("Undefined visual format for tag <shortcut> and attribute combination []: .")};
}

void tst_LyuitRenderer::formatFromMarker()
{
    QFETCH(QString, context);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);

    const LogCapture log;
    QCOMPARE(::render(QStringLiteral("<shortcut>ctrl+s</shortcut>"), Lyuit::VisualFormat(format), context),
             expected);
    verifyWarnings(log, warnings);
}

void tst_LyuitRenderer::longMessageClipped()
{
    const QString text = QStringLiteral("<b>") + QString(100, QLatin1Char('x')) + QStringLiteral("</b>");
    const LogCapture log;
    ::render(text, Lyuit::FormatPlain);
    // 24 characters of the internal root, 3 of "<b>" and 53 of the text make the 80 that are kept.
    QCOMPARE(log.texts(lyuit),
             QStringList{QStringLiteral("Tag 'b' is not defined in message {<__lyuit_internal_top__><b>")
                         + QString(53, QLatin1Char('x')) + QStringLiteral("...}.")});
}

void tst_LyuitRenderer::deepNesting()
{
    // The parser keeps its own stack: ten thousand levels must neither overflow the
    // call stack nor lose a level.
    const int depth = 10000;
    // Each level adds one asterisk on either side in plain text, so the result shows directly
    // whether a level was lost.
    const QString text = QStringLiteral("<emphasis>").repeated(depth) + QStringLiteral("x")
        + QStringLiteral("</emphasis>").repeated(depth);
    const LogCapture log;
    QCOMPARE(::render(text, Lyuit::FormatPlain),
             QString(depth, QLatin1Char('*')) + QStringLiteral("x") + QString(depth, QLatin1Char('*')));
    verifyWarnings(log, {});

    // Unclosed, the same depth fails to parse and the fallback finds the one element
    // closed on the line.
    const QString unclosed = QStringLiteral("<emphasis>").repeated(depth) + QStringLiteral("x</emphasis>");
    // The first start tag is matched with the only end tag, and the remaining 9999 are its
    // content. They find no end tag of their own and stay as text.
    QCOMPARE(::render(unclosed, Lyuit::FormatPlain),
             QStringLiteral("*") + QStringLiteral("<emphasis>").repeated(depth - 1) + QStringLiteral("x*"));
}

void tst_LyuitRenderer::deepNestingFallback()
{
    // Distinct names make the fallback nest as deep as the markup: unknown tags are
    // kept, so the text comes back as written.
    const int depth = 10000;
    QString open;
    QString close;
    // End tags are put in front of the earlier ones, so they close in reverse order: t0 is opened
    // first and closed last.
    for (int i = 0; i < depth; ++i) {
        open += QStringLiteral("<t%1>").arg(i);
        close.prepend(QStringLiteral("</t%1>").arg(i));
    }
    // The trailing "<" makes the parse fail only after it has gone through all levels, so the
    // fallback gets the complete nesting.
    const QString text = open + QStringLiteral("x") + close + QStringLiteral("<");
    const LogCapture log;
    QCOMPARE(::render(text, Lyuit::FormatPlain), text);
    // One warning for each unknown tag while parsing and one for the markup error, 10001 in all;
    // the fallback adds none.
    QCOMPARE(log.texts(lyuit).size(), depth + 1);
}

void tst_LyuitRenderer::megabyte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // 1048576 characters. The counts below divide it by the length of the repeated piece, so each
    // input comes to about that size.
    const int size = 1 << 20;
    const QString paragraphs = QStringLiteral("<para>Some text &amp; more</para>");
    const int count = size / int(paragraphs.size());
    // A paragraph is 33 characters long, which gives 31775 of them. They are separated by two
    // newlines, with none after the last, hence count - 1 in the expected text.
    QTest::newRow("well-formed paragraphs")
        << paragraphs.repeated(count)
        << QStringLiteral("Some text & more\n\n").repeated(count - 1) + QStringLiteral("Some text & more");
    // One line of unclosed tags: a backtracking search for their end tags would be
    // quadratic.
    const QString unclosed = QStringLiteral("<emphasis>").repeated(size / 10);
    QTest::newRow("unclosed tags on one line") << unclosed << unclosed;
    const QString opening = QStringLiteral("<emphasis a");
    // No ">" ever follows, so a search for it that starts anew at each "<" would read the rest of
    // the text each time.
    QTest::newRow("unterminated opening tags") << opening.repeated(size / int(opening.size()))
                                               << opening.repeated(size / int(opening.size()));
    const QString lines = QStringLiteral("<emphasis>x\n</emphasis><");
    // Each end tag is on the line after its start tag, where the fallback does not look, so the
    // text comes back unchanged.
    QTest::newRow("elements across lines") << lines.repeated(size / int(lines.size()))
                                           << lines.repeated(size / int(lines.size()));
    // Each character begins a possible reference, and none is one.
    QTest::newRow("plain text") << QString(size, QLatin1Char('&')) << QString(size, QLatin1Char('&'));
    // Deep nesting: an element's text must not be copied once per enclosing element.
    const int depth = size / 21;
    // A level takes 10 characters to open and 11 to close, so there are 49932 levels, and each
    // leaves two asterisks.
    QTest::newRow("nested tags") << QStringLiteral("<emphasis>").repeated(depth)
            + QStringLiteral("</emphasis>").repeated(depth)
                                 << QString(2 * depth, QLatin1Char('*'));
    QString open;
    QString close;
    // 74898 different names, so no end tag can close any element but its own.
    for (int i = 0; i < size / 14; ++i) {
        open += QStringLiteral("<t%1>").arg(i);
        close.prepend(QStringLiteral("</t%1>").arg(i));
    }
    QTest::newRow("nested unknown tags") << open + close << open + close;
    // The added "<" sends the same nesting through the fallback, while the row before it is
    // handled by the parser alone.
    QTest::newRow("nested unknown tags, fallback") << open + close + QStringLiteral("<")
                                                   << open + close + QStringLiteral("<");
}

// Time is not measured: a step that grows with the square of the size shows up as a run that takes
// far longer. The warnings are captured but not compared.
void tst_LyuitRenderer::megabyte()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const LogCapture log;
    QCOMPARE(::render(text, Lyuit::FormatPlain), expected);
}

void tst_LyuitRenderer::conversion()
{
    // The calls below name no domain, so they use the application's. The other tests pass one
    // explicitly and do not depend on this.
    LyLocalizedString::setApplicationDomain(domain);
    // The context's marker chooses rich text; a plain argument is escaped first, so
    // its brackets and ampersand are shown rather than read as markup.
    const LyLocalizedString message =
        lyxi18nc("@info", "Save <filename>%1</filename> with <shortcut>ctrl+s</shortcut>?");
    // The argument turns into "&lt;a&amp;b&gt;.txt" before the markup is read, so its brackets
    // cannot open a tag; the rich pattern around it still works.
    QCOMPARE(message.subs(QStringLiteral("<a&b>.txt")).toString(),
             QStringLiteral("<html>Save ‘<tt>&lt;a&amp;b&gt;.txt</tt>’ with <b>Ctrl+s</b>?</html>"));
    QCOMPARE(message.subs(QStringLiteral("<a&b>.txt")).toString(Lyuit::FormatPlain),
             QStringLiteral("Save ‘<a&b>.txt’ with Ctrl+s?"));
    // withFormat() stores the format in the message, so toString() without an argument uses it,
    // and it outranks the "@info" marker as well.
    QCOMPARE(message.subs(QStringLiteral("x")).withFormat(Lyuit::FormatTerm).toString(),
             QStringLiteral("Save ‘x’ with Ctrl+s?"));
    // A nested markup-aware message is rendered together with the outer one.
    QCOMPARE(lyxi18nc("@info:status", "<para>%1</para>").subs(lyxi18n("<emphasis>x</emphasis>")).toString(),
             QStringLiteral("*x*"));
    // Plain messages are never rendered.
    QCOMPARE(lyi18nc("@info", "<b>%1</b>").subs(QStringLiteral("&")).toString(), QStringLiteral("<b>&</b>"));
}

// Rendering needs no GUI, so a core application is enough. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_LyuitRenderer)
#include "tst_lyuitrenderer.moc"
