/*
 * Checks how the ISO 3166 caches are built from JSON, judged current or stale, validated, mapped
 * and replaced. init() sets up empty directories, writeFixtures() puts both JSON files there, and
 * load() on a new Iso3166Cache sets off the work. Results are read from the captured log, the
 * bytes of the cache file and the tables of the instance. Where age matters, modification times
 * are set explicitly instead of relying on how fast files are written. Cases that need a fresh
 * process run this program again with a --child argument, which main() passes to a run function
 * instead of to Qt Test.
 */
#include "lyisocodecache_p.h"

#include <LyCountry>
#include <LyCountrySubdivision>

#include "lypackagedassets_p.h"
#include "lytestutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>

// The cache is driven through private instances so that one process can watch many
// first loads; the library itself only ever uses Iso3166Cache::instance(). Every test
// gets its own data and cache directories through the XDG variables.

namespace
{
// Selects the library's messages from a LogCapture; the debug filter rules in this file name the
// same category.
const char category[] = "oru.i18n.localeData";
// rebuilds() counts messages equal to these texts, so they have to match the logged wording in
// full.
const QString countryRebuilt = QStringLiteral("Rebuilding ISO 3166-1 cache");
const QString subdivisionRebuilt = QStringLiteral("Rebuilding ISO 3166-2 cache");

// The order of the entries counts, because names are stored in this order while records are sorted
// by key. "France" takes 7 bytes with its terminator, so "Germany" starts at 7; its 8 bytes put
// "Åland" at 15, and that name's 7 bytes (Å takes two in UTF-8) put GB's empty name at 22.
// cacheFormat() asks for names by these offsets, so an edit here moves them.
const char countryJson[] = R"({"3166-1": [
    {"alpha_2": "FR", "alpha_3": "FRA", "name": "France"},
    {"alpha_2": "DE", "alpha_3": "DEU", "name": "Germany"},
    {"alpha_2": "ABC", "alpha_3": "ABD", "name": "Three letters"},
    {"alpha_2": "12", "alpha_3": "X1Z", "name": "Åland"},
    {"alpha_3": "NOA", "name": "No alpha-2"},
    {"alpha_2": 42, "name": "Number"},
    {"alpha_2": "GB"}
]})";

// What countryJson builds: records sorted by key, "ABC", the missing and the numeric
// alpha-2 skipped, "12" kept with key 0, X1Z (a digit) and GB's missing alpha-3 as 0.
const QByteArray countryCache = QByteArray::fromHex(
    "0131594c" "04000000"
    "00000f00" "45440700" "52460000" "42471600"
    "00000000" "00004247" "284d4544" "a7595246"
    "4672616e636500" "4765726d616e7900" "c3856c616e6400" "00");

// Names follow one another as in countryJson: "Auvergne" at 0, "Ain" at 9, "Allier" at 13,
// "Bayern" at 20 and "Odd" at 27, which ends the area at 31. The two parents are written in
// different forms, and the numeric parent of the last entry is not a usable code.
const char subdivisionJson[] = R"({"3166-2": [
    {"code": "FR-ARA", "name": "Auvergne"},
    {"code": "FR-01", "name": "Ain", "parent": "ARA"},
    {"code": "FR-03", "name": "Allier", "parent": "FR-ARA"},
    {"code": "DE-BY", "name": "Bayern"},
    {"code": "BAD", "name": "Odd", "parent": 7}
]})";

// What subdivisionJson builds: BAD kept with key 0; the bare and the full parent code
// give the same reference (ARA = 0x3EEA).
const QByteArray subdivisionCache = QByteArray::fromHex(
    "0132594c" "05000000"
    "000000001b00" "3b4545441400" "a30552460900" "ed0552460d00" "ea3e52460000"
    "02000000"
    "a3055246ea3e" "ed055246ea3e"
    "4175766572676e6500" "41696e00" "416c6c69657200" "42617965726e00" "4f646400");

// The test tables store the kind as a plain int, which needs no metatype declaration; hence the
// int parameters of the helpers below.
enum Kind { Countries = 1, Subdivisions = 2 };

// The cache file has the name of its JSON file without the extension; jsonName() builds on that,
// so the two cannot drift apart.
QString cacheName(int kind)
{
    return kind == Countries ? QStringLiteral("iso_3166-1") : QStringLiteral("iso_3166-2");
}

QString jsonName(int kind)
{
    return cacheName(kind) + QLatin1String(".json");
}

// Creates missing directories and replaces an existing file. The result of mkpath() is not looked
// at, because open() fails anyway when the directory is not there.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array; tests that care about the difference
// ask for existence separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opened for reading and writing because WriteOnly alone would truncate the file, and the tests
// change the age of files whose content they still need.
bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Builds a new QFileInfo for every call, so a time changed a moment ago is not hidden by one that
// an older object has cached.
QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// Any kind other than Countries is taken as Subdivisions, here and in the other helpers. Calling
// it again on the same cache is part of several tests, which check that a second call does no
// further work.
void load(Iso3166Cache &cache, int kind)
{
    if (kind == Countries)
        cache.ensureCountryCacheLoaded();
    else
        cache.ensureSubdivisionCacheLoaded();
}

quint32 recordCount(const Iso3166Cache &cache, int kind)
{
    return kind == Countries ? cache.countryCount() : cache.subdivisionCount();
}

// Works only while debug output of the category is enabled, as initTestCase() and the child
// functions do. log.texts(category) without a type leaves these messages out: cacheFormat() sees
// one rebuild and an empty list from the same log.
int rebuilds(const LogCapture &log, int kind)
{
    return int(log.texts(category, QtDebugMsg).count(kind == Countries ? countryRebuilt : subdivisionRebuilt));
}

// A copy in a buffer of exactly `size` bytes, so that AddressSanitizer sees any read
// past the end of the file.
bool validOnExactBuffer(int kind, const QByteArray &bytes)
{
    // An empty input still gets an allocation of one byte, so there is a real pointer to pass on;
    // the size handed to the validator stays 0.
    std::unique_ptr<uchar[]> buffer(new uchar[size_t(qMax<qsizetype>(bytes.size(), 1))]);
    std::memcpy(buffer.get(), bytes.constData(), size_t(bytes.size()));
    return kind == Countries ? Iso3166Cache::isValidCountryCache(buffer.get(), bytes.size())
                             : Iso3166Cache::isValidSubdivisionCache(buffer.get(), bytes.size());
}

// Takes its own copy, so the caller's bytes stay as they are. As many bytes are replaced as are
// put in, which keeps the length: a patched row differs in content and not in size.
QByteArray patched(QByteArray bytes, int offset, const QByteArray &with)
{
    bytes.replace(offset, with.size(), with);
    return bytes;
}

// A second process: loads the country cache and reports how often it rebuilt it.
int runChild()
{
    // initTestCase() does not run in a child, so the rule has to be set here or the rebuild count
    // would be 0.
    QLoggingCategory::setFilterRules(QStringLiteral("oru.i18n.localeData.debug=true"));
    // Has to exist before the load, since it is meant to catch the messages written during it.
    LogCapture log;
    Iso3166Cache::instance().ensureCountryCacheLoaded();
    // The parent compares this line word for word, for example with "rebuilds=1 countries=4".
    std::printf("rebuilds=%d countries=%u\n", rebuilds(log, Countries), Iso3166Cache::instance().countryCount());
    return 0;
}

// Rebuilds the subdivision cache with its writes stopped by the kernel: on a full
// file system, past the process's file size limit, or on a read-only file system.
// The mounts live in a mount namespace of this process alone.
int runCutShortChild(const char *limit)
{
    // The variable is inherited from the test that started this process, so the child works on
    // that test's directories.
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    const QString cacheDir = Iso3166Cache::cacheDirectory();
    if (std::strcmp(limit, "rlimit") == 0) {
        // By default the signal for exceeding the file size limit ends the process. Ignored, it
        // lets the write fail with "File too large" instead, the error that the row expects.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes are fewer than the cache built here needs, so the limit is reached in the
        // middle of writing.
        const rlimit fileSize{4096, 4096};
        // Prints and then returns the value after the comma. A code other than 0 makes
        // runChildProcess() report a failed child, while the "skip:" lines below end with 0 so
        // that the parent can read them.
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            return std::printf("setrlimit: %s\n", std::strerror(errno)), 1;
    } else {
        // A new namespace alone can still pass mounts on to the old one where "/" is shared.
        // Making the whole tree private stops that, and it has to happen before the first mount
        // below.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::printf("skip: no mount namespace: %s\n", std::strerror(errno)), 0;
        // Save what is there (the old cache) and put it back onto the new file system.
        const QByteArray old = readFile(cacheDir + QLatin1String("iso_3166-2"));
        // The new file system covers the cache directory, including the old cache in it; hence the
        // copy taken just before. Its 4 KiB are too small for the rebuilt file.
        if (mount("lyi18n-test", cacheHome.constData(), "tmpfs", 0, "size=4k") != 0)
            return std::printf("skip: cannot mount tmpfs: %s\n", std::strerror(errno)), 0;
        // Dated back by a day, because a file written now would be newer than the JSON, count as
        // current and lead to no rebuild at all.
        if (!writeFile(cacheDir + QLatin1String("iso_3166-2"), old)
            || !setModified(cacheDir + QLatin1String("iso_3166-2"), QDateTime::currentDateTime().addDays(-1)))
            return std::printf("cannot restore the old cache\n"), 1;
        // Made read-only after the old cache is in place, as nothing could be put there
        // afterwards.
        if (std::strcmp(limit, "read-only") == 0
            && mount(nullptr, cacheHome.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::printf("remount: %s\n", std::strerror(errno)), 1;
    }
    // Set after the preparations, so the messages caught below come from the loads.
    QLoggingCategory::setFilterRules(QStringLiteral("oru.i18n.localeData.debug=true"));
    LogCapture log;
    Iso3166Cache cache;
    // Three loads and one expected rebuild: a failed attempt must not be repeated at every lookup.
    for (int i = 0; i < 3; ++i)
        cache.ensureSubdivisionCacheLoaded();
    // Starts with the warnings, so an unexpected extra message shifts the lines and makes the
    // comparison in cacheWriteCutShort() fail.
    QStringList lines = log.texts(category);
    lines.append(QStringLiteral("rebuilds=%1 subdivisions=%2").arg(rebuilds(log, Subdivisions)).arg(cache.subdivisionCount()));
    // Only the old cache, whole: no truncated file under its name, no temporary left.
    const QStringList files = QDir(cacheDir).entryList(QDir::Files | QDir::Hidden);
    // The size shows that the old file was kept whole, and the list of names shows that no other
    // file was left beside it.
    lines.append(QStringLiteral("files=%1 bytes=%2")
                     .arg(files.join(QLatin1Char(',')))
                     .arg(QFileInfo(cacheDir + QLatin1String("iso_3166-2")).size()));
    // One item per line, as the parent splits the answer at line breaks.
    std::printf("%s\n", lines.join(QLatin1Char('\n')).toUtf8().constData());
    return 0;
}

// The value classes on the fixture data, in a process of their own because they use
// the process-wide cache.
int runValuesChild()
{
    // Created before the first use of the value classes, so that a warning from loading the cache
    // would be counted too.
    LogCapture log;
    const QList<LyCountry> countries = LyCountry::allCountries();
    QStringList lines;
    // Lists the countries in the order in which the class returns them. Empty fields stay visible
    // as neighbouring colons, so an entry without codes or name prints as "::".
    for (const LyCountry &country : countries)
        lines.append(QStringLiteral("%1:%2:%3").arg(country.alpha2(), country.alpha3(), country.name()));
    // FR-03 names its parent by the full code "FR-ARA" in the fixture, and the parent's code is
    // expected back in full.
    const LyCountrySubdivision odd = LyCountrySubdivision::fromCode("FR-03");
    lines.append(QStringLiteral("%1:%2:%3").arg(odd.code(), odd.name(), odd.parent().code()));
    lines.append(QString::number(log.texts().size()) + QLatin1String(" messages"));
    // The items are joined by single spaces into one line, so the fixture names listed here must
    // not be relied on to contain spaces.
    std::printf("%s\n", lines.join(QLatin1Char(' ')).toUtf8().constData());
    return 0;
}
}

// Qt Test runs the slots in the order declared. init() runs before every test function and before
// every row of a table, so rows do not see each other's files.
class tst_LyIsoCodeCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keyEncodings_data();
    void keyEncodings();
    void keyDecoding_data();
    void keyDecoding();
    void keyOrderIsTextOrder();

    void locations();
    void cacheFormat_data();
    void cacheFormat();
    void unusableJson_data();
    void unusableJson();
    void jsonCannotBeOpened_data();
    void jsonCannotBeOpened();
    void cacheCannotBeWritten_data();
    void cacheCannotBeWritten();
    void cacheWriteCutShort_data();
    void cacheWriteCutShort();
    void stringAreaLimit_data();
    void stringAreaLimit();

    void corruptedCache_data();
    void corruptedCache();
    void firstUseAndReuse();
    void staleCacheRebuiltOnceInNextProcess();
    void mappedCacheOutlivesRebuild();
    void temporaryFilesOfDeadBuildsRemoved();
    void resourceFallback();
    void futureDatedJson();
    void jsonFromPackage();
    void concurrentFirstUse();
    void valuesFromOddEntries();

private:
    // The directories end in a slash, so a file name is simply appended. Both are filled in by
    // init() and are empty before it has run.
    QString jsonPath(int kind) const { return m_jsonDir + jsonName(kind); }
    QString cachePath(int kind) const { return m_cacheDir + cacheName(kind); }
    void writeFixtures();
    // The default runs the country load; the other modes are named by their tests.
    QString runChildProcess(const char *mode = "--child", const QStringList &arguments = {});

    // Held by pointer so that init() can put a new directory in its place, which deletes the old
    // one with its content.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_jsonDir;
    QString m_cacheDir;
};

void tst_LyIsoCodeCache::initTestCase()
{
    // Rebuilds are reported as debug messages, so without this rule rebuilds() would give 0 for
    // every test in this process.
    QLoggingCategory::setFilterRules(QStringLiteral("oru.i18n.localeData.debug=true"));
}

void tst_LyIsoCodeCache::init()
{
    // The assignment destroys the previous QTemporaryDir, and its files go with it.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString root = m_root->path();
    // Each variable points below the temporary root, so data or caches of the user's account have
    // no influence. Child processes inherit the environment and find the same directories.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QLatin1String("/home-data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QLatin1String("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QLatin1String("/cache")));
    // The fixtures go under XDG_DATA_DIRS and not under the home data directory. Neither directory
    // exists yet: writeFile() creates the first, the library the second.
    m_jsonDir = root + QLatin1String("/data/iso-codes/json/");
    m_cacheDir = root + QLatin1String("/cache/" LYI18N_REVERSE_DOMAIN "/iso-codes/");
}

// A QVERIFY that fails here marks the test as failed but returns from this function only; the
// caller goes on.
void tst_LyIsoCodeCache::writeFixtures()
{
    QVERIFY(writeFile(jsonPath(Countries), countryJson));
    QVERIFY(writeFile(jsonPath(Subdivisions), subdivisionJson));
}

// Starts this same program in another mode and returns what it prints. The result is always a
// text, so the tests can compare it directly.
QString tst_LyIsoCodeCache::runChildProcess(const char *mode, const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(mode)} + arguments);
    // A child that does not finish within 30 seconds or ends with a code other than 0 gives a text
    // that matches no expected answer, and the comparison then shows the child's error output.
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return QStringLiteral("child failed: ") + QString::fromLocal8Bit(child.readAllStandardError());
    // Drops the final line break; breaks between lines stay for cacheWriteCutShort() to split at.
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
}

// An alpha-2 key holds the two letters as bytes: "DE" is 0x44 and 0x45, so 0x4445. An alphaNum3
// key is a number in base 37 with three places, where an unused place is 0, digits are 1 to 10 and
// letters 11 to 36. "BY" is 12 * 1369 + 35 * 37 = 17723. A key of 0 means that the code is not
// valid.
void tst_LyIsoCodeCache::keyEncodings_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("code");
    QTest::addColumn<uint>("key");

// Builds the row name from the helper and the code, so that a failure names both. The code goes
// through fromUtf8() because some rows contain letters outside ASCII.
#define ROW(helper, code, key) QTest::addRow("%s(%s)", helper, code) << QStringLiteral(helper) << QString::fromUtf8(code) << uint(key)
    // valid
    ROW("alpha2", "DE", 0x4445);
    // Lower and mixed case give the same key as upper case, here and in the other helpers.
    ROW("alpha2", "de", 0x4445);
    ROW("alpha2", "zA", 0x5A41);
    ROW("alphaNum3", "BY", 17723);
    ROW("alphaNum3", "A", 15059);
    ROW("alphaNum3", "0", 1369);
    ROW("alphaNum3", "1", 2738);
    // Differs from "0": the second digit adds 1 * 37 to 1369. If the digit 0 had the value 0, "0"
    // and "00" would share a key.
    ROW("alphaNum3", "00", 1406);
    ROW("alphaNum3", "z99", 49664);
    // The largest key: 36 in all three places gives 37 * 37 * 37 - 1 = 50652, which still fits
    // into 16 bits.
    ROW("alphaNum3", "ZZZ", 50652);
    ROW("alpha3", "DEU", 19752);
    ROW("alpha3", "deu", 19752);
    // The country key fills the upper 16 bits and the alphaNum3 key of the rest the lower: 0x4445
    // for "DE" and 0x453B, which is 17723, for "BY".
    ROW("subdivision", "DE-BY", 0x4445453B);
    ROW("subdivision", "de-by", 0x4445453B);
    ROW("subdivision", "FR-01", 0x465205A3);
    ROW("subdivision", "AR-A", 0x41523AD3);
    // The bare and the full form of a parent give the same key, 11 * 1369 + 28 * 37 + 11 = 16106,
    // as the country part is checked and then dropped.
    ROW("parent", "ARA", 16106);
    ROW("parent", "FR-ARA", 16106);
    ROW("parent", "fr-ara", 16106);
    ROW("parent", "01", 1443);
    // bounds: every length from 0 to 7
    ROW("alpha2", "", 0);
    // One character too few or too many gives 0; a code is not padded or cut to fit.
    ROW("alpha2", "D", 0);
    ROW("alpha2", "DEU", 0);
    ROW("alphaNum3", "", 0);
    ROW("alphaNum3", "ABCD", 0);
    ROW("alpha3", "DE", 0);
    ROW("alpha3", "DEUT", 0);
    ROW("subdivision", "", 0);
    // A country with a hyphen and nothing after it is no subdivision, and neither is one with four
    // characters after the hyphen.
    ROW("subdivision", "DE-", 0);
    ROW("subdivision", "DE-ABCD", 0);
    ROW("subdivision", "DE-BYXYZ", 0);
    ROW("parent", "", 0);
    ROW("parent", "FR-", 0);
    ROW("parent", "FR-ARAX", 0);
    // malformed
    ROW("alpha2", "1E", 0);
    // Each place has to hold a letter, so a hyphen or a digit in either one spoils the whole code.
    ROW("alpha2", "D-", 0);
    ROW("alpha2", "Ä1", 0);
    ROW("alpha2", "ÄB", 0);
    ROW("alpha2", "ĀB", 0);      // U+0100
    ROW("alpha2", "ＤＥ", 0);    // full-width letters
    ROW("alpha2", "@[", 0);      // the neighbours of A-Z
    ROW("alpha2", "`{", 0);
    // The hyphen has a meaning in full codes only; within the three characters of an alphaNum3
    // code it is not valid.
    ROW("alphaNum3", "A-B", 0);
    ROW("alphaNum3", "é", 0);
    ROW("alphaNum3", "/:", 0);   // the neighbours of 0-9
    ROW("alpha3", "D1U", 0);
    ROW("alpha3", "123", 0);
    // The separator has to be a hyphen and has to be the third character, as the next row shows.
    ROW("subdivision", "DE_BY", 0);
    ROW("subdivision", "DEX-BY", 0);
    ROW("subdivision", "D1-BY", 0);
    ROW("subdivision", "DE-B-", 0);
    ROW("subdivision", "DE-BÝ", 0);
    // A prefix is checked although it does not enter the key: it has to be two letters, so "F1",
    // "FRA" and "A" are refused.
    ROW("parent", "F1-ARA", 0);
    ROW("parent", "FRA-AR", 0);
    ROW("parent", "A-A", 0);
#undef ROW
}

// Compares the QString and the QLatin1String versions with the same key, so the two cannot come to
// differ unnoticed. Parent codes are tested with QString.
void tst_LyIsoCodeCache::keyEncodings()
{
    QFETCH(QString, helper);
    QFETCH(QString, code);
    QFETCH(uint, key);

    const QByteArray latin1 = code.toLatin1();
    // Characters that Latin-1 lacks are replaced in the conversion, and the way back then gives
    // another text. Such codes are tested as QString only, because the Latin-1 bytes no longer
    // stand for them.
    const bool hasLatin1 = QString::fromLatin1(latin1) == code;
    if (helper == QLatin1String("alpha2")) {
        QCOMPARE(Iso3166Cache::encodeAlpha2(code), key);
        if (hasLatin1)
            QCOMPARE(Iso3166Cache::encodeAlpha2(QLatin1String(latin1)), key);
    } else if (helper == QLatin1String("alphaNum3")) {
        QCOMPARE(Iso3166Cache::encodeAlphaNum3(code), key);
        if (hasLatin1)
            QCOMPARE(Iso3166Cache::encodeAlphaNum3(QLatin1String(latin1)), key);
    } else if (helper == QLatin1String("alpha3")) {
        QCOMPARE(Iso3166Cache::encodeAlpha3(code), key);
        if (hasLatin1)
            QCOMPARE(Iso3166Cache::encodeAlpha3(QLatin1String(latin1)), key);
    } else if (helper == QLatin1String("subdivision")) {
        QCOMPARE(Iso3166Cache::encodeSubdivisionCode(code), key);
        if (hasLatin1)
            QCOMPARE(Iso3166Cache::encodeSubdivisionCode(QLatin1String(latin1)), key);
    } else {
        QCOMPARE(Iso3166Cache::encodeParentCode(code), key);
    }
}

// The reverse of the alphaNum3 rows above. Decoding gives upper case, so "z99" and "Z99", which
// share the key 49664, both come back as "Z99".
void tst_LyIsoCodeCache::keyDecoding_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("BY") << 17723u << QStringLiteral("BY");
    QTest::newRow("A") << 15059u << QStringLiteral("A");
    QTest::newRow("0") << 1369u << QStringLiteral("0");
    QTest::newRow("DEU") << 19752u << QStringLiteral("DEU");
    QTest::newRow("Z99") << 49664u << QStringLiteral("Z99");
    QTest::newRow("ZZZ") << 50652u << QStringLiteral("ZZZ");
    QTest::newRow("none") << 0u << QString();
    // 50653 is one more than the key of "ZZZ". Keys from there up to 65535 fit into 16 bits but
    // stand for no code, and they give an empty text as 0 does.
    QTest::newRow("beyond ZZZ") << 50653u << QString();
    QTest::newRow("largest u16") << 65535u << QString();
}

void tst_LyIsoCodeCache::keyDecoding()
{
    QFETCH(uint, key);
    QFETCH(QString, text);
    // The table holds uint, and the cast is exact because no row is larger than 65535.
    QCOMPARE(Iso3166Cache::decodeAlphaNum3(quint16(key)), text);
}

// An unused place counts 0, less than any character, which puts a code before its extensions: "A"
// is 15059 and "A0" is 15096.
void tst_LyIsoCodeCache::keyOrderIsTextOrder()
{
    // Digits before letters, a code before its extensions.
    const QStringList sorted = {QStringLiteral("0"),  QStringLiteral("00"), QStringLiteral("09"),
                                QStringLiteral("1"),  QStringLiteral("9Z"), QStringLiteral("A"),
                                QStringLiteral("A0"), QStringLiteral("AA"), QStringLiteral("AAA"),
                                QStringLiteral("AB"), QStringLiteral("B"),  QStringLiteral("ZZZ")};
    // Comparing neighbours is enough: if each is strictly smaller than the next, the whole list is
    // in order.
    for (int i = 1; i < sorted.size(); ++i) {
        QVERIFY2(Iso3166Cache::encodeAlphaNum3(sorted.at(i - 1)) < Iso3166Cache::encodeAlphaNum3(sorted.at(i)),
                 qPrintable(sorted.at(i)));
    }
}

void tst_LyIsoCodeCache::locations()
{
    QVERIFY(writeFile(jsonPath(Countries), countryJson));
    // The first data directory that has the JSON wins.
    const QString later = m_root->path() + QLatin1String("/later");
    QVERIFY(writeFile(later + QLatin1String("/iso-codes/json/iso_3166-1.json"), countryJson));
    // The variable is a list separated by colons, searched from left to right. Both directories
    // hold the file, so the answer depends on the order alone.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root->path() + QLatin1String("/data:") + later));
    QCOMPARE(Iso3166Cache::jsonDirectory(), m_jsonDir);
    QCOMPARE(Iso3166Cache::cacheDirectory(), m_cacheDir);
    // A path in Qt's resource system, where the bundled cache lies that resourceFallback() loads.
    QCOMPARE(Iso3166Cache::resourcePath(QStringLiteral("iso_3166-2")),
             QStringLiteral(":/" LYI18N_REVERSE_DOMAIN "/iso-codes/cache/iso_3166-2"));

    // With the file in none of the directories the answer is an empty string, which
    // jsonCannotBeOpened() relies on in its "no directory" case.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root->path() + QLatin1String("/nowhere")));
    QCOMPARE(Iso3166Cache::jsonDirectory(), QString());
}

void tst_LyIsoCodeCache::cacheFormat_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("3166-1") << int(Countries) << countryCache;
    QTest::newRow("3166-2") << int(Subdivisions) << subdivisionCache;
}

// Builds a cache from the fixtures and compares it byte for byte, then reads it back through the
// instance. A change to the format has to show up here.
void tst_LyIsoCodeCache::cacheFormat()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, expected);
    writeFixtures();
    LogCapture log;
    Iso3166Cache cache;
    load(cache, kind);

    QCOMPARE(rebuilds(log, kind), 1);
    // No warning, although both fixtures contain odd entries: they are skipped or stored with key
    // 0 in silence.
    QCOMPARE(log.texts(category), QStringList());
    // Compared as hex so that a failure prints readable text.
    QCOMPARE(readFile(cachePath(kind)).toHex(), expected.toHex());
    // Only the final file is left: the temporary one was renamed into place.
    QCOMPARE(QDir(m_cacheDir).entryList(QDir::Files | QDir::Hidden), QStringList{cacheName(kind)});

    if (kind == Countries) {
        QCOMPARE(cache.countryCount(), 4u);
        // Four records of four bytes each, with the alpha-3 table directly behind.
        QCOMPARE(cache.alpha3Table().data() - cache.alpha2Table().data(), 16);
        // The argument is an offset into the string area and not the index of a record.
        QCOMPARE(cache.countryName(7), "Germany");
        QCOMPARE(cache.countryName(15), "Åland");
        // GB has no name in the JSON and gets an empty string. That is different from the null of
        // the next line, which means that the offset lies outside.
        QCOMPARE(cache.countryName(22), "");
        QCOMPARE(cache.countryName(23), nullptr); // past the end of the file
        // The largest value that a 16-bit offset can have; it must be refused like the one just
        // past the end.
        QCOMPARE(cache.countryName(0xFFFF), nullptr);
    } else {
        QCOMPARE(cache.subdivisionCount(), 5u);
        QCOMPARE(cache.parentCount(), 2u);
        // Five records of six bytes make 30, and the four-byte count of the parents stands between
        // the two tables.
        QCOMPARE(cache.parentTable().data() - cache.subdivisionTable().data(), 34);
        QCOMPARE(cache.subdivisionName(13), "Allier");
        QCOMPARE(cache.subdivisionName(27), "Odd");
        // The five names fill offsets 0 to 30, so 31 is the first one outside.
        QCOMPARE(cache.subdivisionName(31), nullptr);
    }
}

// Two groups: text that is no JSON, where the parser's message and offset are part of the warning,
// and valid JSON that yields no record. Both must end without a new cache file.
void tst_LyIsoCodeCache::unusableJson_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("warning"); // %1 stands for the JSON path

    const QString countryParse = QStringLiteral("Unable to parse iso_3166-1.json \"%1\" ");
    const QString subdivisionParse = QStringLiteral("Unable to parse iso_3166-2.json \"%1\" ");
    const QString noCountries = QStringLiteral("No ISO 3166-1 records in iso_3166-1.json \"%1\"");
    const QString noSubdivisions = QStringLiteral("No ISO 3166-2 records in iso_3166-2.json \"%1\"");
    // does not parse
    QTest::newRow("3166-1 cut short") << int(Countries) << QByteArray(countryJson).left(70)
                                      << countryParse + QStringLiteral("\"unterminated array\" at offset 70");
    // The text is 12 characters long, and the parser reports the end of the input as the place of
    // the error.
    QTest::newRow("3166-1 open array") << int(Countries) << QByteArray("{\"3166-1\": [")
                                       << countryParse + QStringLiteral("\"unterminated array\" at offset 12");
    QTest::newRow("3166-1 empty file") << int(Countries) << QByteArray()
                                       << countryParse + QStringLiteral("\"illegal value\" at offset 0");
    QTest::newRow("3166-2 garbage") << int(Subdivisions) << QByteArray("nonsense")
                                    << subdivisionParse + QStringLiteral("\"illegal value\" at offset 1");
    QTest::newRow("3166-2 cut short") << int(Subdivisions) << QByteArray(subdivisionJson).left(120)
                                      << subdivisionParse + QStringLiteral("\"unterminated string\" at offset 121");
    // parses, but to no records
    QTest::newRow("3166-1 no array") << int(Countries) << QByteArray("{\"3166-1\": {}}") << noCountries;
    // The entry would be valid, but it stands under the key of the other standard and must not be
    // taken for a country.
    QTest::newRow("3166-1 other key") << int(Countries) << QByteArray("{\"3166-2\": [{\"alpha_2\": \"DE\"}]}")
                                      << noCountries;
    QTest::newRow("3166-1 top-level array") << int(Countries) << QByteArray("[{\"alpha_2\": \"DE\"}]") << noCountries;
    // A number, a string, a null and an object whose code is one letter short: each is passed
    // over, and then nothing is left.
    QTest::newRow("3166-1 only odd elements")
        << int(Countries) << QByteArray("{\"3166-1\": [1, \"DE\", null, {\"alpha_2\": \"D\"}]}") << noCountries;
    QTest::newRow("3166-2 empty array") << int(Subdivisions) << QByteArray("{\"3166-2\": []}") << noSubdivisions;
}

void tst_LyIsoCodeCache::unusableJson()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, json);
    QFETCH(QString, warning);
    // The JSON is written once and serves both halves of the test, first without a cache file and
    // then with an older one.
    QVERIFY(writeFile(jsonPath(kind), json));
    const QStringList expected{warning.arg(jsonPath(kind))};

    {
        // No cache yet: nothing is written, nothing mapped, and the many lookups of a
        // process cost one rebuild and one warning.
        LogCapture log;
        Iso3166Cache cache;
        for (int i = 0; i < 3; ++i)
            load(cache, kind);
        QCOMPARE(log.texts(category), expected);
        QCOMPARE(rebuilds(log, kind), 1);
        QVERIFY(!QFileInfo::exists(cachePath(kind)));
        QCOMPARE(recordCount(cache, kind), 0u);
        // Tables that were not loaded give null and a count of 0, and a lookup of a name gives
        // null, so callers can ask without a check of their own.
        QCOMPARE(cache.alpha2Table().data(), nullptr);
        QCOMPARE(cache.subdivisionTable().data(), nullptr);
        QCOMPARE(cache.parentCount(), 0u);
        QCOMPARE(cache.countryName(0), nullptr);
        QCOMPARE(cache.subdivisionName(0), nullptr);
    }

    // A good cache from the data's previous version stays as it is and still answers.
    const QByteArray good = kind == Countries ? countryCache : subdivisionCache;
    // The second half starts from a valid cache that is 60 seconds older than the JSON. It counts
    // as stale, so a rebuild is tried and fails.
    QVERIFY(writeFile(cachePath(kind), good));
    QVERIFY(setModified(cachePath(kind), modified(jsonPath(kind)).addSecs(-60)));
    LogCapture log;
    Iso3166Cache cache;
    // A new instance, as the first one has already made its attempt. The second load must add
    // neither a rebuild nor a warning.
    load(cache, kind);
    load(cache, kind);
    QCOMPARE(log.texts(category), expected);
    QCOMPARE(rebuilds(log, kind), 1);
    QCOMPARE(readFile(cachePath(kind)).toHex(), good.toHex());
    // The records come from the old file, which is better than none: 4 countries or 5
    // subdivisions.
    QCOMPARE(recordCount(cache, kind), kind == Countries ? 4u : 5u);
}

void tst_LyIsoCodeCache::jsonCannotBeOpened_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("situation");
    QTest::newRow("3166-1 path is a directory") << int(Countries) << QStringLiteral("directory");
    QTest::newRow("3166-2 path is a directory") << int(Subdivisions) << QStringLiteral("directory");
    // The test program bundles no 3166-2 cache, so a missing file reaches the builder.
    QTest::newRow("3166-2 file missing") << int(Subdivisions) << QStringLiteral("missing");
    // Differs from the row above in that the directory is missing as well, so there is no full
    // path for the message to name.
    QTest::newRow("3166-2 no iso-codes directory") << int(Subdivisions) << QStringLiteral("no directory");
}

void tst_LyIsoCodeCache::jsonCannotBeOpened()
{
    QFETCH(int, kind);
    QFETCH(QString, situation);
    QString expected;
    // Creates the data directory but no iso-codes directory below it. The other two cases go to
    // the else branch.
    if (situation == QLatin1String("no directory")) {
        // The message names where the file was looked for, not an empty file name.
        QVERIFY(QDir().mkpath(m_root->path() + QLatin1String("/data")));
        expected = QStringLiteral("Unable to open iso_3166-2.json \"iso-codes/json/iso_3166-2.json\" "
                                  "\"No such file or directory in the data directories %1/home-data, %1/data\"")
                       .arg(m_root->path());
    } else {
        // mkpath() on the path of the JSON itself puts a directory where the file should be. For
        // "missing", the directory around it is created and stays empty.
        QVERIFY(QDir().mkpath(situation == QLatin1String("directory") ? jsonPath(kind) : m_jsonDir));
        expected = QStringLiteral("Unable to open %1.json \"%2\" \"%3\"")
                       .arg(cacheName(kind), jsonPath(kind),
                            situation == QLatin1String("directory") ? QStringLiteral("file to open is a directory")
                                                                    : QStringLiteral("No such file or directory"));
    }

    LogCapture log;
    Iso3166Cache cache;
    load(cache, kind);
    // The second load shows that the failure is remembered by the instance, so the warning appears
    // once.
    load(cache, kind);
    QCOMPARE(log.texts(category), QStringList{expected});
    QCOMPARE(rebuilds(log, kind), 1);
    QCOMPARE(recordCount(cache, kind), 0u);
    QVERIFY(!QFile::exists(cachePath(kind)));
}

void tst_LyIsoCodeCache::cacheCannotBeWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("3166-1") << int(Countries);
    QTest::newRow("3166-2") << int(Subdivisions);
}

// The fixtures are good, so what fails is storing the result. With no file to map, the instance
// stays empty although the JSON could be read.
void tst_LyIsoCodeCache::cacheCannotBeWritten()
{
    QFETCH(int, kind);
    writeFixtures();
    // A file where the cache directory should be: neither it nor the cache can be
    // created (this works as root too, unlike permissions).
    const QString blocker = m_root->path() + QLatin1String("/cache/" LYI18N_REVERSE_DOMAIN);
    QVERIFY(writeFile(blocker, "in the way"));

    LogCapture log;
    Iso3166Cache cache;
    load(cache, kind);
    load(cache, kind);
    // The message names the directory that could not be created, one level below the blocking
    // file.
    QCOMPARE(log.texts(category),
             QStringList{QStringLiteral("Unable to create the ISO cache directory \"%1\" \"Not a directory\"")
                             .arg(blocker + QLatin1String("/iso-codes"))});
    QCOMPARE(rebuilds(log, kind), 1);
    QCOMPARE(recordCount(cache, kind), 0u);
    // The file in the way is left alone, not replaced by a directory.
    QCOMPARE(readFile(blocker), QByteArray("in the way"));
}

// The limit is the argument for runCutShortChild(), and the error is the system's text for it,
// which has to appear in the library's warning.
void tst_LyIsoCodeCache::cacheWriteCutShort_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("error");
    // A tiny file system of its own, in a mount namespace of the child's own, so that
    // nothing outlives the test; skipped where mounting is not permitted.
    QTest::newRow("full disk") << QStringLiteral("tmpfs") << QStringLiteral("No space left on device");
    // The process's file size limit stops root as well; the kernel cuts the write short.
    QTest::newRow("file size limit") << QStringLiteral("rlimit") << QStringLiteral("File too large");
    QTest::newRow("read-only file system") << QStringLiteral("read-only") << QStringLiteral("Read-only file system");
}

// Writes a large JSON file and an older, small cache, then lets a child try the rebuild under the
// limit. Done in this process, the limit or the mount would stay in force for the tests that
// follow.
void tst_LyIsoCodeCache::cacheWriteCutShort()
{
    QFETCH(QString, limit);
    QFETCH(QString, error);
    // Enough subdivisions for a cache of more than one 4 KiB page.
    QByteArray entries;
    // The cache for these entries needs 8 + 400 * 6 + 4 = 2412 bytes up to the strings and 6292
    // for the names, 8704 in total. That is more than the 4096 allowed, while the names stay far
    // below the limit of the string area.
    for (int i = 1; i <= 400; ++i)
        entries += QByteArray(i > 1 ? "," : "") + "{\"code\": \"DE-" + QByteArray::number(i) + "\", \"name\": \"Subdivision "
            + QByteArray::number(i) + "\"}";
    QVERIFY(writeFile(jsonPath(Subdivisions), "{\"3166-2\": [" + entries + "]}"));
    // The cache of the data's previous version, which the failed rebuild must keep.
    QVERIFY(writeFile(cachePath(Subdivisions), subdivisionCache));
    // Older than the JSON by 60 seconds, so the child does try to rebuild it.
    QVERIFY(setModified(cachePath(Subdivisions), modified(jsonPath(Subdivisions)).addSecs(-60)));

    const QString answer = runChildProcess("--child-cut-short", {limit});
    // Where the system does not permit the mount, the child says so and ends normally, and the row
    // is skipped instead of failed.
    if (answer.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(answer));
    // Three lines: one warning, the old cache's 5 subdivisions after a single attempt, and the old
    // file with its size unchanged.
    QCOMPARE(answer.split(QLatin1Char('\n')),
             QStringList({QStringLiteral("Failed to write ISO 3166-2 cache: \"%1\" \"%2\"").arg(error, cachePath(Subdivisions)),
                          QStringLiteral("rebuilds=1 subdivisions=5"),
                          QStringLiteral("files=iso_3166-2 bytes=%1").arg(subdivisionCache.size())}));
}

// Name offsets have 16 bits and reach 65535, so 65536 bytes is the largest string area in which
// every byte can be addressed. The rows lie on both sides of that limit.
void tst_LyIsoCodeCache::stringAreaLimit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("stringAreaSize");
    QTest::newRow("3166-2 65536 bytes") << int(Subdivisions) << 65536;
    QTest::newRow("3166-2 65537 bytes") << int(Subdivisions) << 65537;
    QTest::newRow("3166-1 65537 bytes") << int(Countries) << 65537;
}

void tst_LyIsoCodeCache::stringAreaLimit()
{
    QFETCH(int, kind);
    QFETCH(int, stringAreaSize);

    // Names of 99 characters (100 bytes with their terminators), then one to make up
    // the size; the last name starts well below 65536 in every row.
    QByteArray entries;
    // Counts the bytes still to be filled, terminators included, and must reach exactly 0.
    int remaining = stringAreaSize;
    int index = 0;
    while (remaining > 0) {
        // For 65536 this gives 655 names of 99 characters, 65500 bytes in all, and a last one of
        // 35 characters, which with its terminator fills the remaining 36. For 65537 the last name
        // has 36.
        const int nameLength = qMin(99, remaining - 1);
        remaining -= nameLength + 1;
        // The number in front makes each name different, so the size does not depend on whether
        // equal names would be stored once.
        const QByteArray name = QByteArray::number(index).leftJustified(nameLength, 'x');
        // 656 entries are made, so the subdivision codes run from DE-1 to DE-656 without a repeat.
        // The country entries all share DE; their one row expects no cache to be written.
        const QByteArray code = kind == Countries ? QByteArray("DE") : "DE-" + QByteArray::number(index % 999 + 1);
        entries += (entries.isEmpty() ? "" : ",") + QByteArray(kind == Countries ? "{\"alpha_2\": \"" : "{\"code\": \"")
            + code + "\", \"name\": \"" + name + "\"}";
        ++index;
    }
    // Cutting the first four characters from "iso_3166-1" leaves "3166-1", the key of the array in
    // the JSON.
    const QByteArray json = "{\"" + cacheName(kind).mid(4).toLatin1() + "\": [" + entries + "]}";
    QVERIFY(writeFile(jsonPath(kind), json));

    LogCapture log;
    Iso3166Cache cache;
    load(cache, kind);
    if (stringAreaSize <= 65536) {
        QCOMPARE(log.texts(category), QStringList());
        // The index has been raised once per entry and is now the number of records.
        QCOMPARE(recordCount(cache, kind), quint32(index));
        // The last name starts at 655 * 100 = 65500 and has 65536 - 65500 - 1 = 35 characters.
        // Reading it shows that an offset near the end is stored without being cut.
        const QByteArray last = QByteArray::number(index - 1).leftJustified(stringAreaSize - (index - 1) * 100 - 1, 'x');
        // The subdivision lookup is right for this branch, because the row with 65536 bytes is a
        // subdivision row.
        QCOMPARE(cache.subdivisionName(quint16((index - 1) * 100)), last.constData());
    } else {
        QCOMPARE(log.texts(category),
                 QStringList{QStringLiteral("String area too large for 16-bit name offsets, cache not written: "
                                            "\"%1\" %2")
                                 .arg(cachePath(kind))
                                 .arg(stringAreaSize)});
        // The size is refused as a whole: one byte too many means no file, not a file with fewer
        // names.
        QVERIFY(!QFile::exists(cachePath(kind)));
        QCOMPARE(recordCount(cache, kind), 0u);
    }
}

// Each row is a file that is tested for validity and then loaded. Rows marked valid matter as much
// as the others, as they show where the limits lie. The patch offsets follow from the format: the
// count is at 4 and the first record at 8, with its name offset at 10 for countries and at 12 for
// subdivisions.
void tst_LyIsoCodeCache::corruptedCache_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    const QByteArray c = countryCache;
    const QByteArray s = subdivisionCache;

    QTest::newRow("3166-1 intact") << int(Countries) << c << true;
    QTest::newRow("3166-1 empty") << int(Countries) << QByteArray() << false;
    QTest::newRow("3166-1 magic only") << int(Countries) << c.left(4) << false;
    QTest::newRow("3166-1 8 bytes") << int(Countries) << c.left(8) << false;
    // A cache without records is valid if the string area has at least its final zero byte; the
    // row above ends right after the header.
    QTest::newRow("3166-1 header and a NUL") << int(Countries) << QByteArray::fromHex("0131594c0000000000") << true;
    QTest::newRow("3166-1 wrong magic") << int(Countries) << patched(c, 0, QByteArray::fromHex("0132594c")) << false;
    QTest::newRow("3166-1 big-endian magic") << int(Countries) << patched(c, 0, QByteArray::fromHex("4c593101"))
                                             << false;
    // Ten table entries of four bytes would still fit into the file but take 8 of the 23 string
    // bytes. That leaves 15, so the offset 15 of "Åland" is no longer inside.
    QTest::newRow("3166-1 count one too many") << int(Countries) << patched(c, 4, QByteArray::fromHex("05000000"))
                                               << false;
    QTest::newRow("3166-1 count past end") << int(Countries) << patched(c, 4, QByteArray::fromHex("ffffff7f"))
                                           << false;
    // 0x20000000 countries at 8 bytes each make 2 to the power of 32, which is 0 in 32-bit
    // arithmetic. The size has to be computed with more bits, or the tables would seem to fit.
    QTest::newRow("3166-1 count wraps 32 bits") << int(Countries) << patched(c, 4, QByteArray::fromHex("00000020"))
                                                << false;
    // The last byte has to be zero, because names are handed out as C strings and the last one
    // would otherwise run past the end of the file.
    QTest::newRow("3166-1 no final NUL") << int(Countries) << patched(c, c.size() - 1, "x") << false;
    // 0x17 is 23, the size of the string area and so the first offset outside. The next row uses
    // 22, the last byte, which is a valid empty name.
    QTest::newRow("3166-1 name offset past end") << int(Countries) << patched(c, 10, QByteArray::fromHex("1700"))
                                                 << false;
    QTest::newRow("3166-1 name offset at last byte") << int(Countries) << patched(c, 10, QByteArray::fromHex("1600"))
                                                     << true;
    // Tries every length below the full one. Even the file that lacks one byte ends in a zero,
    // that of "Åland", but then GB's offset 22 points past the end.
    for (int length = 0; length < c.size(); ++length)
        QTest::addRow("3166-1 cut to %d", length) << int(Countries) << c.left(length) << false;

    QTest::newRow("3166-2 intact") << int(Subdivisions) << s << true;
    QTest::newRow("3166-2 empty") << int(Subdivisions) << QByteArray() << false;
    QTest::newRow("3166-2 8 bytes") << int(Subdivisions) << s.left(8) << false;
    // Twelve bytes hold both counts and no string area; the next row adds the one byte that makes
    // it valid.
    QTest::newRow("3166-2 no records") << int(Subdivisions) << QByteArray::fromHex("0132594c0000000000000000")
                                       << false;
    QTest::newRow("3166-2 no records and a NUL") << int(Subdivisions)
                                                 << QByteArray::fromHex("0132594c000000000000000000") << true;
    QTest::newRow("3166-2 wrong magic") << int(Subdivisions) << patched(s, 0, QByteArray::fromHex("0131594c")) << false;
    QTest::newRow("3166-2 count past end") << int(Subdivisions) << patched(s, 4, QByteArray::fromHex("0000ffff"))
                                           << false;
    // The records alone would run to the end of the file, so the check has to look for room for
    // the parent count before reading it.
    QTest::newRow("3166-2 count leaves no parent count") << int(Subdivisions)
                                                         << patched(s, 4, QByteArray::fromHex("0d000000")) << false;
    // 38 is where the parent count stands: 8 bytes of header and five records of six bytes.
    QTest::newRow("3166-2 parent count past end") << int(Subdivisions)
                                                  << patched(s, 38, QByteArray::fromHex("ffffffff")) << false;
    QTest::newRow("3166-2 parent count one too many") << int(Subdivisions)
                                                      << patched(s, 38, QByteArray::fromHex("09000000")) << false;
    QTest::newRow("3166-2 no final NUL") << int(Subdivisions) << patched(s, s.size() - 1, "x") << false;
    // 0x1f is 31, one past the last offset of the string area, as in the country row.
    QTest::newRow("3166-2 name offset past end") << int(Subdivisions) << patched(s, 12, QByteArray::fromHex("1f00"))
                                                 << false;
    // As for countries, no shortened file may pass, wherever the cut falls: in a table, in a count
    // or in a name.
    for (int length = 0; length < s.size(); ++length)
        QTest::addRow("3166-2 cut to %d", length) << int(Subdivisions) << s.left(length) << false;
}

// Puts each file to two tests: the validator alone on a buffer of the exact size, then the whole
// load with the file in the cache directory.
void tst_LyIsoCodeCache::corruptedCache()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);

    QCOMPARE(validOnExactBuffer(kind, bytes), valid);

    // The same file in the cache directory, newer than the JSON: a bad one is
    // replaced by a fresh build, a good one is used as it is.
    writeFixtures();
    QVERIFY(writeFile(cachePath(kind), bytes));
    // Newer than the JSON, so the age gives no reason to rebuild and the content alone decides.
    QVERIFY(setModified(cachePath(kind), modified(jsonPath(kind)).addSecs(60)));
    LogCapture log;
    Iso3166Cache cache;
    load(cache, kind);
    // A damaged cache is replaced without a warning, because the JSON is there to build it again.
    QCOMPARE(log.texts(category), QStringList());
    if (valid) {
        QCOMPARE(rebuilds(log, kind), 0);
        // A file that passes is not touched, not even the one without records.
        QCOMPARE(readFile(cachePath(kind)), bytes);
    } else {
        QCOMPARE(rebuilds(log, kind), 1);
        QCOMPARE(readFile(cachePath(kind)).toHex(), (kind == Countries ? countryCache : subdivisionCache).toHex());
        QCOMPARE(recordCount(cache, kind), kind == Countries ? 4u : 5u);
    }
}

void tst_LyIsoCodeCache::firstUseAndReuse()
{
    writeFixtures();
    // The first build has to create the cache directory itself.
    QVERIFY(!QFileInfo::exists(m_cacheDir));
    {
        LogCapture log;
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        cache.ensureSubdivisionCacheLoaded();
        QCOMPARE(rebuilds(log, Countries), 1);
        QCOMPARE(rebuilds(log, Subdivisions), 1);
        QCOMPARE(cache.countryCount(), 4u);
        // The instance serves both standards, each loaded by its own call and from its own file.
        QCOMPARE(cache.subdivisionCount(), 5u);

        // Mapped once, never compared with the JSON again in this process.
        QVERIFY(setModified(jsonPath(Countries), modified(cachePath(Countries)).addSecs(60)));
        // The JSON now looks 60 seconds newer than the cache, but this instance has its mapping
        // already and must not look again.
        cache.ensureCountryCacheLoaded();
        QCOMPARE(rebuilds(log, Countries), 1);
    }
    // Sets both times equal, the limit between current and stale. The new instance below has to
    // compare them afresh.
    QVERIFY(setModified(jsonPath(Countries), modified(cachePath(Countries))));
    LogCapture log;
    Iso3166Cache cache;
    cache.ensureCountryCacheLoaded();
    cache.ensureSubdivisionCacheLoaded();
    // A cache exactly as old as its JSON is current.
    QCOMPARE(rebuilds(log, Countries), 0);
    QCOMPARE(rebuilds(log, Subdivisions), 0);
    QCOMPARE(cache.countryCount(), 4u);
    QCOMPARE(cache.subdivisionCount(), 5u);
}

// Uses real processes, since the shared instance loads once per process. The pairs of runs show
// that a rebuild by one process is of use to the next.
void tst_LyIsoCodeCache::staleCacheRebuiltOnceInNextProcess()
{
    writeFixtures();
    QCOMPARE(runChildProcess(), QStringLiteral("rebuilds=1 countries=4"));
    QCOMPARE(runChildProcess(), QStringLiteral("rebuilds=0 countries=4"));
    // As if the JSON had been updated after the cache was written.
    QVERIFY(setModified(cachePath(Countries), modified(jsonPath(Countries)).addSecs(-2)));
    QCOMPARE(runChildProcess(), QStringLiteral("rebuilds=1 countries=4"));
    QCOMPARE(runChildProcess(), QStringLiteral("rebuilds=0 countries=4"));
}

void tst_LyIsoCodeCache::mappedCacheOutlivesRebuild()
{
    writeFixtures();
    Iso3166Cache first;
    first.ensureCountryCacheLoaded();
    // Points into the data of the first instance, so that instance has to stay alive for as long
    // as the pointer is used.
    const char *france = first.countryName(0);
    QCOMPARE(france, "France");

    // Another process rebuilds from changed data while this one has the file mapped.
    QByteArray changed(countryJson);
    changed.replace("France", "Frankreich");
    QVERIFY(writeFile(jsonPath(Countries), changed));
    // Makes the cache stale, so the second instance has to build from the changed JSON and stands
    // for the other process.
    QVERIFY(setModified(cachePath(Countries), modified(jsonPath(Countries)).addSecs(-60)));
    Iso3166Cache second;
    second.ensureCountryCacheLoaded();
    QCOMPARE(second.countryName(0), "Frankreich");

    // Replaced, not rewritten in place: the first mapping still shows the old bytes.
    QCOMPARE(france, "France");
    QCOMPARE(first.countryName(7), "Germany");
}

// Covers temporary files with and without a build in progress. The lock on the cache directory
// tells the two cases apart.
void tst_LyIsoCodeCache::temporaryFilesOfDeadBuildsRemoved()
{
    writeFixtures();
    {
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        QCOMPARE(cache.countryCount(), 4u);
    }
    // What a build killed between linking its file into the directory and renaming it
    // over the stale cache leaves: QSaveFile's name for it, the cache's name, a dot and
    // six letters or digits. Regression: such files stayed for good.
    const QStringList dead{QStringLiteral("iso_3166-1.ivTpQk"), QStringLiteral("iso_3166-2.A1b2C3")};
    // Each of these misses the pattern in one point: five characters instead of six, a further
    // ending, a dash instead of the dot, and a name that is not a cache's. They have to survive
    // both builds.
    const QStringList others{QStringLiteral("iso_3166-1.ivTpQ"), QStringLiteral("iso_3166-1.ivTpQk.x"),
                             QStringLiteral("iso_3166-1-ivTpQk"), QStringLiteral("notes.A1b2C3")};
    for (const QString &name : dead + others)
        QVERIFY(writeFile(m_cacheDir + name, "partial"));
    // Makes the cache stale and builds it again. It returns a bool instead of using QVERIFY, which
    // needs a function without a return value; the callers verify the result.
    const auto rebuildStale = [this] {
        if (!setModified(cachePath(Countries), modified(jsonPath(Countries)).addSecs(-60)))
            return false;
        LogCapture log;
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        return rebuilds(log, Countries) == 1 && cache.countryCount() == 4u;
    };

    // A build that is still running holds a shared lock on the directory, as the
    // library's builds do: then nothing is removed, its file least of all.
    {
        // A directory can be locked through a descriptor opened for reading. The lock belongs to
        // this opening and not to the process, so it counts against the library's own descriptor
        // even though both are in one process.
        const int directory = ::open(QFile::encodeName(m_cacheDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(directory >= 0);
        // Closing the descriptor also releases the lock. The guard does this when a QVERIFY leaves
        // the function early, so that the lock does not stay behind.
        const auto closeDirectory = qScopeGuard([directory] { ::close(directory); });
        QCOMPARE(::flock(directory, LOCK_SH), 0);
        // This name fits the pattern of a temporary file just as the dead ones do, so by name
        // alone it could not be told from them.
        const QString live = QStringLiteral("iso_3166-1.LiVe42");
        QVERIFY(writeFile(m_cacheDir + live, "partial"));
        // The build itself succeeds beside the lock, as shared locks do not exclude one another;
        // what it leaves undone is the cleaning up.
        QVERIFY(rebuildStale());
        for (const QString &name : dead + others + QStringList{live})
            QVERIFY2(QFileInfo::exists(m_cacheDir + name), qPrintable(name));
        // That build renames its file when it is done.
        QVERIFY(QFile::remove(m_cacheDir + live));
    }

    // The next build with no other one running clears the files of dead builds only.
    QVERIFY(rebuildStale());
    // The names in "dead" are gone, including the one of the subdivision cache, although it was a
    // country build that cleaned up.
    QStringList expected = others + QStringList{cacheName(Countries)};
    // Sorted by name, like the listing it is compared with.
    expected.sort();
    QCOMPARE(QDir(m_cacheDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QCOMPARE(readFile(cachePath(Countries)), countryCache);
}

void tst_LyIsoCodeCache::resourceFallback()
{
    // A current cache in the writable directory, built from JSON that then goes away.
    writeFixtures();
    {
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        QCOMPARE(cache.countryCount(), 4u);
    }
    // Takes the JSON away and leaves the cache file in place, so the load has a choice between
    // that file and the bundled one.
    QVERIFY(QDir(m_root->path() + QLatin1String("/data")).removeRecursively());

    LogCapture log;
    Iso3166Cache cache;
    cache.ensureCountryCacheLoaded();
    // Neither a rebuild nor a warning: falling back to the bundled file is a normal case.
    QCOMPARE(log.texts(category, QtDebugMsg), QStringList());
    QCOMPARE(log.texts(category), QStringList());
    // The bundled file, with its single country RL, not the one in the cache directory.
    QCOMPARE(cache.countryCount(), 1u);
    // The key of the first record: 0x52 and 0x4C are the letters R and L.
    QCOMPARE(cache.alpha2Table().at(0).u16(0), quint16(0x524C));
    QCOMPARE(cache.countryName(0), "Resourceland");
}

void tst_LyIsoCodeCache::futureDatedJson()
{
    // A JSON file from the future must not make every process rebuild and map nothing.
    writeFixtures();
    // Two days ahead, so a cache written now would be older than its JSON by the clock and could
    // look stale for ever.
    const QDateTime future = QDateTime::currentDateTime().addDays(2);
    QVERIFY(setModified(jsonPath(Countries), future));
    {
        LogCapture log;
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        // The first load has to rebuild and then also use what it has built, although the JSON's
        // date lies ahead.
        QCOMPARE(rebuilds(log, Countries), 1);
        QCOMPARE(cache.countryCount(), 4u);
    }
    LogCapture log;
    Iso3166Cache cache;
    cache.ensureCountryCacheLoaded();
    // The second instance stands for the next process: it has to accept the file that the first
    // one wrote.
    QCOMPARE(rebuilds(log, Countries), 0);
    QCOMPARE(cache.countryCount(), 4u);
}

void tst_LyIsoCodeCache::jsonFromPackage()
{
    // The system's JSON is there, but a package that ships its own wins, read through
    // the packaged-asset layer as on Android; without the package the system's serves.
    writeFixtures();
    // The package has one country that the system's data lacks, so the count and the name show
    // which source was read.
    const QString package = m_root->path() + QLatin1String("/package");
    QVERIFY(writeFile(package + QLatin1String("/share/iso-codes/json/iso_3166-1.json"),
                      R"({"3166-1": [{"alpha_2": "PK", "alpha_3": "PKG", "name": "Packageland"}]})"));
    // Applies to the whole process and not to one instance, which is why the test sets it back at
    // the end.
    LyPackagedAssets::setHostPackage(package);
    {
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        QCOMPARE(cache.countryCount(), 1u);
        QCOMPARE(cache.countryName(0), "Packageland");
    }
    // A package without the JSON leaves the system's data in charge.
    LyPackagedAssets::setHostPackage(m_root->path() + QLatin1String("/empty-package"));
    QVERIFY(QDir().mkpath(m_root->path() + QLatin1String("/empty-package")));
    // Without this, the cache built from the package's data, newer than the system's JSON, would
    // be taken as current and still hold the one country.
    QVERIFY(QFile::remove(cachePath(Countries)));
    {
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        QCOMPARE(cache.countryCount(), 4u);
    }
    // Clears the package again, so that the tests that follow read their own fixtures.
    LyPackagedAssets::setHostPackage(QString());
}

void tst_LyIsoCodeCache::concurrentFirstUse()
{
    writeFixtures();
    LogCapture log;
    Iso3166Cache cache;
    constexpr int threadCount = 8;
    // The two semaphores form a starting gate: each thread reports ready and then waits, so no
    // thread begins before the last one has been created.
    QSemaphore ready;
    QSemaphore go;
    // Sized in advance, with two places for each thread. The threads write to different elements
    // and the vector does not grow, so no lock is needed.
    std::vector<quint32> seen(threadCount * 2);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < threadCount; ++i) {
        // The index is captured by value because it changes with the loop. The rest is captured by
        // reference and has to stay alive until the threads are done.
        threads.emplace_back(QThread::create([&, i] {
            ready.release();
            go.acquire();
            // Half the threads start with the other cache, so both loads race.
            if (i % 2) {
                cache.ensureSubdivisionCacheLoaded();
                cache.ensureCountryCacheLoaded();
            } else {
                cache.ensureCountryCacheLoaded();
                cache.ensureSubdivisionCacheLoaded();
            }
            // Each thread reads the counts right after its own loads returned, so a call that
            // returned while another thread was still loading would show up as a wrong count.
            seen[size_t(i) * 2] = cache.countryCount();
            seen[size_t(i) * 2 + 1] = cache.subdivisionCount();
        }));
        threads.back()->start();
    }
    // Returns once all eight threads have reported; the release after it lets them go together.
    ready.acquire(threadCount);
    go.release(threadCount);
    // Waiting for a thread also makes the values it wrote visible here, so "seen" is read only
    // after this loop.
    for (const auto &thread : threads)
        QVERIFY(thread->wait(30000));

    // Sixteen calls from eight threads, and one rebuild for each of the two files.
    QCOMPARE(rebuilds(log, Countries), 1);
    QCOMPARE(rebuilds(log, Subdivisions), 1);
    for (int i = 0; i < threadCount; ++i) {
        QCOMPARE(seen[size_t(i) * 2], 4u);
        QCOMPARE(seen[size_t(i) * 2 + 1], 5u);
    }
}

// Checks what users of the value classes get to see from the odd entries, while the other tests
// look at the cache itself.
void tst_LyIsoCodeCache::valuesFromOddEntries()
{
    writeFixtures();
    // The "12" entry has key 0 and lists as an invalid country; GB has neither alpha-3
    // code nor name, and its empty name is not converted (which would warn).
    QCOMPARE(runChildProcess("--child-values"),
             QStringLiteral(":: DE:DEU:Germany FR:FRA:France GB:: FR-03:Allier:FR-ARA 0 messages"));
}

// The child modes are handled before Qt Test sees the arguments, as it does not know them. The
// application object comes first because the children need it as well.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
        return runChild();
    // This mode takes the limit as a further argument, hence the check for more than two.
    if (argc > 2 && std::strcmp(argv[1], "--child-cut-short") == 0)
        return runCutShortChild(argv[2]);
    if (argc > 1 && std::strcmp(argv[1], "--child-values") == 0)
        return runValuesChild();
    tst_LyIsoCodeCache test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lyisocodecache.moc"
