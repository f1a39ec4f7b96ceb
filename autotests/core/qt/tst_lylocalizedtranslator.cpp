#include "lylocalizedstring.h"
#include "lylocalizedtranslator.h"

#include "lytestutil.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <memory>
#include <vector>

namespace
{
const QString domain = QStringLiteral("lyqttest");
const QString monitored = QStringLiteral("MonitoredDialog");
}

// tr() takes its context from the class name; this one is monitored.
class MonitoredDialog : public QObject
{
    Q_OBJECT
};

class tst_LyLocalizedTranslator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void translate_data();
    void translate();
    void trOfMonitoredClass();
    void contextChanges();
    void emptyDomain();
    void nullAndEmptyArguments();
    void otherContextsFromQtCatalog();
    void changesWhileTranslating();
    void noDeadlockWithQtsTranslators();

private:
    LyLocalizedTranslator *m_translator = nullptr;
};

void tst_LyLocalizedTranslator::initTestCase()
{
    LyLocalizedString::addDomainLocaleDir(domain.toUtf8(), QStringLiteral(LYTEST_LOCALE_DIR));
    LyLocalizedString::setLanguages({QStringLiteral("de")});
}

void tst_LyLocalizedTranslator::init()
{
    m_translator = new LyLocalizedTranslator(this);
    m_translator->setTranslationDomain(domain);
    m_translator->addContextToMonitor(monitored);
    // The bridge holds no Qt translation file, so it is empty and installTranslator()
    // answers false; it is installed all the same.
    QCoreApplication::installTranslator(m_translator);
}

void tst_LyLocalizedTranslator::cleanup()
{
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
}

void tst_LyLocalizedTranslator::translate_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("disambiguation"); // null: none given
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    const QByteArray none;
    const QByteArray ctx = monitored.toUtf8();
    // monitored context, from the catalog
    QTest::newRow("plain") << ctx << QByteArray("Open") << none << -1 << QStringLiteral("Öffnen");
    QTest::newRow("disambiguation is the gettext context")
        << ctx << QByteArray("Open") << QByteArray("menu") << -1 << QStringLiteral("Menü öffnen");
    QTest::newRow("empty disambiguation means none")
        << ctx << QByteArray("Open") << QByteArray("") << -1 << QStringLiteral("Öffnen");
    QTest::newRow("unknown disambiguation gives the source")
        << ctx << QByteArray("Open") << QByteArray("toolbar") << -1 << QStringLiteral("Open");
    QTest::newRow("untranslated gives the source") << ctx << QByteArray("Close") << none << -1
                                                   << QStringLiteral("Close");
    // n picks no plural form; Qt still fills in %n afterwards
    QTest::newRow("count 1 is singular") << ctx << QByteArray("%n item") << none << 1 << QStringLiteral("1 Element");
    QTest::newRow("count 5 is singular too") << ctx << QByteArray("%n item") << none << 5
                                             << QStringLiteral("5 Element");
    // other contexts are Qt's business
    QTest::newRow("unmonitored") << QByteArray("OtherDialog") << QByteArray("Open") << none << -1
                                 << QStringLiteral("Open");
    QTest::newRow("matching is case-sensitive") << QByteArray("monitoreddialog") << QByteArray("Open") << none << -1
                                                << QStringLiteral("Open");
    QTest::newRow("matching is exact") << QByteArray("MonitoredDialog ") << QByteArray("Open") << none << -1
                                       << QStringLiteral("Open");
}

void tst_LyLocalizedTranslator::translate()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, disambiguation);
    QFETCH(int, n);
    QFETCH(QString, expected);

    LogCapture log;
    QCOMPARE(QCoreApplication::translate(context.constData(), source.constData(),
                                         disambiguation.isNull() ? nullptr : disambiguation.constData(), n),
             expected);
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList());
}

void tst_LyLocalizedTranslator::trOfMonitoredClass()
{
    QCOMPARE(MonitoredDialog::tr("Open"), QStringLiteral("Öffnen"));
    QCOMPARE(MonitoredDialog::tr("Open", "menu"), QStringLiteral("Menü öffnen"));
    QCOMPARE(MonitoredDialog::tr("%n item", nullptr, 3), QStringLiteral("3 Element"));
}

void tst_LyLocalizedTranslator::contextChanges()
{
    const QString other = QStringLiteral("OtherDialog");
    m_translator->addContextToMonitor(other);
    m_translator->addContextToMonitor(other);
    QCOMPARE(QCoreApplication::translate("OtherDialog", "Open"), QStringLiteral("Öffnen"));

    // Added twice, kept once: one removal ends the monitoring.
    m_translator->removeContextToMonitor(other);
    QCOMPARE(QCoreApplication::translate("OtherDialog", "Open"), QStringLiteral("Open"));
    QVERIFY(m_translator->translate("OtherDialog", "Open").isEmpty());

    m_translator->removeContextToMonitor(QStringLiteral("NeverAdded"));
    QCOMPARE(QCoreApplication::translate("MonitoredDialog", "Open"), QStringLiteral("Öffnen"));

    // Each request reads the domain afresh.
    m_translator->setTranslationDomain(QStringLiteral("lyqtother"));
    QCOMPARE(QCoreApplication::translate("MonitoredDialog", "Open"), QStringLiteral("Open"));
}

void tst_LyLocalizedTranslator::emptyDomain()
{
    m_translator->setTranslationDomain(QString());
    m_translator->addContextToMonitor(QString());

    LogCapture log;
    QVERIFY(m_translator->translate("MonitoredDialog", "Open").isEmpty());
    QVERIFY(m_translator->translate(nullptr, "Open").isEmpty());
    QCOMPARE(QCoreApplication::translate("MonitoredDialog", "Open"), QStringLiteral("Open"));
    // No lookup, so not even the missing-domain warning of a message.
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList());
}

void tst_LyLocalizedTranslator::nullAndEmptyArguments()
{
    // A null context is the empty context, monitored or not.
    QVERIFY(m_translator->translate(nullptr, "Open").isEmpty());
    m_translator->addContextToMonitor(QString());
    QCOMPARE(m_translator->translate(nullptr, "Open"), QStringLiteral("Öffnen"));
    QCOMPARE(m_translator->translate("", "Open"), QStringLiteral("Öffnen"));

    // Without a source text the message is empty: it says so and answers nothing, so
    // QCoreApplication would ask the next translator.
    LogCapture log;
    QVERIFY(m_translator->translate("MonitoredDialog", nullptr).isNull());
    QVERIFY(m_translator->translate("MonitoredDialog", "").isNull());
    QVERIFY(m_translator->translate("MonitoredDialog", nullptr, "menu", 2).isNull());
    QCOMPARE(log.texts(LyTest::coreCategory),
             QStringList(3, QStringLiteral("Trying to convert empty LyLocalizedString to QString.")));
}

void tst_LyLocalizedTranslator::otherContextsFromQtCatalog()
{
    // The bridge is a QTranslator: a Qt translation file loaded into it answers the
    // contexts it does not monitor.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(dir + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translations are not installed");
    QVERIFY(m_translator->isEmpty());
    QVERIFY(m_translator->load(QLocale(QLocale::German), QStringLiteral("qtbase_"), QString(), dir));
    QVERIFY(!m_translator->isEmpty());

    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("MonitoredDialog", "Open"), QStringLiteral("Öffnen"));

    // Without a domain the file answers everything, monitored contexts included.
    m_translator->addContextToMonitor(QStringLiteral("QPlatformTheme"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    m_translator->setTranslationDomain(QString());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

void tst_LyLocalizedTranslator::changesWhileTranslating()
{
    // Regression: the setters replaced the domain and the set of contexts while
    // translate() on another thread was reading them (heap-use-after-free).
    // Each answer comes from one state of the bridge: the catalog, a domain without
    // the text, or no domain / an unmonitored context (QTranslator, empty).
    const QStringList valid{QStringLiteral("Öffnen"), QStringLiteral("Open"), QString()};
    LogCapture log;
    std::atomic<bool> changing{true};
    constexpr int translators = 3;
    std::vector<QStringList> wrong(translators);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < translators; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 20000 && (changing || i < 10); ++i) {
                const QString answer = m_translator->translate("MonitoredDialog", "Open");
                if (!valid.contains(answer))
                    wrong[t].append(answer);
            }
        }));
    }
    threads.emplace_back(QThread::create([&] {
        const QString domains[] = {domain, QStringLiteral("lyqtother"), QString()};
        for (int i = 0; i < 2000; ++i) {
            m_translator->setTranslationDomain(domains[i % 3]);
            // Enough contexts that the set grows and shrinks its table.
            m_translator->addContextToMonitor(QStringLiteral("Extra%1").arg(i % 64));
            m_translator->removeContextToMonitor(QStringLiteral("Extra%1").arg((i + 32) % 64));
            if (i % 5 == 0)
                m_translator->removeContextToMonitor(monitored);
            else
                m_translator->addContextToMonitor(monitored);
        }
        changing = false;
    }));
    for (const auto &thread : threads)
        thread->start();
    for (const auto &thread : threads)
        QVERIFY(thread->wait(60000));

    for (const QStringList &answers : wrong)
        QCOMPARE(answers, QStringList());
    // A torn read (a domain checked, then emptied before the lookup) is reported as a
    // message without a domain.
    QCOMPARE(log.texts(), QStringList());
    // The last state answers from the catalog.
    m_translator->setTranslationDomain(domain);
    QCOMPARE(m_translator->translate("MonitoredDialog", "Open"), QStringLiteral("Öffnen"));
}

// Regression: a markup conversion whose text does not parse held the translation lock
// while Qt's XML reader asked QCoreApplication::translate() for its error text; a
// thread inside translate() held Qt's translator lock while the bridge waited for the
// translation lock, and a third thread's installTranslator() queued for Qt's write
// lock. The three hung within two seconds. An argument with a control character makes
// an otherwise correct message unreadable to the XML reader.
void tst_LyLocalizedTranslator::noDeadlockWithQtsTranslators()
{
    LogCapture quiet; // every broken rendering warns
    std::atomic<bool> running{true};
    std::atomic<int> rounds[3] = {0, 0, 0};
    std::vector<std::unique_ptr<QThread>> threads;
    threads.emplace_back(QThread::create([&] {
        while (running) {
            const QString text = lyxi18ndc("lyqttest-untranslated", "@info", "Untranslated <emphasis>%1</emphasis>")
                                     .subs(QStringLiteral("bad\x01name"))
                                     .toString();
            Q_UNUSED(text);
            ++rounds[0];
        }
    }));
    threads.emplace_back(QThread::create([&] {
        while (running) {
            QCoreApplication::translate("MonitoredDialog", "Open");
            ++rounds[1];
        }
    }));
    threads.emplace_back(QThread::create([&] {
        while (running) {
            QTranslator plain;
            QCoreApplication::installTranslator(&plain);
            QCoreApplication::removeTranslator(&plain);
            ++rounds[2];
        }
    }));
    for (const auto &thread : threads)
        thread->start();
    QTest::qWait(2000);
    running = false;
    for (const auto &thread : threads)
        QVERIFY2(thread->wait(10000), "a thread is stuck");
    for (const auto &count : rounds)
        QVERIFY(count > 0);
}

QTEST_GUILESS_MAIN(tst_LyLocalizedTranslator)
#include "tst_lylocalizedtranslator.moc"
