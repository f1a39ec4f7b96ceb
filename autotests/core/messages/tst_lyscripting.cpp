#include "lytestutil.h"

#include <LyLocalizedString>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

// Scripted translations through the real engine plug-in (built into
// LYTEST_PLUGIN_DIR/oru6), the fixture catalog of the domain "lyscript" and the
// fixture script modules under LYTEST_SCRIPT_DATA_DIR (XDG_DATA_DIRS points there).
// The plug-in is loaded once per process, so every way loading can fail runs in a
// child process: this executable started again with LYTEST_CHILD set.

namespace
{
const QByteArray domain = QByteArrayLiteral("lyscript");

QString modulePath(const char *language)
{
    return QStringLiteral(LYTEST_SCRIPT_DATA_DIR "/locale/%1/LC_SCRIPTS/lyscript/lyscript.js")
        .arg(QLatin1String(language));
}

// "path:line" of the first line of the German module that contains the text.
QString whereInModule(const QString &text)
{
    QFile file(modulePath("de"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(text))
            return modulePath("de") + QLatin1Char(':') + QString::number(i + 1);
    }
    return QString();
}

QString files(int n)
{
    return lyi18ndp("lyscript", "%1 file", "%1 files").subs(n).toString();
}

bool isMapped(const QString &path)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
}

// The child: scripted translations with the library paths of LYTEST_CHILD_PATHS, then
// again with the real plug-in in reach; prints the results, the warnings and whether
// the plug-in file of LYTEST_CHILD_PLUGIN is still mapped.
int runChild()
{
    LogCapture log;
    QCoreApplication::setLibraryPaths(
        QString::fromLocal8Bit(qgetenv("LYTEST_CHILD_PATHS")).split(QLatin1Char(':'), Qt::SkipEmptyParts));
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYTEST_LOCALE_DIR));
    LyLocalizedString::setLanguages({QStringLiteral("de")});

    QStringList lines;
    lines << files(2) << files(3)
          << lyi18nd("lyscript", "Delete %1")
                 .subs(QStringLiteral("Datei"))
                 .inContext(QStringLiteral("genus"), QStringLiteral("f"))
                 .toString();
    // The search is not repeated, even once the plug-in could be found.
    QCoreApplication::setLibraryPaths({QStringLiteral(LYTEST_PLUGIN_DIR)});
    lines << files(2);
    lines << log.texts("oru.i18n");
    const QString plugin = QString::fromLocal8Bit(qgetenv("LYTEST_CHILD_PLUGIN"));
    lines << (plugin.isEmpty() || !isMapped(plugin) ? QStringLiteral("not mapped") : QStringLiteral("mapped"));
    std::fputs(qPrintable(lines.join(QLatin1Char('\n'))), stdout);
    return 0;
}
}

class tst_LyScripting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void numberWords_data();
    void numberWords();
    void dynamicContext_data();
    void dynamicContext();
    void messageObject();
    void ownDomainModule();
    void scriptErrors_data();
    void scriptErrors();
    void postCalls();
    void moduleThatDoesNotParse();
    void otherThread();
    void failedLoading_data();
    void failedLoading();
};

void tst_LyScripting::initTestCase()
{
    QVERIFY(QFileInfo::exists(QStringLiteral(LYTEST_PLUGIN_DIR "/oru6")));
    QCoreApplication::setLibraryPaths({QStringLiteral(LYTEST_PLUGIN_DIR)});
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYTEST_LOCALE_DIR));
    // de_AT has no catalog: de wins, and the country comes from de_AT.
    LyLocalizedString::setLanguages({QStringLiteral("de_AT"), QStringLiteral("de")});
}

void tst_LyScripting::numberWords_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one agrees with the noun") << 1 << QStringLiteral("eine Datei");
    QTest::newRow("two") << 2 << QStringLiteral("zwei Dateien");
    QTest::newRow("zero") << 0 << QStringLiteral("null Dateien");
    QTest::newRow("last word") << 12 << QStringLiteral("zwölf Dateien");
    // The module asks for the fallback: the ordinary translation stands, silently.
    QTest::newRow("no word: fallback") << 13 << QStringLiteral("13 Dateien");
}

void tst_LyScripting::numberWords()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    LogCapture log;
    QCOMPARE(files(n), expected);
    QCOMPARE(log.texts("oru.i18n"), QStringList());
}

void tst_LyScripting::dynamicContext_data()
{
    QTest::addColumn<QString>("genus");
    QTest::addColumn<QString>("noun");
    QTest::addColumn<QString>("expected");
    QTest::newRow("feminine") << QStringLiteral("f") << QStringLiteral("Datei") << QStringLiteral("die Datei löschen");
    QTest::newRow("masculine") << QStringLiteral("m") << QStringLiteral("Ordner")
                               << QStringLiteral("den Ordner löschen");
    QTest::newRow("unknown: fallback") << QString() << QStringLiteral("Datei") << QStringLiteral("Datei löschen");
}

void tst_LyScripting::dynamicContext()
{
    QFETCH(QString, genus);
    QFETCH(QString, noun);
    QFETCH(QString, expected);
    LyLocalizedString message = lyi18nd("lyscript", "Delete %1").subs(noun);
    if (!genus.isNull())
        message = message.inContext(QStringLiteral("genus"), genus);
    QCOMPARE(message.toString(), expected);
}

void tst_LyScripting::messageObject()
{
    // Language, country, context, source text, ordinary translation, resolved
    // arguments and the type of the supplied value, as the module sees them.
    QCOMPARE(lyi18ndc("lyscript", "place", "Where %1").subs(3).toString(),
             QStringLiteral("de|at|place|Where %1|Hier 3|3|number"));
}

void tst_LyScripting::ownDomainModule()
{
    // "gross" is defined by the German module of the library's own domain, which the
    // first scripted translation queued.
    QCOMPARE(lyi18nd("lyscript", "Shout %1").subs(QStringLiteral("hallo")).toString(), QStringLiteral("Ruf HALLO!"));
}

void tst_LyScripting::scriptErrors_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Error object")
        << QByteArray("Throws an error") << QStringLiteral("Fehler")
        << QStringLiteral("Interpolation \"$[wirft]\" in \"$[wirft]\" failed: \"%1: Error: kein Genus\"")
               .arg(whereInModule(QStringLiteral("kein Genus")));
    QTest::newRow("thrown string") << QByteArray("Throws a string") << QStringLiteral("Zeichenkette")
                                   << QStringLiteral("Interpolation \"$[wirftText]\" in \"$[wirftText]\" failed: "
                                                     "\"nur Text\"");
    QTest::newRow("unknown function")
        << QByteArray("Unknown function") << QStringLiteral("Unbekannt")
        << QStringLiteral("Interpolation \"$[gibtsnicht x]\" in \"$[gibtsnicht x]\" failed: "
                          "\"no function gibtsnicht is defined for language de\"");
}

void tst_LyScripting::scriptErrors()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    LogCapture log;
    QCOMPARE(lyi18nd("lyscript", source.constData()).toString(), expected);
    QCOMPARE(log.texts("oru.i18n"), QStringList{warning});
}

void tst_LyScripting::postCalls()
{
    // A scripted translation loads the modules, whose post call then records the final
    // text of every German conversion, scripted or not.
    QCOMPARE(files(2), QStringLiteral("zwei Dateien"));
    QCOMPARE(lyi18nd("lyscript", "Plain").toString(), QStringLiteral("Schlicht"));
    QCOMPARE(lyi18nd("lyscript", "Previous").toString(), QStringLiteral("Schlicht"));

    // A failing post call is reported and changes nothing.
    LogCapture log;
    QCOMPARE(lyi18nd("lyscript", "Trips a post call").toString(), QStringLiteral("Auslöser"));
    QCOMPARE(log.texts("oru.i18n"),
             QStringList{QStringLiteral("Post call \"pruefen\" for message \"Trips a post call\" failed: "
                                        "\"%1: Error: geprüft\"")
                             .arg(whereInModule(QStringLiteral("geprüft")))});
}

void tst_LyScripting::moduleThatDoesNotParse()
{
    const LyLocalizedString message =
        lyi18nd("lyscript", "Delete %1").subs(QStringLiteral("x")).withLanguages({QStringLiteral("fr")});
    {
        LogCapture log;
        QCOMPARE(message.toString(), QStringLiteral("Supprimer x"));
        const QStringList warnings = log.texts("oru.i18n");
        QCOMPARE(warnings.size(), 1);
        const QString module = modulePath("fr");
        const QString prefix = QStringLiteral("Interpolation \"$[article]\" in \"$[article] %1\" failed: "
                                              "\"cannot load script module ")
            + module + QStringLiteral(": ") + module + QStringLiteral(":3: SyntaxError: ");
        QVERIFY2(warnings.first().startsWith(prefix), qPrintable(warnings.first()));
    }
    // The broken module is not read again; its functions simply do not exist.
    LogCapture log;
    QCOMPARE(message.toString(), QStringLiteral("Supprimer x"));
    QCOMPARE(log.texts("oru.i18n"),
             QStringList{QStringLiteral("Interpolation \"$[article]\" in \"$[article] %1\" failed: "
                                        "\"no function article is defined for language fr\"")});
}

void tst_LyScripting::otherThread()
{
    // Each thread gets its own JavaScript engine with the same modules loaded.
    QString result;
    QScopedPointer<QThread> thread(QThread::create([&result] { result = files(3); }));
    thread->start();
    QVERIFY(thread->wait(60000));
    QCOMPARE(result, QStringLiteral("drei Dateien"));
    QCOMPARE(files(4), QStringLiteral("vier Dateien"));
}

void tst_LyScripting::failedLoading_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("not a library") << QStringLiteral("not a library");
    QTest::newRow("no entry point") << QStringLiteral("no entry point");
}

void tst_LyScripting::failedLoading()
{
    QFETCH(QString, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString paths = dir.path();
    QString plugin;
    QString warning;
    bool warningIsPrefix = false; // the rest is the system loader's own text
    if (mode == QLatin1String("missing")) {
        warning = QStringLiteral("Cannot find Transcript plugin.");
    } else if (mode == QLatin1String("not a library")) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("oru6")));
        QFile file(dir.filePath(QStringLiteral("oru6/lytranscript.so")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a shared library\n");
        file.close();
        plugin = QFileInfo(file).canonicalFilePath();
        warning = QStringLiteral("Cannot load Transcript plugin: \"Cannot load library %1: ").arg(plugin);
        warningIsPrefix = true;
    } else {
        paths = QStringLiteral(LYTEST_NOENTRY_PLUGIN_DIR);
        plugin = QFileInfo(paths + QStringLiteral("/oru6/lytranscript.so")).canonicalFilePath();
        QVERIFY(!plugin.isEmpty());
        warning = QStringLiteral("Cannot find function load_transcript in Transcript plugin.");
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LYTEST_CHILD"), mode);
    env.insert(QStringLiteral("LYTEST_CHILD_PATHS"), paths);
    env.insert(QStringLiteral("LYTEST_CHILD_PLUGIN"), plugin);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));

    // The ordinary translations every time, one warning for the whole process, and the
    // library that lacks the entry point unloaded again.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("2 Dateien"), QStringLiteral("3 Dateien"),
                                          QStringLiteral("Datei löschen"), QStringLiteral("2 Dateien")}));
    if (warningIsPrefix)
        QVERIFY2(lines.at(4).startsWith(warning), qPrintable(lines.at(4)));
    else
        QCOMPARE(lines.at(4), warning);
    QCOMPARE(lines.at(5), QStringLiteral("not mapped"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("LYTEST_CHILD"))
        return runChild();
    tst_LyScripting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lyscripting.moc"
