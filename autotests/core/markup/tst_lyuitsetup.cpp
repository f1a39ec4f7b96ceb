/*
 * Changes the markup setup of a translation domain through its setters and compares what is then
 * rendered, warnings included, with exact texts. Setups are shared by the whole process and found
 * by domain name, so a change stays in force after the test that made it; the tests therefore use
 * domain names of their own. Most of them render through render(), which takes language and format
 * directly, while the last one renders a marked message in several threads as another thread
 * changes its setup.
 */
#include "lyuitmarkers_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"

#include <LyuitSetup>

#include "lytestutil.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

// Fixes the language to US English, so expected texts such as "*x*" for emphasis do not depend on
// the locale of the machine.
QString render(const QByteArray &domain, const QString &text, Lyuit::VisualFormat format)
{
    return LyuitRenderer(QStringLiteral("en_US")).render(domain, QString(), text, format);
}

// What the last call of the recording formatter saw.
struct FormatterCall {
    QString tagName;
    QHash<QString, QString> attributes;
    QString content;
    QStringList tagPath;
    // Kept as an int so that it can start at -1, before a call has been recorded.
    int format = -1;
};
// Overwritten by each formatter call and not reset in between, so a test must read it before it
// renders again.
FormatterCall lastCall;

// Returns the content in upper case so that the output proves the returned text is what fills the
// pattern: "x" goes in and "<kbd>X</kbd>" comes out.
QString recordingFormatter(const QStringList &, const QString &tagName, const QHash<QString, QString> &attributes,
                           const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format)
{
    lastCall = FormatterCall{tagName, attributes, content, tagPath, format};
    return content.toUpper();
}
}

class tst_LyuitSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void registry();
    void newTag();
    void attributeOrder();
    void formatterArguments();
    void tagClass();
    void markerFormat();
    void terminalPatternKept();
    void newlinesLastCallDecides();
    void changesWhileRendering();
};

void tst_LyuitSetup::initTestCase()
{
    // Needed by messages rendered with toString(), which are not handed a language the way
    // render() hands one to the renderer.
    LyLocalizedString::setLanguages({QStringLiteral("en_US")});
}

void tst_LyuitSetup::registry()
{
    LyuitSetup &a = Lyuit::setupForDomain("lytest-setup-a");
    // Addresses are compared because callers change a setup through the reference: asking twice
    // for a domain must lead to the same object, not to an equal copy.
    QCOMPARE(&Lyuit::setupForDomain("lytest-setup-a"), &a);
    QVERIFY(&Lyuit::setupForDomain("lytest-setup-b") != &a);
    // The empty domain has a setup of its own.
    QVERIFY(&Lyuit::setupForDomain(QByteArray()) != &a);
    // One argument is empty and the other null; both must lead to the same setup.
    QCOMPARE(&Lyuit::setupForDomain(""), &Lyuit::setupForDomain(QByteArray()));

    a.setTagPattern(QStringLiteral("emphasis"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "_%1_"));
    QCOMPARE(render("lytest-setup-a", QStringLiteral("<emphasis>x</emphasis>"), Lyuit::FormatPlain),
             QStringLiteral("_x_"));
    // The second domain keeps the built-in emphasis pattern, so the change above reached one setup
    // only.
    QCOMPARE(render("lytest-setup-b", QStringLiteral("<emphasis>x</emphasis>"), Lyuit::FormatPlain),
             QStringLiteral("*x*"));
}

void tst_LyuitSetup::newTag()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-kbd");
    setup.setTagPattern(QStringLiteral("kbd"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "[%1]"));
    const QString text = QStringLiteral("<kbd>x</kbd>");
    {
        // The inner block ends this capture before the next one begins.
        const LogCapture log;
        QCOMPARE(render("lytest-setup-kbd", text, Lyuit::FormatPlain), QStringLiteral("[x]"));
        QCOMPARE(log.texts(), QStringList());
    }
    LogCapture log;
    // The tag has a pattern for plain text only. In rich text its content is kept without
    // decoration, inside the usual html element, and a warning names the format that has no
    // pattern.
    QCOMPARE(render("lytest-setup-kbd", text, Lyuit::FormatRich), QStringLiteral("<html>x</html>"));
    QCOMPARE(log.texts(LyTest::lyuitCategory),
             QStringList{QStringLiteral("Undefined visual format for tag <kbd> and attribute combination []: rich.")});

    // Names are looked up lower-cased: a tag registered in upper case is never found.
    setup.setTagPattern(QStringLiteral("KEY"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "[%1]"));
    // Drops the warning of the rich rendering, so that the count below covers the next rendering
    // alone.
    log.clear();
    QCOMPARE(render("lytest-setup-kbd", QStringLiteral("<KEY>x</KEY>"), Lyuit::FormatPlain),
             QStringLiteral("<key>x</key>"));
    QCOMPARE(log.texts(LyTest::lyuitCategory).size(), 1);
    QVERIFY(log.texts(LyTest::lyuitCategory).constFirst().startsWith(QLatin1String("Tag 'key' is not defined")));
}

void tst_LyuitSetup::attributeOrder()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-order");
    // The list gives the placeholder order: the empty name stands for the element's content and
    // becomes %1, b becomes %2 and a becomes %3. With a='1' b='2' the result is "x b=2 a=1",
    // whatever the order in the markup.
    setup.setTagPattern(QStringLiteral("pair"), {QString(), QStringLiteral("b"), QStringLiteral("a")},
                        Lyuit::FormatPlain, lyi18nd("lytest", "%1 b=%2 a=%3"));
    // This refers to an entry in the setup's own table, so it is used only before the next
    // setTagPattern() call for the tag.
    const LyuitTagDef &def = *LyuitSetupPrivate::get(setup).tagDefs.constFind(QStringLiteral("pair"));
    // The key sorts the names and leaves out the empty one, so {"", "b", "a"} is stored under "[a
    // b]".
    QCOMPARE(def.patternsByKey.keys(), QStringList{QStringLiteral("[a b]")});
    // The given order is lost in the sorted key and has to be stored separately, or %2 and %3
    // would be swapped.
    QCOMPARE(def.argumentOrders.value(QStringLiteral("[a b]")).value(Lyuit::FormatPlain),
             (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(def.acceptedAttributes, (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(render("lytest-setup-order", QStringLiteral("<pair a='1' b='2'>x</pair>"), Lyuit::FormatPlain),
             QStringLiteral("x b=2 a=1"));
    // A missing attribute value is substituted as an empty string.
    setup.setTagPattern(QStringLiteral("pair"), {QStringLiteral("a")}, Lyuit::FormatPlain,
                        lyi18nd("lytest", "%1 a=%2"));
    // The list for this combination has no empty name, yet the content is still %1 and the
    // attribute follows as %2.
    QCOMPARE(render("lytest-setup-order", QStringLiteral("<pair a=''>x</pair>"), Lyuit::FormatPlain),
             QStringLiteral("x a="));
}

void tst_LyuitSetup::formatterArguments()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-formatter");
    // The formatter changes the content before it is put into the pattern, so the kbd element
    // around it stays in lower case.
    setup.setTagPattern(QStringLiteral("kbd"), {QStringLiteral("mod")}, Lyuit::FormatRich,
                        lyi18nd("lytest", "<kbd>%1</kbd>"), &recordingFormatter);
    QCOMPARE(render("lytest-setup-formatter", QStringLiteral("<para><emphasis><kbd mod='c'>x</kbd></emphasis></para>"),
                    Lyuit::FormatRich),
             QStringLiteral("<html><p><i><kbd>X</kbd></i></p></html>"));
    QCOMPARE(lastCall.tagName, QStringLiteral("kbd"));
    QCOMPARE(lastCall.attributes, (QHash<QString, QString>{{QStringLiteral("mod"), QStringLiteral("c")}}));
    QCOMPARE(lastCall.content, QStringLiteral("x"));
    QCOMPARE(lastCall.format, int(Lyuit::FormatRich));
    // Innermost first, unknown and unformatted elements left out.
    QCOMPARE(lastCall.tagPath, (QStringList{QStringLiteral("emphasis"), QStringLiteral("para"),
                                            QStringLiteral("__lyuit_internal_top__")}));
    // The result is not needed, only the recorded path. Here <b> has no definition and <para>
    // stands inside a phrase tag, so neither appears between kbd and the top element.
    render("lytest-setup-formatter", QStringLiteral("<emphasis><b><para><kbd mod='c'>y</kbd></para></b></emphasis>"),
           Lyuit::FormatRich);
    QCOMPARE(lastCall.tagPath, (QStringList{QStringLiteral("emphasis"), QStringLiteral("__lyuit_internal_top__")}));
}

void tst_LyuitSetup::tagClass()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-class");
    setup.setTagPattern(QStringLiteral("kbd"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "[%1]"));
    // Without this call kbd would count as a phrase tag and could stand inside emphasis, as it
    // does in formatterArguments(). The pattern set before it stays in use.
    setup.setTagClass(QStringLiteral("kbd"), Lyuit::StructuringClass);
    const QString text = QStringLiteral("<emphasis><kbd>x</kbd></emphasis>");
    {
        const LogCapture log;
        // The misplaced tag loses its brackets but not its content, and the emphasis around it is
        // still applied: "*x*" instead of "*[x]*".
        QCOMPARE(render("lytest-setup-class", text, Lyuit::FormatPlain), QStringLiteral("*x*"));
        QCOMPARE(log.texts(LyTest::lyuitCategory),
                 QStringList{QStringLiteral("Structuring tag ('kbd') cannot be subtag of phrase tag ('emphasis') in "
                                            "message {<__lyuit_internal_top__><emphasis><kbd>x</kbd></emphasis></"
                                            "__lyuit_internal_top_...}.")});
    }
    // A structuring tag counts as an enclosing structure for phrase tags and itself.
    QCOMPARE(render("lytest-setup-class", QStringLiteral("<kbd><para>p</para></kbd>"), Lyuit::FormatPlain),
             QStringLiteral("[p]"));

    // A class alone defines the tag, without any pattern.
    setup.setTagClass(QStringLiteral("bare"), Lyuit::PhraseClass);
    // Starts after the renderings above, so it holds the warnings of this one only.
    const LogCapture log;
    QCOMPARE(render("lytest-setup-class", QStringLiteral("<bare>x</bare>"), Lyuit::FormatPlain), QStringLiteral("x"));
    // The tag is known but has no pattern for an empty attribute list, which gives a different
    // warning from the "is not defined" one in newTag().
    QCOMPARE(log.texts(LyTest::lyuitCategory),
             QStringList{QStringLiteral("Undefined attribute combination for tag <bare>: [].")});
}

void tst_LyuitSetup::markerFormat()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-marker");
    setup.setFormatForMarker(QStringLiteral("@info:tooltip"), Lyuit::FormatPlain);
    QCOMPARE(resolveMarkerFormat(QStringLiteral("@info:tooltip"), setup), Lyuit::FormatPlain);
    // A format set for one cue leaves the other cues of the same role at their default.
    QCOMPARE(resolveMarkerFormat(QStringLiteral("@info:whatsthis"), setup), Lyuit::FormatRich);
    // The format name in the marker is not used, and the cue may be left out.
    setup.setFormatForMarker(QStringLiteral("@title/rich"), Lyuit::FormatTerm);
    // The format was set for @title without a cue and so applies to its window cue as well.
    QCOMPARE(resolveMarkerFormat(QStringLiteral("@title:window"), setup), Lyuit::FormatTerm);
    QCOMPARE(resolveMarkerFormat(QStringLiteral("@info:tooltip"), Lyuit::setupForDomain("lytest-setup-other")),
             Lyuit::FormatRich);
}

void tst_LyuitSetup::terminalPatternKept()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-note");
    setup.setTagPattern(QStringLiteral("note"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "NB %1"));
    QCOMPARE(render("lytest-setup-note", QStringLiteral("<note>x</note>"), Lyuit::FormatPlain), QStringLiteral("NB x"));
    // Plain and terminal patterns are stored separately: replacing the plain one leaves the
    // built-in "Note:" label in terminal text.
    QCOMPARE(render("lytest-setup-note", QStringLiteral("<note>x</note>"), Lyuit::FormatTerm),
             QStringLiteral("Note: x"));
}

void tst_LyuitSetup::newlinesLastCallDecides()
{
    LyuitSetup &setup = Lyuit::setupForDomain("lytest-setup-newlines");
    // The last argument is the number of newlines before the element. It belongs to the tag and
    // not to one format, so the 1 given with the rich pattern below replaces this 3 for plain text
    // too.
    setup.setTagPattern(QStringLiteral("block"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "%1"), nullptr, 3);
    setup.setTagPattern(QStringLiteral("block"), {}, Lyuit::FormatRich, lyi18nd("lytest", "%1"), nullptr, 1);
    QCOMPARE(render("lytest-setup-newlines", QStringLiteral("a<block>b</block>"), Lyuit::FormatPlain),
             QStringLiteral("a\nb"));
    // Existing tags too: the paragraph now needs only one newline.
    setup.setTagPattern(QStringLiteral("para"), {}, Lyuit::FormatPlain, lyi18nd("lytest", "%1"), nullptr, 1);
    QCOMPARE(render("lytest-setup-newlines", QStringLiteral("a<para>b</para>"), Lyuit::FormatPlain),
             QStringLiteral("a\nb"));
}

void tst_LyuitSetup::changesWhileRendering()
{
    // Regression: the setters replaced patterns, tag definitions and registry entries
    // that a rendering on another thread was reading (heap-use-after-free).
    const QByteArray domain = QByteArrayLiteral("lytest-setup-threads");
    LyuitSetup &setup = Lyuit::setupForDomain(domain);
    const LyLocalizedString square = lyi18nd("lytest", "[%1]");
    const LyLocalizedString curly = lyi18nd("lytest", "{%1}");
    // Both formats get a pattern before the threads start, so even the first rendering finds kbd
    // defined. They are set by two separate calls, which does no harm to the check because either
    // pattern is valid in either format.
    for (const Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatTerm})
        setup.setTagPattern(QStringLiteral("kbd"), {}, format, square);

    // Every rendering sees one state of the setup: either pattern, either class (a
    // structuring kbd inside emphasis keeps only its content), either marker format.
    const QStringList valid{QStringLiteral("[x] *[y]*"), QStringLiteral("{x} *{y}*"), QStringLiteral("[x] *y*"),
                            QStringLiteral("{x} *y*")};
    const QString structuringWarning = QStringLiteral(
        "Structuring tag ('kbd') cannot be subtag of phrase tag ('emphasis') in message "
        "{<__lyuit_internal_top__><kbd>x</kbd> <emphasis><kbd>y</kbd></emphasis></__lyuit_...}.");
    // The marker makes toString() look its format up in the setup, so the renderings also read
    // what setFormatForMarker() changes.
    const LyLocalizedString message =
        lyxi18ndc(domain.constData(), "@info:status", "<kbd>x</kbd> <emphasis><kbd>y</kbd></emphasis>");

    // Created before the threads, so it also holds the warnings logged while they run.
    const LogCapture log;
    std::atomic<bool> changing{true};
    constexpr int renderers = 3;
    // Each thread appends to a list of its own, and the vector is not resized while they run, so
    // no lock is needed.
    std::vector<QStringList> wrong(renderers);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < renderers; ++t) {
        // The index is captured by value because the loop changes it while the thread runs. The
        // other variables are captured by reference and must outlive the thread, hence the waits
        // below.
        threads.emplace_back(QThread::create([&, t] {
            // Bounded, and at least a few renderings after the changes stopped.
            for (int i = 0; i < 3000 && (changing || i < 10); ++i) {
                const QString answer = message.toString();
                if (!valid.contains(answer))
                    wrong[t].append(answer);
            }
        }));
    }
    threads.emplace_back(QThread::create([&] {
        for (int i = 0; i < 300; ++i) {
            for (const Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatTerm})
                setup.setTagPattern(QStringLiteral("kbd"), {}, format, i % 2 ? curly : square);
            // The different divisors take pattern and class out of step, so four rounds cover
            // every pair: 0 is square and structuring, 1 curly and phrase, 2 square and phrase, 3
            // curly and structuring.
            setup.setTagClass(QStringLiteral("kbd"), i % 3 ? Lyuit::PhraseClass : Lyuit::StructuringClass);
            setup.setFormatForMarker(QStringLiteral("@info:status"), i % 2 ? Lyuit::FormatTerm : Lyuit::FormatPlain);
            // New setups grow the registry the renderings look their domain up in.
            Lyuit::setupForDomain(QByteArrayLiteral("lytest-setup-threads-") + QByteArray::number(i));
        }
        // Lets the rendering loops end before their 3000 rounds, once they have done at least ten.
        changing = false;
    }));
    for (const auto &thread : threads)
        thread->start();
    // The lists and the log are read only after all threads have ended; a thread that takes longer
    // than a minute fails the test.
    for (const auto &thread : threads)
        QVERIFY(thread->wait(60000));

    for (const QStringList &answers : wrong)
        QCOMPARE(answers, QStringList());
    // How many warnings there are depends on timing, so the number is not checked, only that each
    // has the one permitted text.
    const QStringList warnings = log.texts();
    for (const QString &warning : warnings)
        QCOMPARE(warning, structuringWarning);
}

QTEST_GUILESS_MAIN(tst_LyuitSetup)
#include "tst_lyuitsetup.moc"
