/*
 * Checks which Qt translation catalogs a program installs at startup for a given system locale.
 * systemLocale_data() holds one row per locale, and systemLocale() runs the probe with that row's
 * LANG, sorts its standard output into installed catalogs and translated texts, filters its log
 * from standard error, and compares all three lists with the row. Nothing carries over from row to
 * row, since each run gets its own process and environment.
 */
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>

namespace
{
// Must match the logged wording character for character, as whole lines are compared: "qt_" and a
// locale text X give: Loading the "qt_" catalog failed for locale X.
QString failed(const QString &catalog, const QString &locale)
{
    return QStringLiteral("Loading the \"%1\" catalog failed for locale %2").arg(catalog, locale);
}
}

// Each case starts the probe application in a fresh process, since the system locale
// is read from the environment when a process starts.
class tst_LyQtStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void systemLocale_data();
    void systemLocale();
};

void tst_LyQtStartup::initTestCase()
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Skipping here, before the first test, skips every test of the class. The German catalog
    // stands for the whole set of installed translations.
    if (!QFileInfo::exists(dir + QStringLiteral("/qt_de.qm")))
        QSKIP("Qt's translations are not installed");
}

void tst_LyQtStartup::systemLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<bool>("debug");
    // Compared in order and with repeats, so a catalog installed twice must be listed twice.
    QTest::addColumn<QStringList>("catalogs");
    QTest::addColumn<QStringList>("texts");
    // Bare message texts; systemLocale() puts the category and type in front of them.
    QTest::addColumn<QStringList>("messages");

    const QStringList english{QStringLiteral("Cancel"), QStringLiteral("Yes")};
    const QStringList none;
    // A catalog of the system locale: the module catalogs are not tried.
    QTest::newRow("de_DE") << QStringLiteral("de_DE.UTF-8") << true
                           << QStringList{QStringLiteral("qt_en.qm"), QStringLiteral("qt_de.qm")}
                           << QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Ja")} << none;
    // The territory stays in the catalog name here, unlike de_DE, which ends up with plain
    // qt_de.qm.
    QTest::newRow("pt_BR") << QStringLiteral("pt_BR.UTF-8") << true
                           << QStringList{QStringLiteral("qt_en.qm"), QStringLiteral("qt_pt_BR.qm")}
                           << QStringList{QStringLiteral("Cancelar"), QStringLiteral("Sim")} << none;
    // Qt names these locales en_US, not en, so the system-locale step runs too and
    // finds the English catalog once more.
    QTest::newRow("en") << QStringLiteral("en") << true
                        << QStringList{QStringLiteral("qt_en.qm"), QStringLiteral("qt_en.qm")} << english << none;
    QTest::newRow("en_US") << QStringLiteral("en_US.UTF-8") << true
                           << QStringList{QStringLiteral("qt_en.qm"), QStringLiteral("qt_en.qm")} << english << none;
    // "C" has no catalog; its BCP 47 name "en" is a different locale and is tried next.
    QTest::newRow("C") << QStringLiteral("C.UTF-8") << true
                       << QStringList{QStringLiteral("qt_en.qm"), QStringLiteral("qt_en.qm")} << english
                       << QStringList{failed(QStringLiteral("qt_"), QStringLiteral("QLocale(C, Default, Default)"))};
    // No Qt catalog at all: every module catalog is tried, each once, since the
    // BCP 47 form names the same locale.
    const QString swahili = QStringLiteral("QLocale(Swahili, Latin, Kenya)");
    QTest::newRow("sw_KE") << QStringLiteral("sw_KE.UTF-8") << true << QStringList{QStringLiteral("qt_en.qm")}
                           << english
                           << QStringList{failed(QStringLiteral("qt_"), swahili), failed(QStringLiteral("qtbase_"), swahili),
                                          failed(QStringLiteral("qtscript_"), swahili),
                                          failed(QStringLiteral("qtmultimedia_"), swahili),
                                          failed(QStringLiteral("qtxmlpatterns_"), swahili)};
    // The same locale as the row before with the logging rule left out: the catalogs and texts
    // stay the same and only the messages disappear.
    QTest::newRow("sw_KE, debug off") << QStringLiteral("sw_KE.UTF-8") << false
                                      << QStringList{QStringLiteral("qt_en.qm")} << english << none;
}

void tst_LyQtStartup::systemLocale()
{
    QFETCH(QString, lang);
    QFETCH(bool, debug);
    QFETCH(QStringList, catalogs);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE can change the preferred
    // languages, so values inherited from the caller would hide the row's locale. Inherited
    // logging settings could likewise turn the debug messages on or off against the row.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "QT_LOGGING_RULES", "QT_LOGGING_CONF"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    // Gives lines such as "oru.i18n|debug|text", so that the category can be picked out by its
    // prefix below.
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}|%{type}|%{message}"));
    if (debug)
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("oru.i18n.debug=true"));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(LYTEST_PROBE), QStringList());
    QVERIFY(probe.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);

    QStringList installed;
    QStringList translated;
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The tag and its space are cut off: 8 characters for "catalog ", 5 for "text ". "catalog
        // qt_de.qm" becomes "qt_de.qm"; lines with neither tag are ignored.
        if (line.startsWith(QLatin1String("catalog ")))
            installed.append(line.mid(8));
        else if (line.startsWith(QLatin1String("text ")))
            translated.append(line.mid(5));
    }
    QStringList logged;
    const QStringList errors = QString::fromUtf8(probe.readAllStandardError()).split(QLatin1Char('\n'));
    for (const QString &line : errors) {
        // The whole line is kept, type included, so a warning in this category fails the
        // comparison even in a row that expects no messages.
        if (line.startsWith(QLatin1String("oru.i18n|")))
            logged.append(line);
    }
    QStringList expectedLog;
    for (const QString &message : messages)
        expectedLog.append(QStringLiteral("oru.i18n|debug|") + message);

    QCOMPARE(installed, catalogs);
    QCOMPARE(translated, texts);
    QCOMPARE(logged, expectedLog);
}

QTEST_GUILESS_MAIN(tst_LyQtStartup)
#include "tst_lyqtstartup.moc"
