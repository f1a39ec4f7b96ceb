/*
 * Checks how a message becomes a QString: lookup by domain, context and count, the walk along the
 * language list, the fall back to the source text, and the insertion of arguments and nested
 * messages. Domain and languages are process-wide settings, so init() puts both back before each
 * test function and each data row, and a test may change them freely. Data functions only build
 * messages; the lookup happens in toString(), under the settings in force at that moment. Tests
 * that expect warnings, or their absence, start a LogCapture before converting and compare the
 * texts it collected.
 */
#include "lylocalizedstring.h"

#include "lytestutil.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>

#include <atomic>
#include <QTest>

namespace
{
const char domain[] = "lytest";
const QStringList de{QStringLiteral("de")};
}

class tst_LyMessageResolution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void translate_data();
    void translate();
    void emptyMessage();
    void textWarnings_data();
    void textWarnings();
    void missingDomain();
    void domainOverride();
    void scriptFence();
    void nestedMessages();
    void argumentEscaping();
    void languageWalk();
    void emptyLanguageList();
    void concurrentConversions();
};

void tst_LyMessageResolution::initTestCase()
{
    // Numbers are written in the default locale, so a fixed one keeps results such as "5 Dateien"
    // independent of the machine's settings.
    QLocale::setDefault(QLocale::c());
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYTEST_LOCALE_DIR));
    // These tests run without a scripting engine, whatever is installed on the machine.
    QCoreApplication::setLibraryPaths(QStringList());
}

void tst_LyMessageResolution::init()
{
    // Qt Test calls a _data function before the first init() of its rows. The rows of
    // translate_data() are therefore built before any application domain is set, and still
    // translate because the domain is resolved at conversion.
    LyLocalizedString::setApplicationDomain(domain);
    LyLocalizedString::setLanguages(de);
}

void tst_LyMessageResolution::translate_data()
{
    QTest::addColumn<LyLocalizedString>("message");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("expected");

    const QStringList fr{QStringLiteral("fr")};
    // Kept without a count and reused: each subs() below yields a separate message, so one row's
    // number does not reach the next.
    const LyLocalizedString files = lyi18np("%1 file", "%1 files");
    // translated
    QTest::newRow("plain") << lyi18n("Hello") << de << QStringLiteral("Hallo");
    QTest::newRow("context") << lyi18nc("greeting", "Hello") << de << QStringLiteral("Servus");
    // The context is part of the lookup key. An unknown context gives the source text, not the
    // "Hallo" that the same text has without a context.
    QTest::newRow("context unknown") << lyi18nc("other", "Hello") << de << QStringLiteral("Hello");
    QTest::newRow("plural one") << files.subs(1) << de << QStringLiteral("1 Datei");
    QTest::newRow("plural many") << files.subs(5) << de << QStringLiteral("5 Dateien");
    // The catalog's own plural rule decides: 0 takes the plural form in German, but the singular
    // form in French in the next row.
    QTest::newRow("plural zero de") << files.subs(0) << de << QStringLiteral("0 Dateien");
    QTest::newRow("plural zero fr") << files.subs(0) << fr << QStringLiteral("0 fichier");
    QTest::newRow("context plural") << lyi18ncp("status", "%1 item", "%1 items").subs(2) << de
                                    << QStringLiteral("2 Einträge");
    // The order of the subs() calls numbers the arguments: A is %1 and B is %2. The translation
    // names %2 first, so B comes out before A.
    QTest::newRow("reordered placeholders")
        << lyi18n("Reordered %1 and %2").subs(QStringLiteral("A")).subs(QStringLiteral("B")) << de
        << QStringLiteral("Umgestellt B und A");
    QTest::newRow("other language") << lyi18n("Hello") << fr << QStringLiteral("Bonjour");
    // untranslated: the source rule applies
    QTest::newRow("untranslated plural one") << lyi18np("%1 cat", "%1 cats").subs(1) << de
                                             << QStringLiteral("1 cat");
    // The source rule uses the singular for exactly 1, so 0 gives "0 cats".
    QTest::newRow("untranslated plural zero") << lyi18np("%1 cat", "%1 cats").subs(0) << de
                                              << QStringLiteral("0 cats");
    QTest::newRow("untranslated plural two") << lyi18np("%1 cat", "%1 cats").subs(2) << de
                                             << QStringLiteral("2 cats");
    // A language without a catalog is no error: the source text comes back, and translate() also
    // checks that nothing is logged.
    QTest::newRow("language without catalog") << lyi18n("Hello") << QStringList{QStringLiteral("xx")}
                                              << QStringLiteral("Hello");
    // the walk
    QTest::newRow("source language first stops the walk")
        << lyi18n("Hello") << QStringList{QStringLiteral("en_US"), QStringLiteral("de")} << QStringLiteral("Hello");
    QTest::newRow("de_DE falls through to de")
        << lyi18n("Hello") << QStringList{QStringLiteral("de_DE"), QStringLiteral("de")} << QStringLiteral("Hallo");
    // The walk is decided per message, not per catalog: fr does have a catalog, as "Bonjour"
    // shows, yet a text it lacks is still looked up in de.
    QTest::newRow("fr lacks it, de has it")
        << lyi18n("Only German") << QStringList{QStringLiteral("fr"), QStringLiteral("de")}
        << QStringLiteral("Nur Deutsch");
    // The process-wide list is de here, so "Bonjour" can only come from the message's own list.
    QTest::newRow("message languages override") << lyi18n("Hello").withLanguages(fr) << de
                                                << QStringLiteral("Bonjour");
}

void tst_LyMessageResolution::translate()
{
    QFETCH(LyLocalizedString, message);
    QFETCH(QStringList, languages);
    QFETCH(QString, expected);

    // Replaces the list set by init(), and has to come before toString(), which reads it.
    LyLocalizedString::setLanguages(languages);
    LogCapture log;
    QCOMPARE(message.toString(), expected);
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList());
}

void tst_LyMessageResolution::emptyMessage()
{
    LogCapture log;
    // A null singular text makes the whole message empty, even with a plural text and a count
    // supplied.
    const QString result = lyi18np(nullptr, "plural").subs(3).toString();
    // Tests for null rather than empty, so a result of "" would fail.
    QVERIFY(result.isNull());
    QVERIFY(LyLocalizedString().toString().isNull());
    QVERIFY(lyi18n("").toString().isNull());
    // One warning for each of the three conversions: null text, default-constructed message and
    // empty text.
    QCOMPARE(log.texts(LyTest::coreCategory),
             QStringList(3, QStringLiteral("Trying to convert empty LyLocalizedString to QString.")));
}

void tst_LyMessageResolution::textWarnings_data()
{
    QTest::addColumn<LyLocalizedString>("message");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    // Without a count the plural form is chosen, and %1 stays in the result because no argument
    // can replace it.
    QTest::newRow("plural without number")
        << lyi18np("%1 file", "%1 files") << QStringLiteral("%1 Dateien")
        << QStringList{QStringLiteral("Plural argument to message \"%1 file\" not supplied before conversion.")};
    // The warning quotes the first 20 characters, "a rather long singul", followed by three dots.
    // The text has no translation, so the result is the plural source text.
    QTest::newRow("long text is shortened")
        << lyi18np("a rather long singular text %1", "plural %1") << QStringLiteral("plural %1")
        << QStringList{QStringLiteral(
               "Plural argument to message \"a rather long singul...\" not supplied before conversion.")};
    // An empty context is not the same as none: the result is the source text, not "Hallo".
    QTest::newRow("empty context")
        << lyi18nc("", "Hello") << QStringLiteral("Hello")
        << QStringList{QStringLiteral("LyLocalizedString: Using \"\" as context, fix the code.")};
    // The count 2 selects the plural text, which is empty here, so the result is empty too.
    QTest::newRow("empty plural") << lyi18np("Unknown", "").subs(2) << QStringLiteral("")
                                  << QStringList{QStringLiteral(
                                         "LyLocalizedString: Using \"\" as plural text, fix the code.")};
}

void tst_LyMessageResolution::textWarnings()
{
    QFETCH(LyLocalizedString, message);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);

    // The messages were built in the data function, before this capture began, so the expected
    // warnings have to come from toString() itself.
    LogCapture log;
    QCOMPARE(message.toString(), expected);
    QCOMPARE(log.texts(LyTest::coreCategory), warnings);
}

void tst_LyMessageResolution::missingDomain()
{
    // A null domain counts as unset. Lookup is then impossible, and the source rule picks the
    // form: 1 gives "1 file", 4 gives "4 files".
    LyLocalizedString::setApplicationDomain(QByteArray());
    LogCapture log;
    QCOMPARE(lyi18ncp("ctx", "%1 file", "%1 files").subs(1).toString(), QStringLiteral("1 file"));
    QCOMPARE(lyi18np("%1 file", "%1 files").subs(4).toString(), QStringLiteral("4 files"));
    const QStringList warnings = log.texts(LyTest::coreCategory);
    QCOMPARE(warnings.size(), 2);
    // The quoted message texts contain a literal %1, which arg() would take for a placeholder. The
    // pattern therefore writes %2 there and inserts "%1" as a value; the two-argument arg()
    // replaces both in one pass, so the inserted "%1" is not replaced again.
    QCOMPARE(warnings.first(),
             QStringLiteral("LyLocalizedString: Domain is not set for this string, translation will not work. "
                            "Please see %1 msgid: \"%2 file\" msgid_plural: \"%2 files\" msgctxt: \"ctx\"")
                 .arg(QStringLiteral(LYI18N_PROGRAMMING_GUIDE), QStringLiteral("%1")));
    QVERIFY(warnings.last().endsWith(QStringLiteral("msgctxt: \"\"")));

    // The empty domain counts as unset too.
    LyLocalizedString::setApplicationDomain(QByteArrayLiteral(""));
    // Drops the two earlier warnings so that the count below covers only the next conversion.
    log.clear();
    QCOMPARE(lyi18n("Hello").toString(), QStringLiteral("Hello"));
    QCOMPARE(log.texts(LyTest::coreCategory).size(), 1);
}

void tst_LyMessageResolution::domainOverride()
{
    // With an application domain that translates nothing, "Hallo" can only come from the message's
    // own domain.
    LyLocalizedString::setApplicationDomain(QByteArray("unknown-domain"));
    const LyLocalizedString own = lyi18nd(domain, "Hello");
    QCOMPARE(own.toString(), QStringLiteral("Hallo"));
    // A null domain pointer means "the application domain", even on a message with its own.
    QCOMPARE(own.toString(static_cast<const char *>(nullptr)), QStringLiteral("Hello"));
    LyLocalizedString::setApplicationDomain(domain);
    // The reverse case: the message's own domain finds nothing, so "Hallo" shows that the null
    // pointer selected the application domain. The cast picks the overload that takes a domain.
    QCOMPARE(lyi18nd("unknown-domain", "Hello").toString(static_cast<const char *>(nullptr)), QStringLiteral("Hallo"));
    QCOMPARE(lyi18nd("unknown-domain", "Hello").toString(domain), QStringLiteral("Hallo"));
    // An empty list given to toString means the process-wide list, not the message's own.
    QCOMPARE(lyi18n("Hello").withLanguages({QStringLiteral("fr")}).toString(QStringList()), QStringLiteral("Hallo"));
}

void tst_LyMessageResolution::scriptFence()
{
    LogCapture log;
    // Nothing before the fence: discarded, source text.
    QCOMPARE(lyi18n("Scripted only").subs(1).toString(), QStringLiteral("Scripted only"));
    // The warning quotes the whole catalog entry. It starts with the fence "|/|", so there is no
    // ordinary translation to fall back on and the source text is used.
    QCOMPARE(log.texts(LyTest::coreCategory),
             QStringList{QStringLiteral(
                 "Scripted message \"|/|$[form ^1]\" without ordinary translation, discarded.")});
    log.clear();
    // Without a scripting engine the ordinary part stands.
    QCOMPARE(lyi18n("With script").subs(1).toString(), QStringLiteral("Gewöhnlich"));
}

void tst_LyMessageResolution::nestedMessages()
{
    const LyLocalizedString ab = lyi18n("ab");
    const LyLocalizedString outer = lyi18n("[%1]");
    // The width counts characters of the translated text: "ab" has 2, so width 6 adds 4 fill
    // characters, in front for a positive width and behind for a negative one.
    QCOMPARE(outer.subs(ab, 6, QLatin1Char('*')).toString(), QStringLiteral("[****ab]"));
    QCOMPARE(outer.subs(ab, -6, QLatin1Char('*')).toString(), QStringLiteral("[ab****]"));
    // The nested message is translated in the outer conversion's languages, also when
    // it carries its own override, and in its own domain.
    QCOMPARE(outer.subs(lyi18n("Hello").withLanguages({QStringLiteral("fr")})).toString(), QStringLiteral("[Hallo]"));
    // The list passed to toString() reaches the nested message as well, although neither message
    // carries one.
    QCOMPARE(outer.subs(lyi18n("Hello")).toString({QStringLiteral("fr")}), QStringLiteral("[Bonjour]"));
    // The nested message is looked up in "other", not in the outer domain, which would have given
    // "[Hallo]".
    QCOMPARE(outer.subs(lyi18nd("other", "Hello")).toString(), QStringLiteral("[Hello]"));
    // The first number, 3, selects the plural form. The second argument has no %2 to fill, so
    // neither its text nor its own count of 1 shows up.
    QCOMPARE(lyi18np("%1 file", "%1 files").subs(3).subs(lyi18np("%1 file", "%1 files").subs(1)).toString(),
             QStringLiteral("3 Dateien"));
}

// Whether an argument is escaped depends on the message that receives it. In the plain-in-markup
// case the innermost "[%1]" takes the text unchanged, its result is escaped once on entering
// "(%1)", and the outer plain message adds no second escaping, so "<" ends up as "&lt;" and not
// "&amp;lt;".
void tst_LyMessageResolution::argumentEscaping()
{
    const QString bold = QStringLiteral("<b>x</b> & 'y' \"z\"");
    // A plain message inserts the argument unchanged.
    QCOMPARE(lyi18n("[%1]").subs(bold).toString(), QStringLiteral("[<b>x</b> & 'y' \"z\"]"));
    // A markup-aware message nested in a plain one comes back unrendered, with its own
    // plain arguments escaped so that they can never be read as markup.
    QCOMPARE(lyi18n("[%1]").subs(lyxi18n("<b>%1</b>").subs(bold)).toString(),
             QStringLiteral("[<b>&lt;b&gt;x&lt;/b&gt; &amp; &apos;y&apos; &quot;z&quot;</b>]"));
    // A plain message nested in a markup-aware one is escaped as well.
    QCOMPARE(lyi18n("{%1}").subs(lyxi18n("(%1)").subs(lyi18n("[%1]").subs(bold))).toString(),
             QStringLiteral("{([&lt;b&gt;x&lt;/b&gt; &amp; &apos;y&apos; &quot;z&quot;])}"));
    // A markup-aware message nested in a markup-aware one is inserted raw.
    QCOMPARE(lyi18n("{%1}").subs(lyxi18n("(%1)").subs(lyxi18n("<b>x</b>"))).toString(),
             QStringLiteral("{(<b>x</b>)}"));
}

void tst_LyMessageResolution::languageWalk()
{
    // Alternating languages of one domain: each answer comes from its own catalog
    // (the runtime caches translations per messages locale, not per language).
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lyi18n("Hello").toString({QStringLiteral("fr")}), QStringLiteral("Bonjour"));
        QCOMPARE(lyi18n("Hello").toString(de), QStringLiteral("Hallo"));
        // Zero needs a different plural form in each language, so this also catches a plural rule
        // left over from the language used just before.
        QCOMPARE(lyi18np("%1 file", "%1 files").subs(0).toString({QStringLiteral("fr")}),
                 QStringLiteral("0 fichier"));
        QCOMPARE(lyi18np("%1 file", "%1 files").subs(0).toString(de), QStringLiteral("0 Dateien"));
    }
}

void tst_LyMessageResolution::emptyLanguageList()
{
    // With no languages at all there is nothing to walk, and the source text is the result.
    LyLocalizedString::setLanguages(QStringList());
    QCOMPARE(lyi18n("Hello").toString(), QStringLiteral("Hello"));
    // The list is kept as given, even for a name that is no real locale; such a name merely finds
    // no translation.
    LyLocalizedString::setLanguages({QStringLiteral("no_SUCH@thing")});
    QCOMPARE(LyLocalizedString::languages(), QStringList{QStringLiteral("no_SUCH@thing")});
    QCOMPARE(lyi18n("Hello").toString(), QStringLiteral("Hello"));
}

void tst_LyMessageResolution::concurrentConversions()
{
    // Conversions in different languages from several threads at once: each must see
    // its own catalog, whatever LANGUAGE another lookup has just switched to.
    std::atomic<int> wrong{0};
    QList<QThread *> threads;
    // Threads 0 and 2 convert to German, 1 and 3 to French, so both languages are in use at the
    // same time.
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it, while wrong is shared by
        // reference and therefore atomic.
        threads << QThread::create([t, &wrong]() {
            const QStringList languages{t % 2 ? QStringLiteral("fr") : QStringLiteral("de")};
            const QString expected = t % 2 ? QStringLiteral("3 fichiers") : QStringLiteral("3 Dateien");
            for (int i = 0; i < 300; ++i) {
                // The languages are passed to each call, so the threads do not depend on the
                // process-wide list. Workers only count mismatches; the verdict is left to the
                // main thread.
                if (lyi18np("%1 file", "%1 files").subs(3).toString(languages) != expected)
                    ++wrong;
            }
        });
        threads.last()->start();
    }
    for (QThread *thread : std::as_const(threads)) {
        // The time limit turns a deadlock into a test failure instead of an endless wait.
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    // Read after every thread has been joined, so no increment can still be on its way.
    QCOMPARE(wrong.load(), 0);
}

QTEST_GUILESS_MAIN(tst_LyMessageResolution)
#include "tst_lymessageresolution.moc"
