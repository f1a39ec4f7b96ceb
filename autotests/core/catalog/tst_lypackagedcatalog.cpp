#include "lycatalog.h"
#include "lylocalizedstring.h"
#include "lypackagedassets_p.h"
#include "lypackagedcatalog_p.h"

#include "lytestutil.h"

#ifdef LYTEST_FAKE_ASSET_MANAGER
#include "fakeassetmanager.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

// The host layer serves a temporary directory as the application package, either as a
// directory or, as on Android, through an asset manager (the tests' own, see
// fakeassetmanager.h): every test runs in both ways. Every test gets a package and a
// cache directory (XDG_CACHE_HOME) of its own, and domains of its own, because glibc
// keeps what it has read of a domain's files for the whole process.

using LyPackagedAssets::MemoryStreams;

namespace
{

// PACKAGED_CATALOGS is a string literal joined to the rest at compile time. A catalog that cannot
// be opened ends the whole program here, so no test goes on with an empty array in its place.
QByteArray fixture(const char *language)
{
    QFile file(QStringLiteral(PACKAGED_CATALOGS "/%1/LC_MESSAGES/lypkg.mo").arg(QLatin1String(language)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture catalog %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The counter lives as long as the process, so rows and both ways of serving the package get
// different names: lypkg1, lypkg2 and so on. Reusing a name would let glibc answer from a catalog
// an earlier test loaded.
QByteArray freshDomain()
{
    static int counter = 0;
    return "lypkg" + QByteArray::number(++counter);
}

// The directory layout gettext expects: lypkg1 and de give de/LC_MESSAGES/lypkg1.mo. The package,
// asset and cache paths all end in this, so they stay in step.
QString relativePath(const QByteArray &domain, const QString &language)
{
    return QStringLiteral("%1/LC_MESSAGES/%2.mo").arg(language, QString::fromLatin1(domain));
}

QString assetLocation(const QByteArray &domain, const QString &language)
{
    return QStringLiteral("assets:/share/locale/") + relativePath(domain, language);
}

// Worked out anew at each call, so it follows XDG_CACHE_HOME as it is at that moment; a test that
// changes the variable must do so before it asks for the path. The cache location also contains
// the application name, which is the same in processes started from the same executable.
QString copyLocation(const QByteArray &domain, const QString &language)
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/" LYI18N_REVERSE_DOMAIN "/")
        + relativePath(domain, language);
}

// Returns 0 when the path cannot be examined. Two equal numbers show that a copy was left alone,
// because a new file renamed over it would bring another inode.
quint64 inode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// Everything in a directory, hidden temporaries included.
QStringList entries(const QString &directory)
{
    // A directory that does not exist gives an empty list as well, so an emptiness check also
    // holds when nothing was ever created.
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The copy of a catalog in the cache and whatever temporaries of it are left.
QStringList copiesOf(const QByteArray &domain, const QString &language)
{
    const QString name = QFileInfo(copyLocation(domain, language)).fileName();
    QStringList result = entries(QFileInfo(copyLocation(domain, language)).path());
    // Matching on the full file name keeps lypkg1.mo and a temporary such as lypkg1.mo.x, but
    // drops lypkg10.mo, which belongs to another domain.
    result.removeIf([&](const QString &entry) { return !entry.startsWith(name); });
    return result;
}

// A directory standing in for the application package.
class Package
{
public:
    QString path() const { return m_root.path(); }
    QString filePath(const QByteArray &domain, const QString &language) const
    {
        return m_root.path() + QStringLiteral("/share/locale/") + relativePath(domain, language);
    }
    // Adding the same domain and language again replaces the content, which
    // laterRunsReuseTheCopy() uses to make the package differ from the copy.
    bool add(const QByteArray &domain, const QString &language, const QByteArray &content) const
    {
        return LyTest::writeFile(filePath(domain, language), content);
    }

private:
    // Removed from the disk together with this object, so the package lasts until init() makes the
    // next one.
    QTemporaryDir m_root;
};

// What one child process reported: the first two lines it printed after "ready", and its whole
// standard error output, which is empty when it gave no warning.
struct LaterRun {
    QString location;
    QString translation;
    QString errors;
};

// Runs this program again as later runs of the application, all started together and
// released at the same moment, without memory streams; see laterRun().
std::vector<LaterRun> runLater(int count, const Package &package, const QByteArray &domain, const QString &language)
{
    // Reads the current global row, so this may only be called while a test is running.
    QFETCH_GLOBAL(bool, assetManager);
    // Taken from the current environment, so the children inherit the XDG_CACHE_HOME that init()
    // set and work on the same cache as the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(assetManager ? QStringLiteral("LYTEST_FAKE_ASSET_ROOT") : QStringLiteral("LYI18N_ASSET_ROOT"),
                       package.path());
    environment.insert(QStringLiteral("LYI18N_ASSET_MEMORY_STREAMS"), QStringLiteral("0"));

    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        // Four arguments and the program name make the argc of 5 that main() looks for.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--later-run"), QString::fromLatin1(domain), language, QStringLiteral("Hello")});
        children.push_back(std::move(child));
    }
    for (auto &child : children) {
        // Ends when a whole line has arrived or the child is gone; a wait that merely times out is
        // tried again. Only after every child has passed here is the word to go on given.
        while (child->state() != QProcess::NotRunning && !child->canReadLine())
            child->waitForReadyRead(10000);
        // Taken out of the buffer so that the output read at the end starts with the location.
        child->readLine(); // "ready"
    }
    // QProcess writes only while waiting on that very process.
    for (auto &child : children)
        child->write("go\n");
    for (auto &child : children)
        child->waitForBytesWritten(10000);
    std::vector<LaterRun> runs;
    for (auto &child : children) {
        child->waitForFinished(60000);
        // value() gives an empty string for a line that is not there, so a child that ended early
        // shows up as a failed comparison and not as an index out of range.
        const QStringList lines = QString::fromLocal8Bit(child->readAllStandardOutput()).split(QLatin1Char('\n'));
        runs.push_back({lines.value(0), lines.value(1), QString::fromLocal8Bit(child->readAllStandardError())});
    }
    return runs;
}
}

class tst_LyPackagedCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void translatesFromPackage_data();
    void translatesFromPackage();
    void laterRunsReuseTheCopy();
    void withoutPackageNothingIsFound();
    void missingPackagedFile_data();
    void missingPackagedFile();
    void brokenPackagedFile_data();
    void brokenPackagedFile();
    void cacheCannotBeWritten_data();
    void cacheCannotBeWritten();
    void locationNamesNoAsset_data();
    void locationNamesNoAsset();
    void copyIntoPlace_data();
    void copyIntoPlace();
    void concurrentCopiesInThreads();
    void concurrentCopiesInProcesses();

private:
    // Serves the test's package, in the way of the current global row; with
    // \a served false, no package at all.
    void usePackage(MemoryStreams memoryStreams, bool served = true);

    // Replaced by init() for every test row; XDG_CACHE_HOME points into it.
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<Package> m_package;
    // Noted by init() and restored by cleanup(), because locationNamesNoAsset() changes the
    // directory of the whole process.
    QString m_workingDirectory;
#ifdef LYTEST_FAKE_ASSET_MANAGER
    AAssetManager *m_assetManager = nullptr;
#endif
};

// Global rows multiply the rows of each test: a test with two rows of its own runs four times with
// the fake asset manager built in, and twice without it.
void tst_LyPackagedCatalog::initTestCase_data()
{
    QTest::addColumn<bool>("assetManager");
    QTest::newRow("package directory") << false;
#ifdef LYTEST_FAKE_ASSET_MANAGER
    QTest::newRow("asset manager") << true;
#endif
}

// Installs the package through exactly one of the two host functions. Not served means a null
// manager or an empty path, depending on the global row.
void tst_LyPackagedCatalog::usePackage(MemoryStreams memoryStreams, bool served)
{
    QFETCH_GLOBAL(bool, assetManager);
#ifdef LYTEST_FAKE_ASSET_MANAGER
    if (assetManager) {
        LyPackagedAssets::setHostAssetManager(served ? m_assetManager : nullptr, memoryStreams);
        return;
    }
#else
    // Without the fake asset manager the only global row is the directory one, so the value has
    // nothing to decide.
    Q_UNUSED(assetManager);
#endif
    LyPackagedAssets::setHostPackage(served ? m_package->path() : QString(), memoryStreams);
}

void tst_LyPackagedCatalog::init()
{
    m_cache = std::make_unique<QTemporaryDir>();
    m_package = std::make_unique<Package>();
    QVERIFY(m_cache->isValid());
    // Has to be set before a test asks for a cache path or locates a catalog, or the user's real
    // cache would be used.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
    m_workingDirectory = QDir::currentPath();
#ifdef LYTEST_FAKE_ASSET_MANAGER
    m_assetManager = FakeAssetManager::create(m_package->path());
    // The result is dropped on purpose: cleanup() is to judge only the modes recorded during this
    // test.
    FakeAssetManager::takeModes();
#endif
}

// Runs after failed tests too. The state is reset before the comparisons, since a failing QCOMPARE
// returns at once and would otherwise leave the next test with this one's package and working
// directory.
void tst_LyPackagedCatalog::cleanup()
{
    // Done before the fake manager is destroyed; in the other order the library could still hold a
    // pointer to a manager that is gone.
    LyPackagedAssets::setHostPackage(QString());
    QDir::setCurrent(m_workingDirectory);
#ifdef LYTEST_FAKE_ASSET_MANAGER
    FakeAssetManager::destroy(m_assetManager);
    m_assetManager = nullptr;
    // Nothing of an asset stays open, and no access pattern is ever declared.
    QCOMPARE(FakeAssetManager::openAssets(), 0);
    for (int mode : FakeAssetManager::takeModes())
        QCOMPARE(mode, 0);
#endif
}

void tst_LyPackagedCatalog::translatesFromPackage_data()
{
    QTest::addColumn<bool>("memoryStreams");
    QTest::newRow("memory streams") << true;
    QTest::newRow("copy in the cache") << false;
}

void tst_LyPackagedCatalog::translatesFromPackage()
{
    QFETCH(bool, memoryStreams);
    usePackage(memoryStreams ? MemoryStreams::Available : MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    QVERIFY(m_package->add(domain, QStringLiteral("de"), fixture("de")));
    QVERIFY(m_package->add(domain, QStringLiteral("fr"), fixture("fr")));
    LogCapture log;

    // With memory streams the catalog is used straight from the package, so its asset location is
    // reported; without them the location is that of the copy.
    const QString expected = memoryStreams ? assetLocation(domain, QStringLiteral("de"))
                                           : copyLocation(domain, QStringLiteral("de"));
    QCOMPARE(LyCatalog::catalogLocaleDir(domain, QStringLiteral("de")), expected);

    // Alternating languages binds again at every switch: each bind must replace the
    // domain's catalog with the right one.
    const LyCatalog de(domain, QStringLiteral("de"));
    const LyCatalog fr(domain, QStringLiteral("fr"));
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
        QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
        QCOMPARE(de.translate("menu", "File"), QStringLiteral("Datei"));
        // The count only selects the form: 2 gives the plural and 1, below, the singular. The %1
        // is expected to stay in the answer.
        QCOMPARE(fr.translate("%1 file", "%1 files", 2), QStringLiteral("%1 fichiers"));
        QCOMPARE(de.translate("%1 file", "%1 files", 1), QStringLiteral("%1 Datei"));
    }
    // Through the messages, as an application sees it.
    QCOMPARE(lyi18nd(domain.constData(), "Hello").toString(QStringList{QStringLiteral("fr")}),
             QStringLiteral("Bonjour"));

    // Memory streams must leave the cache untouched. In the other mode the copy has to match the
    // packaged bytes and be the only entry with its name.
    if (memoryStreams) {
        QVERIFY2(entries(m_cache->path()).isEmpty(), qPrintable(entries(m_cache->path()).join(u' ')));
    } else {
        QCOMPARE(LyTest::readFile(copyLocation(domain, QStringLiteral("de"))), fixture("de"));
        QCOMPARE(copiesOf(domain, QStringLiteral("de")), QStringList{QString::fromLatin1(domain + ".mo")});
    }
    QCOMPARE(log.texts(), QStringList());
}

// The package is switched from the German to the French content once the copy exists. "Hallo" then
// proves the copy was used, while "Bonjour" would mean the package was read again.
void tst_LyPackagedCatalog::laterRunsReuseTheCopy()
{
    usePackage(MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    const QString de = QStringLiteral("de");
    QVERIFY(m_package->add(domain, de, fixture("de")));
    const QString copy = copyLocation(domain, de);
    {
        const LyCatalog first(domain, de);
        QCOMPARE(first.translate("Hello"), QStringLiteral("Hallo"));
    }
    const quint64 copied = inode(copy);
    // An inode of 0 means there is no file; without this check a copy missing both now and at the
    // end would compare as equal.
    QVERIFY(copied);

    // Nothing compares the copy with the package again: once the package holds other
    // content, what is still answered shows where the answer came from.
    QVERIFY(m_package->add(domain, de, fixture("fr")));
    const LyCatalog second(domain, de);
    QCOMPARE(LyCatalog::catalogLocaleDir(domain, de), copy);
    QCOMPARE(second.translate("Hello"), QStringLiteral("Hallo"));

    // The answers within this process could come from what glibc already holds. A new process has
    // to read the file, so it settles the matter.
    const std::vector<LaterRun> runs = runLater(1, *m_package, domain, de);
    QCOMPARE(runs.front().errors, QString());
    QCOMPARE(runs.front().location, copy);
    QCOMPARE(runs.front().translation, QStringLiteral("Hallo"));
    QCOMPARE(inode(copy), copied);
}

// Catalogs are planted both in the cache and in the package directory, so an empty answer shows
// that neither is consulted while no package is set.
void tst_LyPackagedCatalog::withoutPackageNothingIsFound()
{
    // A copy left in the cache by a packaged run does not count once there is no
    // package: desktop systems find their catalogs where they always did.
    const QByteArray domain = freshDomain();
    QVERIFY(LyTest::writeFile(copyLocation(domain, QStringLiteral("de")), fixture("de")));
    QVERIFY(m_package->add(domain, QStringLiteral("de"), fixture("de")));
    LogCapture log;
    for (MemoryStreams mode : {MemoryStreams::Available, MemoryStreams::Absent}) {
        usePackage(mode, false);
        QCOMPARE(LyCatalog::catalogLocaleDir(domain, QStringLiteral("de")), QString());
        QCOMPARE(LyCatalog(domain, QStringLiteral("de")).translate("Hello"), QString());
    }
    QVERIFY(!LyPackagedAssets::hasPackage());
    QCOMPARE(LyPackagedAssets::filePath(assetLocation(domain, QStringLiteral("de"))), QString());
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyPackagedCatalog::missingPackagedFile_data()
{
    QTest::addColumn<bool>("memoryStreams");
    QTest::newRow("memory streams") << true;
    QTest::newRow("copy in the cache") << false;
}

// Covers a language the package lacks for a known domain, and a domain it lacks altogether. Both
// are ordinary cases that must give empty answers without a warning.
void tst_LyPackagedCatalog::missingPackagedFile()
{
    QFETCH(bool, memoryStreams);
    usePackage(memoryStreams ? MemoryStreams::Available : MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    QVERIFY(m_package->add(domain, QStringLiteral("de"), fixture("de")));
    LogCapture log;

    QCOMPARE(LyCatalog::catalogLocaleDir(domain, QStringLiteral("fr")), QString());
    QCOMPARE(LyCatalog::catalogLocaleDir(freshDomain(), QStringLiteral("de")), QString());
    QCOMPARE(LyCatalog(domain, QStringLiteral("fr")).translate("Hello"), QString());
    // Nothing is prepared in the cache for a catalog the package lacks.
    QVERIFY2(entries(m_cache->path()).isEmpty(), qPrintable(entries(m_cache->path()).join(u' ')));
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyPackagedCatalog::brokenPackagedFile_data()
{
    QTest::addColumn<bool>("memoryStreams");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");

    const QByteArray catalog = fixture("de");
    // 26 bytes repeated 20 times make 520, well over the length of a catalog header, so this is
    // refused for its magic number and not for being too short.
    const QByteArray garbage = QByteArray("this is no catalog at all\n").repeated(20);
    for (bool memoryStreams : {true, false}) {
        const char *mode = memoryStreams ? "memory streams" : "copy in the cache";
        QTest::addRow("%s, empty", mode) << memoryStreams << QByteArray() << QStringLiteral("empty file");
        // Twelve bytes hold the first three 32-bit fields of the header: magic number, revision
        // and string count. The offset of the original string table would start at byte 12, hence
        // the expected text.
        QTest::addRow("%s, half a header", mode)
            << memoryStreams << catalog.left(12) << QStringLiteral("header ends before the original string table offset");
        // Which string falls outside depends on the size and layout of the fixture, so a changed
        // German catalog may need another number here.
        QTest::addRow("%s, tables cut off", mode)
            << memoryStreams << catalog.left(catalog.size() / 2) << QStringLiteral("original string 3 out of range");
        QTest::addRow("%s, not a catalog", mode)
            << memoryStreams << garbage << QStringLiteral("not a catalog (unknown magic number)");
    }
}

void tst_LyPackagedCatalog::brokenPackagedFile()
{
    QFETCH(bool, memoryStreams);
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    usePackage(memoryStreams ? MemoryStreams::Available : MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    QVERIFY(m_package->add(domain, QStringLiteral("de"), content));
    QVERIFY(m_package->add(domain, QStringLiteral("fr"), fixture("fr")));
    LogCapture log;

    const LyCatalog de(domain, QStringLiteral("de"));
    const LyCatalog fr(domain, QStringLiteral("fr"));
    const QString location = LyCatalog::catalogLocaleDir(domain, QStringLiteral("de"));
    // Locating does not judge the content: a damaged catalog still has a location, and the warning
    // below names it.
    QVERIFY(!location.isEmpty());
    // The broken catalog is never handed to the runtime: it finds nothing, and answers
    // nothing of the good catalog of the same domain bound in between.
    for (int round = 0; round < 2; ++round) {
        // From the second round on, the French catalog was bound just before, so an answer left
        // over from it would show here.
        QCOMPARE(de.translate("Hello"), QString());
        QCOMPARE(de.translate("menu", "File"), QString());
        QCOMPARE(de.translate("%1 file", "%1 files", 2), QString());
        QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
    }
    // One message for the whole test, although the damaged catalog is asked six times and
    // alternates with the good one.
    QCOMPARE(log.texts(), QStringList{QStringLiteral("The catalog \"%1\" is damaged and is not used: %2").arg(location, fault)});
}

void tst_LyPackagedCatalog::cacheCannotBeWritten_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("error");
    // Root may write anywhere, so the obstacles are things that are in the way.
    QTest::newRow("cache directory under a regular file") << QStringLiteral("cache") << QStringLiteral("Not a directory");
    QTest::newRow("a directory where the copy goes") << QStringLiteral("copy") << QStringLiteral("File exists");
}

// When the copy cannot be made, the translation is empty and a single warning names the system
// error, the asset and the intended target.
void tst_LyPackagedCatalog::cacheCannotBeWritten()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, error);
    usePackage(MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    const QString de = QStringLiteral("de");
    QVERIFY(m_package->add(domain, de, fixture("de")));
    if (obstacle == QLatin1String("cache")) {
        const QString plainFile = m_cache->filePath(QStringLiteral("plain"));
        QVERIFY(LyTest::writeFile(plainFile, "not a directory"));
        // The cache home now lies beneath a regular file, so no directory can be created there.
        // copyLocation() follows the change, which keeps the expected message right.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(plainFile + QStringLiteral("/cache")));
    } else {
        // Creates a directory under the very name of the catalog file, so the finished copy cannot
        // take its place.
        QVERIFY(QDir().mkpath(copyLocation(domain, de)));
    }
    LogCapture log;

    const LyCatalog catalog(domain, de);
    QCOMPARE(catalog.translate("Hello"), QString());
    const QString expected = QStringLiteral("Failed to copy catalog: \"%1\" \"%2\" \"%3\"")
                                 .arg(error, assetLocation(domain, de), copyLocation(domain, de));
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList{expected});
    // Together with the comparison by category this rules out a further message in any other
    // category.
    QCOMPARE(log.texts().size(), 1);
    // No temporary is left behind.
    if (obstacle == QLatin1String("copy"))
        QCOMPARE(copiesOf(domain, de), QStringList{QString::fromLatin1(domain + ".mo")});
}

void tst_LyPackagedCatalog::locationNamesNoAsset_data()
{
    QTest::addColumn<bool>("memoryStreams");
    QTest::newRow("memory streams") << true;
    QTest::newRow("copy in the cache") << false;
}

// A registered "assets:/" directory whose catalogs the package does not hold: the
// catalog is read when it is made, so the warning comes once per location, and the
// catalog finds nothing.
void tst_LyPackagedCatalog::locationNamesNoAsset()
{
    QFETCH(bool, memoryStreams);
    usePackage(memoryStreams ? MemoryStreams::Available : MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    const QStringList languages{QStringLiteral("de"), QStringLiteral("fr")};
    QTemporaryDir workingDirectory;
    // Off Android "assets:/share/locale" is a relative path to Qt: in a working
    // directory that has it, the registered directory's catalogs exist while the
    // package holds none of them.
    QVERIFY(QDir::setCurrent(workingDirectory.path()));
    for (const QString &language : languages)
        QVERIFY(LyTest::writeFile(QStringLiteral("assets:/share/locale/") + relativePath(domain, language),
                                  fixture("de")));
    LyCatalog::addDomainLocaleDir(domain, QStringLiteral("assets:/share/locale"));

    LogCapture log;
    const LyCatalog de(domain, languages[0]);
    const LyCatalog fr(domain, languages[1]);
    const LyCatalog deAgain(domain, languages[0]);
    QCOMPARE(LyCatalog::catalogLocaleDir(domain, languages[0]), assetLocation(domain, languages[0]));
    QCOMPARE(de.translate("Hello"), QString());
    QCOMPARE(fr.translate("Hello"), QString());
    QCOMPARE(deAgain.translate("menu", "File"), QString());
    const QString warning = QStringLiteral("unable to load asset \"%1\"");
    const QStringList expected{warning.arg(assetLocation(domain, languages[0])),
                               warning.arg(assetLocation(domain, languages[1]))};
    QCOMPARE(log.texts(LyTest::defaultCategory), expected);
    QCOMPARE(log.texts().size(), expected.size());
}

// A null present means that no file is there beforehand; the test tells this apart with isNull().
void tst_LyPackagedCatalog::copyIntoPlace_data()
{
    QTest::addColumn<QByteArray>("present");
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QByteArray>("result");

    const QByteArray catalog = fixture("de");
    QTest::newRow("fresh copy") << QByteArray() << true << true << catalog;
    // The later of two writers that raced for the same copy: the file already in
    // place is complete and is used as it is.
    QTest::newRow("another writer was first") << QByteArray("theirs") << true << true << QByteArray("theirs");
    QTest::newRow("nothing packaged") << QByteArray() << false << false << QByteArray();
}

// Calls the copying function directly, with a target of the test's own. Success means that a file
// is in place afterwards, even if another writer put it there, and the error text is set exactly
// when the call fails.
void tst_LyPackagedCatalog::copyIntoPlace()
{
    QFETCH(QByteArray, present);
    QFETCH(bool, packaged);
    QFETCH(bool, copied);
    QFETCH(QByteArray, result);
    usePackage(MemoryStreams::Absent);
    const QByteArray domain = freshDomain();
    const QString de = QStringLiteral("de");
    if (packaged)
        QVERIFY(m_package->add(domain, de, fixture("de")));
    const QString target = m_cache->filePath(QStringLiteral("copy.mo"));
    if (!present.isNull())
        QVERIFY(LyTest::writeFile(target, present));

    QString error;
    QCOMPARE(copyPackagedFile(assetLocation(domain, de), target, &error), copied);
    QCOMPARE(error.isEmpty(), copied);
    QCOMPARE(LyTest::readFile(target), result);
    const QStringList expectedEntries = copied ? QStringList{QStringLiteral("copy.mo")} : QStringList();
    // An empty file and a missing one could look alike when only the content is compared. The
    // listing shows that a failed copy leaves no file, and that no temporary remains.
    QCOMPARE(entries(m_cache->path()), expectedEntries);
}

void tst_LyPackagedCatalog::concurrentCopiesInThreads()
{
    usePackage(MemoryStreams::Absent);
    // Trailing bytes do not disturb a catalog; they make each copy take long enough
    // for the threads to overlap.
    const QByteArray catalog = fixture("de") + QByteArray(4 << 20, '\0');
    const QString de = QStringLiteral("de");
    LogCapture log;

    // Each round takes a new domain, because a copy already in place would leave the threads
    // nothing to race for.
    for (int round = 0; round < 4; ++round) {
        const QByteArray domain = freshDomain();
        QVERIFY(m_package->add(domain, de, catalog));
        constexpr int threadCount = 6;
        // A starting gate: each thread lowers the count from 6 and spins until it reaches 0, so
        // none begins before the last has arrived.
        std::atomic<int> waiting{threadCount};
        // Each thread writes only its own element and the array is read after all have been waited
        // for, so no lock is needed.
        QString translations[threadCount];
        // Watches the copy's name: a reader must never find a partial copy there.
        std::atomic<bool> copying{true};
        std::atomic<bool> sawPartialCopy{false};
        const QByteArray copyPath = QFile::encodeName(copyLocation(domain, de));
        std::unique_ptr<QThread> watcher(QThread::create([&] {
            while (copying.load()) {
                struct stat st;
                // A failing stat just means the copy is not there yet. Once the name exists, any
                // size other than the full catalog's counts as partial.
                if (::stat(copyPath.constData(), &st) == 0 && st.st_size != catalog.size())
                    sawPartialCopy = true;
            }
        }));
        watcher->start();
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < threadCount; ++i) {
            // The index is captured by value because the loop goes on changing it; the rest is
            // captured by reference and has to outlive the threads.
            threads.emplace_back(QThread::create([&, i] {
                --waiting;
                while (waiting.load() > 0)
                    QThread::yieldCurrentThread();
                const LyCatalog copy(domain, de);
                translations[i] = copy.translate("Hello");
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        // Cleared only after all the threads have finished, so the watcher covers the whole time
        // in which copies are made.
        copying = false;
        QVERIFY(watcher->wait(60000));
        QVERIFY(!sawPartialCopy);
        for (const QString &translation : translations)
            QCOMPARE(translation, QStringLiteral("Hallo"));
        QCOMPARE(LyTest::readFile(copyLocation(domain, de)), catalog);
        QCOMPARE(copiesOf(domain, de), QStringList{QString::fromLatin1(domain + ".mo")});
    }
    QCOMPARE(log.texts(), QStringList());
}

// Needs no usePackage(), since runLater() hands the package to the children through their
// environment. Four processes race for one copy, and those that come late must report the same
// location and translation without a warning.
void tst_LyPackagedCatalog::concurrentCopiesInProcesses()
{
    const QByteArray catalog = fixture("de") + QByteArray(4 << 20, '\0');
    const QByteArray domain = freshDomain();
    const QString de = QStringLiteral("de");
    QVERIFY(m_package->add(domain, de, catalog));

    const std::vector<LaterRun> runs = runLater(4, *m_package, domain, de);
    for (const LaterRun &run : runs) {
        QCOMPARE(run.errors, QString());
        QCOMPARE(run.location, copyLocation(domain, de));
        QCOMPARE(run.translation, QStringLiteral("Hallo"));
    }
    QCOMPARE(LyTest::readFile(copyLocation(domain, de)), catalog);
    QCOMPARE(copiesOf(domain, de), QStringList{QString::fromLatin1(domain + ".mo")});
}

// A later run of the application (see runLater()): says it is ready, waits for the
// word, then locates and uses the catalog and prints where it was found and what it
// answered. Warnings go to the standard error output.
static int laterRun(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef LYTEST_FAKE_ASSET_MANAGER
    // runLater() sets this variable only for the asset manager row; in the directory row it passes
    // LYI18N_ASSET_ROOT and no host function is called here.
    const QString fakeAssetRoot = qEnvironmentVariable("LYTEST_FAKE_ASSET_ROOT");
    if (!fakeAssetRoot.isEmpty())
        LyPackagedAssets::setHostAssetManager(FakeAssetManager::create(fakeAssetRoot), MemoryStreams::Absent);
#endif
    const QByteArray domain(argv[2]);
    const QString language = QString::fromLocal8Bit(argv[3]);
    std::puts("ready");
    // Output to a pipe is buffered, so without the flush "ready" would stay in this process while
    // it waits for input and the parent waits for that line.
    std::fflush(stdout);
    char word[8];
    // "go" with its newline and terminator fits the eight characters. If the input ends without a
    // word, the run stops before it touches the catalog.
    if (!std::fgets(word, sizeof(word), stdin))
        return 2;
    const LyCatalog catalog(domain, language);
    const QString translation = catalog.translate(argv[4]);
    // The order matters: runLater() takes the first line as the location and the second as the
    // translation.
    std::printf("%s\n%s\n", qPrintable(LyCatalog::catalogLocaleDir(domain, language)), qPrintable(translation));
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before QTest sees the arguments, which it would not understand, and before the
    // application object below, as laterRun() creates its own and a process may have only one.
    if (argc == 5 && qstrcmp(argv[1], "--later-run") == 0)
        return laterRun(argc, argv);
    QCoreApplication app(argc, argv);
    tst_LyPackagedCatalog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lypackagedcatalog.moc"
