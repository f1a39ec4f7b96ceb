#include "lycatalog.h"

#include "lytestutil.h"

#include <QDir>
#include <QTest>
#include <QThread>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

// No QCoreApplication on purpose: the catalog then warns at every bind, which is how
// these tests see when it binds. setlocale() is called by hand instead, because the
// gettext runtime ignores LANGUAGE under the "C" messages locale.

namespace
{
const QByteArray domain("lycat");
const QString bindWarning =
    QStringLiteral("LyCatalog being used without a Q*Application instance. Some translations won't work");

QByteArray languageVariable()
{
    const char *value = std::getenv("LANGUAGE");
    return value ? QByteArray(value) : QByteArray();
}
}

class tst_LyCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void missingCatalogTouchesNothing();
    void firstCatalogSetsLanguage();
    void lookups_data();
    void lookups();
    void contextKeyLength();
    void bindsOncePerSwitch();
    void languageVariableRestored();
    void languageVariableLength_data();
    void languageVariableLength();
    void locating();
    void availableLanguages();
    void languageSwitchAfterAnotherDomain();
    void brokenCatalogs_data();
    void brokenCatalogs();
    void repeatedLookups();
    void repeatedLookupsFollowTheBinding();
    void runtimeChangesDropAnswers();
    void concurrentLookups();
};

void tst_LyCatalog::initTestCase()
{
    QVERIFY(std::setlocale(LC_ALL, ""));
    qunsetenv("LANGUAGE");
    LyCatalog::addDomainLocaleDir(domain, QStringLiteral(REGISTERED_DIR));
}

void tst_LyCatalog::missingCatalogTouchesNothing()
{
    // Runs first: no catalog with a location exists yet, so LANGUAGE stays unset.
    LogCapture log;
    const LyCatalog catalog("no-such-domain", QStringLiteral("de"));
    QVERIFY(catalog.translate("Hello").isNull());
    QVERIFY(catalog.translate("ctx", "Hello").isNull());
    QVERIFY(catalog.translate("%1 file", "%1 files", 2).isNull());
    QVERIFY(catalog.translate("ctx", "%1 file", "%1 files", 1).isNull());
    QVERIFY(!qEnvironmentVariableIsSet("LANGUAGE"));
    QVERIFY(log.entries().isEmpty());
}

void tst_LyCatalog::firstCatalogSetsLanguage()
{
    const LyCatalog catalog(domain, QStringLiteral("de"));
    QVERIFY(qEnvironmentVariableIsSet("LANGUAGE"));
    QCOMPARE(languageVariable(), QByteArray(""));
}

void tst_LyCatalog::lookups_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("msgid");
    QTest::addColumn<QByteArray>("plural");
    QTest::addColumn<qulonglong>("n");
    QTest::addColumn<QString>("expected");

    const QString de = QStringLiteral("de"), fr = QStringLiteral("fr");
    const QByteArray none;
    QTest::newRow("plain") << de << none << QByteArray("Hello") << none << 0ULL << QStringLiteral("Hallo");
    QTest::newRow("plain missing") << de << none << QByteArray("Bye") << none << 0ULL << QString();
    QTest::newRow("context") << de << QByteArray("menu") << QByteArray("File") << none << 0ULL
                             << QStringLiteral("Datei");
    QTest::newRow("context wrong") << de << QByteArray("edit") << QByteArray("File") << none << 0ULL << QString();
    QTest::newRow("no context given for a context entry")
        << de << none << QByteArray("File") << none << 0ULL << QString();
    QTest::newRow("plural 1") << de << none << QByteArray("%1 file") << QByteArray("%1 files") << 1ULL
                              << QStringLiteral("%1 Datei");
    QTest::newRow("plural 0") << de << none << QByteArray("%1 file") << QByteArray("%1 files") << 0ULL
                              << QStringLiteral("%1 Dateien");
    QTest::newRow("plural 0 fr") << fr << none << QByteArray("%1 file") << QByteArray("%1 files") << 0ULL
                                 << QStringLiteral("%1 fichier");
    QTest::newRow("plural 64-bit n") << de << none << QByteArray("%1 file") << QByteArray("%1 files")
                                     << 0x100000001ULL << QStringLiteral("%1 Dateien");
    QTest::newRow("plural missing n=1") << de << none << QByteArray("%1 cat") << QByteArray("%1 cats") << 1ULL
                                        << QString();
    QTest::newRow("plural missing n=2") << de << none << QByteArray("%1 cat") << QByteArray("%1 cats") << 2ULL
                                        << QString();
    QTest::newRow("context plural") << de << QByteArray("status") << QByteArray("%1 item")
                                    << QByteArray("%1 items") << 5ULL << QStringLiteral("%1 Einträge");
    QTest::newRow("context plural missing") << de << QByteArray("menu") << QByteArray("%1 item")
                                            << QByteArray("%1 items") << 1ULL << QString();
    QTest::newRow("empty msgid") << de << none << QByteArray("") << none << 0ULL << QString();
}

void tst_LyCatalog::lookups()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, msgid);
    QFETCH(QByteArray, plural);
    QFETCH(qulonglong, n);
    QFETCH(QString, expected);

    const LyCatalog catalog(domain, language);
    QString result;
    if (context.isNull())
        result = plural.isNull() ? catalog.translate(msgid) : catalog.translate(msgid, plural, n);
    else
        result = plural.isNull() ? catalog.translate(context, msgid) : catalog.translate(context, msgid, plural, n);
    QCOMPARE(result, expected);
    QCOMPARE(result.isNull(), expected.isNull());
}

void tst_LyCatalog::contextKeyLength()
{
    // 1018 + 1 + 4 + 1 bytes fill the fixed key buffer exactly; one more goes to the heap.
    const LyCatalog catalog(domain, QStringLiteral("de"));
    QCOMPARE(catalog.translate(QByteArray(1018, 'c'), "fits"), QStringLiteral("passt"));
    QCOMPARE(catalog.translate(QByteArray(1019, 'c'), "fits"), QStringLiteral("passt auch"));
    QCOMPARE(catalog.translate(QByteArray(1019, 'c'), "fits", "fit", 1), QStringLiteral("passt auch"));
    QVERIFY(catalog.translate(QByteArray(5000, 'c'), "fits").isNull());
}

void tst_LyCatalog::bindsOncePerSwitch()
{
    const LyCatalog de(domain, QStringLiteral("de"));
    const LyCatalog fr(domain, QStringLiteral("fr"));
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
        QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
    }
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList(6, bindWarning));

    log.clear();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList());

    // Constructing a catalog that has a file makes the next lookup bind again.
    const LyCatalog another(domain, QStringLiteral("fr"));
    QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList{bindWarning});
}

// A catalog whose language was bound last by another domain binds nothing again; it
// must still answer in its own language, not in the one its domain was bound to last.
// Runs after the registration of lysys's directory in locating().
void tst_LyCatalog::languageSwitchAfterAnotherDomain()
{
    const LyCatalog de(domain, QStringLiteral("de"));
    const LyCatalog fr(domain, QStringLiteral("fr"));
    const LyCatalog otherDomainDe("lysys", QStringLiteral("de"));
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(otherDomainDe.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(de.translate("menu", "File"), QStringLiteral("Datei"));
}

void tst_LyCatalog::languageVariableRestored()
{
    qputenv("LANGUAGE", "pt:es");
    const LyCatalog de(domain, QStringLiteral("de"));
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(languageVariable(), QByteArray("pt:es"));
    qputenv("LANGUAGE", "fr");
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(languageVariable(), QByteArray("fr"));
    qunsetenv("LANGUAGE");
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(languageVariable(), QByteArray(""));
}

void tst_LyCatalog::languageVariableLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("truncated");
    QTest::newRow("54 bytes fit") << 54 << false;
    QTest::newRow("55 bytes are cut") << 55 << true;
    QTest::newRow("200 bytes are cut") << 200 << true;
}

void tst_LyCatalog::languageVariableLength()
{
    QFETCH(int, length);
    QFETCH(bool, truncated);

    const QByteArray value(length, 'x');
    qputenv("LANGUAGE", value);
    const LyCatalog de(domain, QStringLiteral("de"));
    LogCapture log;
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(languageVariable(), value.left(54));
    QStringList expected;
    if (truncated) {
        expected << QStringLiteral("The value of the LANGUAGE environment variable: \"%1\" ( size: %2 ),\n was longer than "
                                   "(and consequently truncated to) the max. length of: 54")
                        .arg(QString::fromLatin1(value))
                        .arg(length);
    }
    QStringList warnings = log.texts(LyTest::coreCategory);
    warnings.removeAll(bindWarning);
    QCOMPARE(warnings, expected);
    qunsetenv("LANGUAGE");
}

void tst_LyCatalog::locating()
{
    const QString registered = QStringLiteral(REGISTERED_DIR);
    const QString system = QStringLiteral(SYSTEM_DIR);

    // Found in the system's locale directories without any registration.
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("it")),
             system + QStringLiteral("/locale/it/LC_MESSAGES/lysys.mo"));
    QVERIFY(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("de")).isEmpty());
    QCOMPARE(LyCatalog(QByteArray("lysys"), QStringLiteral("it")).translate("Hello"), QStringLiteral("Ciao"));

    // The registered directory wins where it has the file, and is skipped where not.
    LyCatalog::addDomainLocaleDir("lysys", registered);
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("fr")),
             registered + QStringLiteral("/fr/LC_MESSAGES/lysys.mo"));
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("it")),
             system + QStringLiteral("/locale/it/LC_MESSAGES/lysys.mo"));
    QCOMPARE(LyCatalog(QByteArray("lysys"), QStringLiteral("fr")).translate("Hello"), QStringLiteral("Bonjour"));

    // A directory that does not exist falls through as well.
    LyCatalog::addDomainLocaleDir("lysys", QStringLiteral("/nonexistent/locale"));
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("fr")),
             system + QStringLiteral("/locale/fr/LC_MESSAGES/lysys.mo"));
    QCOMPARE(LyCatalog(QByteArray("lysys"), QStringLiteral("fr")).translate("Hello"),
             QStringLiteral("Salut (système)"));
}

void tst_LyCatalog::availableLanguages()
{
    LyCatalog::addDomainLocaleDir("lysys", QStringLiteral(REGISTERED_DIR));
    const QSet<QString> expected{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it")};
    QCOMPARE(LyCatalog::availableCatalogLanguages("lysys"), expected);
    QCOMPARE(LyCatalog::availableCatalogLanguages("no-such-domain"), QSet<QString>());
}

void tst_LyCatalog::brokenCatalogs_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("not a catalog") << QStringLiteral("xx");
    QTest::newRow("truncated catalog") << QStringLiteral("yy");
    QTest::newRow("empty file") << QStringLiteral("zz");
}

void tst_LyCatalog::brokenCatalogs()
{
    QFETCH(QString, language);
    LyCatalog::addDomainLocaleDir("lybroken", QStringLiteral(BROKEN_DIR));
    QVERIFY(!LyCatalog::catalogLocaleDir("lybroken", language).isEmpty());
    const LyCatalog catalog("lybroken", language);
    QVERIFY(catalog.translate("Hello").isNull());
    QVERIFY(catalog.translate("menu", "File").isNull());
    QVERIFY(catalog.translate("%1 file", "%1 files", 3).isNull());
    QVERIFY(catalog.translate("status", "%1 item", "%1 items", 1).isNull());
}

void tst_LyCatalog::repeatedLookups()
{
    const LyCatalog fr(domain, QStringLiteral("fr"));
    // Twice each: the second round is answered from what the first one was told,
    // numbers past the remembered range included.
    const QList<QPair<qulonglong, QString>> plurals{{0, QStringLiteral("%1 fichier")},
                                                    {1, QStringLiteral("%1 fichier")},
                                                    {2, QStringLiteral("%1 fichiers")},
                                                    {127, QStringLiteral("%1 fichiers")},
                                                    {128, QStringLiteral("%1 fichiers")},
                                                    {1ULL << 40, QStringLiteral("%1 fichiers")}};
    for (int round = 0; round < 2; ++round) {
        for (const auto &[n, expected] : plurals)
            QCOMPARE(fr.translate("%1 file", "%1 files", n), expected);
        QVERIFY(fr.translate("%1 cat", "%1 cats", 1).isNull());
        QVERIFY(fr.translate("Bye").isNull());
        QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
        // A plain and a context lookup of the same identifier are different questions.
        QVERIFY(fr.translate("", "Hello").isNull());
    }

    // The remembered key must not point into the caller's bytes: raw data that is
    // rewritten afterwards would otherwise answer for the text it held before.
    const LyCatalog de(domain, QStringLiteral("de"));
    char buffer[] = "Hello";
    QCOMPARE(de.translate(QByteArray::fromRawData(buffer, 5)), QStringLiteral("Hallo"));
    std::memcpy(buffer, "Hallx", 5);
    QVERIFY(de.translate(QByteArray::fromRawData(buffer, 5)).isNull());
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));

    // A repeated lookup leaves LANGUAGE alone, even a value a lookup would cut.
    const QByteArray longValue(60, 'x');
    qputenv("LANGUAGE", longValue);
    LogCapture log;
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(languageVariable(), longValue);
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList());
    qunsetenv("LANGUAGE");
}

void tst_LyCatalog::repeatedLookupsFollowTheBinding()
{
    // Two catalogs of one domain and language in different directories: the runtime
    // binds the domain to one directory at a time, and a lookup that does not bind is
    // answered from whichever file is bound. Remembered answers must not hide that.
    LyCatalog::addDomainLocaleDir("lysys", QStringLiteral(REGISTERED_DIR));
    const LyCatalog registered(QByteArray("lysys"), QStringLiteral("fr"));
    LyCatalog::addDomainLocaleDir("lysys", QStringLiteral("/nonexistent/locale"));
    const LyCatalog system(QByteArray("lysys"), QStringLiteral("fr"));

    QCOMPARE(registered.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(registered.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(system.translate("Hello"), QStringLiteral("Salut (système)"));
    // Same language bound last: no bind, the system file answers.
    QCOMPARE(registered.translate("Hello"), QStringLiteral("Salut (système)"));
    QCOMPARE(system.translate("Hello"), QStringLiteral("Salut (système)"));

    // A construction makes the next lookup bind its own file again.
    const LyCatalog other(domain, QStringLiteral("de"));
    LogCapture log;
    QCOMPARE(registered.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList{bindWarning});
    QCOMPARE(system.translate("Hello"), QStringLiteral("Bonjour"));
}

void tst_LyCatalog::runtimeChangesDropAnswers()
{
    const LyCatalog de(domain, QStringLiteral("de"));
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(de.translate("menu", "File"), QStringLiteral("Datei"));

    // Under the "C" messages locale the runtime translates nothing.
    const QByteArray messagesLocale(std::setlocale(LC_MESSAGES, nullptr));
    QVERIFY(std::setlocale(LC_MESSAGES, "C"));
    QVERIFY(de.translate("Hello").isNull());
    QVERIFY(de.translate("menu", "File").isNull());
    QVERIFY(std::setlocale(LC_MESSAGES, messagesLocale.constData()));
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));

    // The domain bound elsewhere by someone else answers from there until a lookup binds.
    const QByteArray base(bindtextdomain(domain.constData(), nullptr));
    bindtextdomain(domain.constData(), "/nonexistent/locale");
    QVERIFY(de.translate("Hello").isNull());
    const LyCatalog other(domain, QStringLiteral("fr"));
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(QByteArray(bindtextdomain(domain.constData(), nullptr)), base);
}

void tst_LyCatalog::concurrentLookups()
{
    // Threads alternating between two languages of one domain: every answer stays the
    // one of its own catalog, whether remembered or asked.
    const LyCatalog de(domain, QStringLiteral("de"));
    const LyCatalog fr(domain, QStringLiteral("fr"));
    QAtomicInt wrong;
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const bool german = (i + t) % 2 == 0;
                const QString hello = (german ? de : fr).translate("Hello");
                const QString files = (german ? de : fr).translate("%1 file", "%1 files", qulonglong(i % 200));
                const bool plural = german ? i % 200 != 1 : i % 200 > 1;
                const QString expectedFiles = german
                    ? (plural ? QStringLiteral("%1 Dateien") : QStringLiteral("%1 Datei"))
                    : (plural ? QStringLiteral("%1 fichiers") : QStringLiteral("%1 fichier"));
                if (hello != (german ? QStringLiteral("Hallo") : QStringLiteral("Bonjour")) || files != expectedFiles)
                    wrong.ref();
            }
        }));
    }
    {
        LogCapture quiet; // every switch binds, and warns without an application object
        for (QThread *thread : std::as_const(threads))
            thread->start();
        for (QThread *thread : std::as_const(threads))
            thread->wait();
    }
    qDeleteAll(threads);
    QCOMPARE(wrong.loadRelaxed(), 0);
}

QTEST_APPLESS_MAIN(tst_LyCatalog)
#include "tst_lycatalog.moc"
