#include "lyisocodecache_p.h"

#include "lylocaledata_global_p.h"
#include "lypackagedassets_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
const QString countryCacheName = QStringLiteral("iso_3166-1");
const QString subdivisionCacheName = QStringLiteral("iso_3166-2");
const QString countryJsonName = QStringLiteral("iso_3166-1.json");
const QString subdivisionJsonName = QStringLiteral("iso_3166-2.json");

const char countryRebuildMessage[] = "Rebuilding ISO 3166-1 cache";
const char subdivisionRebuildMessage[] = "Rebuilding ISO 3166-2 cache";
const char countryJsonOpenFailure[] = "Unable to open iso_3166-1.json";
const char subdivisionJsonOpenFailure[] = "Unable to open iso_3166-2.json";
const char countryWriteFailure[] = "Failed to write ISO 3166-1 cache:";
const char subdivisionWriteFailure[] = "Failed to write ISO 3166-2 cache:";
const char stringAreaTooLarge[] = "String area too large for 16-bit name offsets, cache not written:";
const char countryJsonParseFailure[] = "Unable to parse iso_3166-1.json";
const char subdivisionJsonParseFailure[] = "Unable to parse iso_3166-2.json";
const char countryJsonNoRecords[] = "No ISO 3166-1 records in iso_3166-1.json";
const char subdivisionJsonNoRecords[] = "No ISO 3166-2 records in iso_3166-2.json";
const char cacheDirectoryFailure[] = "Unable to create the ISO cache directory";
const char notInDataDirectories[] = "No such file or directory in the data directories";
const char jsonSubdirectory[] = "iso-codes/json/";

constexpr qint64 headerSize = 8; // magic + count

using LyRecordReader::readU16;
using LyRecordReader::readU32;
using LyRecordReader::Table;

template<typename Char>
int letterValue(Char c)
{
    if (c >= 'A' && c <= 'Z')
        return int(c) - 'A';
    if (c >= 'a' && c <= 'z')
        return int(c) - 'a';
    return -1;
}

// Place value of one base-37 character, 0 when it has none.
template<typename Char>
int base37Value(Char c)
{
    if (c >= '0' && c <= '9')
        return int(c) - '0' + 1;
    const int letter = letterValue(c);
    return letter < 0 ? 0 : letter + 11;
}

template<typename View>
quint16 alpha2Key(View code)
{
    if (code.size() != 2)
        return 0;
    const int first = letterValue(code[0].unicode());
    const int second = letterValue(code[1].unicode());
    if (first < 0 || second < 0)
        return 0;
    return quint16(('A' + first) << 8 | ('A' + second));
}

template<typename View>
quint16 alphaNum3Key(View code, bool lettersOnly)
{
    if (code.size() < 1 || code.size() > 3)
        return 0;
    static constexpr int placeValues[3] = {1369, 37, 1};
    int key = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const auto c = code[i].unicode();
        const int value = lettersOnly ? (letterValue(c) < 0 ? 0 : letterValue(c) + 11) : base37Value(c);
        if (value == 0)
            return 0;
        key += value * placeValues[i];
    }
    return quint16(key);
}

template<typename View>
quint32 subdivisionKey(View code)
{
    if (code.size() < 4 || code.size() > 6 || code[2].unicode() != '-')
        return 0;
    const quint16 country = alpha2Key(code.first(2));
    const quint16 part = alphaNum3Key(code.sliced(3), false);
    if (!country || !part)
        return 0;
    return quint32(country) << 16 | part;
}

void appendU16(QByteArray &out, quint16 value)
{
    uchar bytes[2];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 2);
}

void appendU32(QByteArray &out, quint32 value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

// The texts of one of the two caches, so that both builders share their steps.
struct CacheTexts {
    const QString &jsonName;
    const char *jsonOpenFailure;
    const char *jsonParseFailure;
    const char *jsonNoRecords;
    QLatin1String arrayKey;
};

const CacheTexts countryTexts = {countryJsonName, countryJsonOpenFailure, countryJsonParseFailure,
                                 countryJsonNoRecords, QLatin1String("3166-1")};
const CacheTexts subdivisionTexts = {subdivisionJsonName, subdivisionJsonOpenFailure, subdivisionJsonParseFailure,
                                     subdivisionJsonNoRecords, QLatin1String("3166-2")};

QString systemErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// Opens the JSON file; an empty path means the data directories hold no iso-codes
// directory at all, which is said as such rather than as an empty file name.
bool openJson(QFile &json, const QString &jsonPath, const CacheTexts &texts)
{
    if (jsonPath.isEmpty()) {
        qCWarning(LYLOCALEDATA_LOG) << texts.jsonOpenFailure << QLatin1String(jsonSubdirectory) + texts.jsonName
                                    << QLatin1String(notInDataDirectories)
                                           + QLatin1Char(' ')
                                           + QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)
                                                 .join(QLatin1String(", "));
        return false;
    }
    json.setFileName(jsonPath);
    if (!json.open(QIODevice::ReadOnly)) {
        qCWarning(LYLOCALEDATA_LOG) << texts.jsonOpenFailure << jsonPath << json.errorString();
        return false;
    }
    return true;
}

// The array under the cache's key of the document's top-level object. A file that
// does not parse (cut short, empty, not JSON) is reported with the parser's offset and
// answers false, so that it never replaces a good cache.
bool readJsonArray(QFile &json, const CacheTexts &texts, QJsonArray &entries)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(LYLOCALEDATA_LOG) << texts.jsonParseFailure << json.fileName() << error.errorString()
                                    << "at offset" << error.offset;
        return false;
    }
    entries = document.object().value(texts.arrayKey).toArray();
    return true;
}

void reportNoRecords(const QFile &json, const CacheTexts &texts)
{
    qCWarning(LYLOCALEDATA_LOG) << texts.jsonNoRecords << json.fileName();
}

// Creates the cache directory with its missing parents. QDir::mkpath answers only
// yes or no, and the next step's error (the save file's "No such file or directory")
// would name the wrong cause, so the system's own error is kept.
bool makeCacheDirectory(const QString &dir)
{
#ifdef Q_OS_UNIX
    const auto make = [](auto &self, QByteArray path) -> int {
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        struct stat status;
        if (::stat(path.constData(), &status) == 0)
            return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
        if (errno != ENOENT)
            return errno;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash > 0) {
            if (const int error = self(self, path.left(slash)))
                return error;
        }
        if (::mkdir(path.constData(), 0777) == 0)
            return 0;
        const int error = errno;
        // Another process may have made it in the meantime.
        return error == EEXIST && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : error;
    };
    if (const int error = make(make, QFile::encodeName(dir))) {
        qCWarning(LYLOCALEDATA_LOG) << cacheDirectoryFailure << dir << systemErrorText(error);
        return false;
    }
    return true;
#else
    if (QDir().mkpath(dir))
        return true;
    qCWarning(LYLOCALEDATA_LOG) << cacheDirectoryFailure << dir;
    return false;
#endif
}

// Appends a name and its terminator; answers the 16-bit offset it was stored at.
quint16 appendName(QByteArray &strings, const QString &name)
{
    const quint16 offset = quint16(strings.size());
    strings.append(name.toUtf8());
    strings.append('\0');
    return offset;
}

// Why a save file did not open. For an existing file that cannot be written its own
// text names no cause ("Existing file ... is not writable"); the system knows it (a
// read-only file system, a denied permission).
QString openFailureText(const QSaveFile &file, const QString &cachePath)
{
#ifdef Q_OS_UNIX
    const QString target = QFileInfo::exists(cachePath) ? cachePath : QFileInfo(cachePath).path();
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return systemErrorText(errno);
#endif
    return file.errorString();
}

/*
    Held by a build while its temporary file can exist in the cache directory.

    QSaveFile writes a cache under a temporary name beside it ("iso_3166-1.AbC123":
    the final name, a dot and six letters or digits), either for the whole write or,
    where the system has unnamed temporary files, for the moment between linking the
    finished file into the directory and renaming it over an older cache. A build
    killed there leaves that file behind for good. Every build therefore holds a
    shared lock on the cache directory (flock(), released by the system when the
    process dies); one that finds no other build holding it, because it gets the
    lock exclusively, knows every temporary file there is left by a dead build and
    removes it before it writes. While another build runs, nothing is removed: its
    file cannot be told from a dead one, and the next build clears them.
*/
class BuildLock
{
public:
    explicit BuildLock(const QString &cacheDir)
    {
#ifdef Q_OS_UNIX
        m_fd = ::open(QFile::encodeName(cacheDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            removeDeadBuildFiles(cacheDir);
        // Converted (or, while another build cleans, waited for): held until the end.
        while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
        }
#else
        Q_UNUSED(cacheDir);
#endif
    }
    ~BuildLock()
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    Q_DISABLE_COPY(BuildLock)

private:
    // Whether a file name in the cache directory is one of QSaveFile's temporary names
    // for one of the caches (both names have the same length).
    static bool isTemporaryName(const QString &name)
    {
        const qsizetype base = countryCacheName.size();
        if (name.size() != base + 7 || name.at(base) != u'.'
            || (!name.startsWith(countryCacheName) && !name.startsWith(subdivisionCacheName)))
            return false;
        return std::all_of(name.cbegin() + base + 1, name.cend(),
                           [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
    }

    static void removeDeadBuildFiles(const QString &cacheDir)
    {
        QDir dir(cacheDir);
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (isTemporaryName(name))
                dir.remove(name);
        }
    }

    int m_fd = -1;
};

// Writes the cache through a temporary file renamed into place, so no process ever
// maps a half-written file and a mapped older file stays intact.
// A JSON file dated in the future (a clock set back, an archive unpacked as it was)
// would leave every fresh cache older than it: rebuilt by every process and never
// used. The new cache therefore carries the JSON's time when that is later than now.
//
// A short write (a full disk, a file size limit) sets no error on the file: the
// engine answers the bytes it got, and a commit would link the truncated file under
// the final name. The write is therefore unbuffered and its count checked, and the
// system's error of the failing call is reported.
Iso3166Cache::BuildResult writeCache(const QString &cachePath, const QByteArray &bytes,
                                     const char *failureMessage, const QString &jsonPath)
{
    const QString cacheDir = QFileInfo(cachePath).path();
    if (!makeCacheDirectory(cacheDir))
        return Iso3166Cache::BuildResult::WriteFailed;
    const BuildLock lock(cacheDir);
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(LYLOCALEDATA_LOG) << failureMessage << openFailureText(file, cachePath) << cachePath;
        return Iso3166Cache::BuildResult::WriteFailed;
    }
    errno = 0;
    const qint64 count = file.write(bytes);
    if (count != bytes.size()) {
        const int error = errno;
        file.cancelWriting();
        qCWarning(LYLOCALEDATA_LOG) << failureMessage << (error ? systemErrorText(error) : file.errorString())
                                    << cachePath;
        return Iso3166Cache::BuildResult::WriteFailed;
    }
    if (!file.commit()) {
        qCWarning(LYLOCALEDATA_LOG) << failureMessage << file.errorString() << cachePath;
        return Iso3166Cache::BuildResult::WriteFailed;
    }
    const QDateTime jsonTime = QFileInfo(jsonPath).lastModified();
    QFile written(cachePath);
    if (jsonTime > QFileInfo(cachePath).lastModified() && written.open(QIODevice::ReadWrite))
        written.setFileTime(jsonTime, QFileDevice::FileModificationTime);
    return Iso3166Cache::BuildResult::Written;
}

bool stringAreaFits(const QByteArray &strings, const QString &cachePath)
{
    if (strings.size() <= Iso3166Cache::maxStringAreaSize)
        return true;
    qCWarning(LYLOCALEDATA_LOG) << stringAreaTooLarge << cachePath << strings.size();
    return false;
}
}

Iso3166Cache &Iso3166Cache::instance()
{
    static Iso3166Cache cache;
    return cache;
}

Iso3166Cache::Iso3166Cache() = default;
Iso3166Cache::~Iso3166Cache() = default;

// ---- key helpers ----------------------------------------------------------------

quint16 Iso3166Cache::encodeAlpha2(QStringView code)
{
    return alpha2Key(code);
}

quint16 Iso3166Cache::encodeAlpha2(QLatin1String code)
{
    return alpha2Key(code);
}

quint16 Iso3166Cache::encodeAlphaNum3(QStringView code)
{
    return alphaNum3Key(code, false);
}

quint16 Iso3166Cache::encodeAlphaNum3(QLatin1String code)
{
    return alphaNum3Key(code, false);
}

quint16 Iso3166Cache::encodeAlpha3(QStringView code)
{
    return code.size() == 3 ? alphaNum3Key(code, true) : 0;
}

quint16 Iso3166Cache::encodeAlpha3(QLatin1String code)
{
    return code.size() == 3 ? alphaNum3Key(code, true) : 0;
}

QString Iso3166Cache::decodeAlphaNum3(quint16 key)
{
    static constexpr int placeValues[3] = {1369, 37, 1};
    QString text;
    int rest = key;
    for (int place : placeValues) {
        const int value = rest / place;
        rest %= place;
        if (value > 36)
            return QString(); // no key encodes to this
        if (value >= 11)
            text.append(QLatin1Char(char('A' + value - 11)));
        else if (value >= 1)
            text.append(QLatin1Char(char('0' + value - 1)));
    }
    return text;
}

quint32 Iso3166Cache::encodeSubdivisionCode(QStringView code)
{
    return subdivisionKey(code);
}

quint32 Iso3166Cache::encodeSubdivisionCode(QLatin1String code)
{
    return subdivisionKey(code);
}

quint16 Iso3166Cache::encodeParentCode(QStringView code)
{
    if (code.size() <= 3)
        return alphaNum3Key(code, false);
    if (code.size() > 6 || code[2] != QLatin1Char('-') || !alpha2Key(code.first(2)))
        return 0;
    return alphaNum3Key(code.sliced(3), false);
}

// ---- locations --------------------------------------------------------------------

QString Iso3166Cache::jsonDirectory()
{
    // The application package (always there on Android; a directory an application or
    // test serves as its package elsewhere) is read through the same layer as packaged
    // catalogs. Off Android a package without the JSON leaves the system's in charge.
    const QString packaged = QLatin1String(LyPackagedAssets::assetsPrefix) + QLatin1String("share/iso-codes/json/");
#ifdef Q_OS_ANDROID
    return LyPackagedAssets::filePath(packaged);
#else
    if (LyPackagedAssets::hasPackage() && LyPackagedAssets::exists(packaged))
        return LyPackagedAssets::filePath(packaged);
    QString dir = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(jsonSubdirectory),
                                         QStandardPaths::LocateDirectory);
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir.append(QLatin1Char('/'));
    return dir;
#endif
}

QString Iso3166Cache::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + QLatin1String(LYI18N_REVERSE_DOMAIN) + QLatin1String("/iso-codes/");
}

QString Iso3166Cache::resourcePath(const QString &cacheName)
{
    return QLatin1String(":/") + QLatin1String(LYI18N_REVERSE_DOMAIN) + QLatin1String("/iso-codes/cache/")
        + cacheName;
}

// ---- opening and validation ---------------------------------------------------------

std::unique_ptr<QFile> Iso3166Cache::openCacheFile(const QString &cacheName, const QString &jsonFileName)
{
    const QString jsonDir = jsonDirectory();
    // Without a located directory there is no JSON file; a bare file name would be
    // looked up in the working directory.
    const QString jsonPath = jsonDir.isEmpty() ? QString() : jsonDir + jsonFileName;

    std::unique_ptr<QFile> file;
    if (!jsonPath.isEmpty() && QFile::exists(jsonPath)) {
        file = std::make_unique<QFile>(cacheDirectory() + cacheName);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        const QDateTime cacheTime = file->fileTime(QFileDevice::FileModificationTime);
        const QDateTime jsonTime = QFileInfo(jsonPath).lastModified();
        if (!cacheTime.isValid() || !jsonTime.isValid() || cacheTime < jsonTime)
            return nullptr;
    } else {
        // Only an application-bundled cache can stand in for missing JSON; a cache in
        // the writable directory could not be checked for staleness.
        file = std::make_unique<QFile>(resourcePath(cacheName));
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
    }
    if (file->size() < headerSize)
        return nullptr;
    return file;
}

bool Iso3166Cache::isValidCountryCache(const uchar *data, qint64 size)
{
    if (!data || size <= headerSize || readU32(data) != countryMagic)
        return false;
    const qint64 count = readU32(data + 4);
    const qint64 stringsStart = headerSize + (alpha2RecordSize + alpha3RecordSize) * count;
    if (stringsStart >= size || data[size - 1] != 0)
        return false;
    // Every name must start inside the string area: a file cut short after a
    // terminator would otherwise pass and hand out names past its end.
    const qint64 stringsSize = size - stringsStart;
    const Table alpha2(data + headerSize, quint32(count), alpha2RecordSize);
    for (quint32 i = 0; i < alpha2.size(); ++i) {
        if (alpha2.at(i).u16(2) >= stringsSize)
            return false;
    }
    return true;
}

bool Iso3166Cache::isValidSubdivisionCache(const uchar *data, qint64 size)
{
    if (!data || size <= headerSize || readU32(data) != subdivisionMagic)
        return false;
    const qint64 count = readU32(data + 4);
    const qint64 parentHeader = headerSize + subdivisionRecordSize * count;
    if (parentHeader + 4 >= size)
        return false;
    const qint64 parents = readU32(data + parentHeader);
    const qint64 stringsStart = parentHeader + 4 + parentRecordSize * parents;
    if (stringsStart >= size || data[size - 1] != 0)
        return false;
    const qint64 stringsSize = size - stringsStart;
    const Table subdivisions(data + headerSize, quint32(count), subdivisionRecordSize);
    for (quint32 i = 0; i < subdivisions.size(); ++i) {
        if (subdivisions.at(i).u16(4) >= stringsSize)
            return false;
    }
    return true;
}

bool Iso3166Cache::mapFile(Mapping &mapping, std::unique_ptr<QFile> file, Validator validate)
{
    if (!file)
        return false;
    const qint64 size = file->size();
    const uchar *data = file->map(0, size);
    if (!data || !validate(data, size))
        return false;
    mapping.file = std::move(file);
    mapping.size = size;
    mapping.data.store(data, std::memory_order_release);
    return true;
}

void Iso3166Cache::ensureLoaded(Mapping &mapping, const QString &cacheName, const QString &jsonFileName,
                                Validator validate, Builder build)
{
    if (mapping.data.load(std::memory_order_acquire))
        return;
    QMutexLocker locker(&mapping.loadLock);
    if (mapping.data.load(std::memory_order_relaxed))
        return;
    if (mapping.loadFailed)
        return;
    if (mapFile(mapping, openCacheFile(cacheName, jsonFileName), validate))
        return;
    const QString cachePath = cacheDirectory() + cacheName;
    const QString jsonDir = jsonDirectory();
    switch (build(jsonDir.isEmpty() ? QString() : jsonDir + jsonFileName, cachePath)) {
    case BuildResult::Written:
        if (mapFile(mapping, openCacheFile(cacheName, jsonFileName), validate))
            return;
        break;
    case BuildResult::JsonUnusable:
    case BuildResult::WriteFailed: {
        // The data set is there but could not be turned into a new cache: the cache
        // built from its previous version, still in place, beats no data at all.
        auto previous = std::make_unique<QFile>(cachePath);
        if (previous->open(QIODevice::ReadOnly) && previous->size() >= headerSize
            && mapFile(mapping, std::move(previous), validate))
            return;
        break;
    }
    case BuildResult::JsonUnreadable:
        break;
    }
    mapping.loadFailed = true;
}

void Iso3166Cache::ensureCountryCacheLoaded()
{
    ensureLoaded(m_country, countryCacheName, countryJsonName, &isValidCountryCache, &buildCountryCache);
}

void Iso3166Cache::ensureSubdivisionCacheLoaded()
{
    ensureLoaded(m_subdivision, subdivisionCacheName, subdivisionJsonName, &isValidSubdivisionCache,
                 &buildSubdivisionCache);
}

// ---- building -----------------------------------------------------------------------

Iso3166Cache::BuildResult Iso3166Cache::buildCountryCache(const QString &jsonPath, const QString &cachePath)
{
    qCDebug(LYLOCALEDATA_LOG) << countryRebuildMessage;
    QFile json;
    if (!openJson(json, jsonPath, countryTexts))
        return BuildResult::JsonUnreadable;
    QJsonArray entries;
    if (!readJsonArray(json, countryTexts, entries))
        return BuildResult::JsonUnusable;

    struct Alpha2Record {
        quint16 key;
        quint16 nameOffset;
    };
    struct Alpha3Record {
        quint16 key;
        quint16 alpha2;
    };
    std::vector<Alpha2Record> alpha2Records;
    std::vector<Alpha3Record> alpha3Records;
    QByteArray strings;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString alpha2 = entry.value(QLatin1String("alpha_2")).toString();
        if (alpha2.size() != 2)
            continue;
        const quint16 key = encodeAlpha2(alpha2);
        alpha2Records.push_back({key, appendName(strings, entry.value(QLatin1String("name")).toString())});
        alpha3Records.push_back({encodeAlpha3(entry.value(QLatin1String("alpha_3")).toString()), key});
    }
    if (alpha2Records.empty()) {
        reportNoRecords(json, countryTexts);
        return BuildResult::JsonUnusable;
    }
    if (!stringAreaFits(strings, cachePath))
        return BuildResult::JsonUnusable;
    // Stable, so that the same JSON always gives the same bytes.
    std::stable_sort(alpha2Records.begin(), alpha2Records.end(),
                     [](const Alpha2Record &a, const Alpha2Record &b) { return a.key < b.key; });
    std::stable_sort(alpha3Records.begin(), alpha3Records.end(),
                     [](const Alpha3Record &a, const Alpha3Record &b) { return a.key < b.key; });

    QByteArray bytes;
    bytes.reserve(headerSize + qsizetype(alpha2Records.size()) * 8 + strings.size());
    appendU32(bytes, countryMagic);
    appendU32(bytes, quint32(alpha2Records.size()));
    for (const Alpha2Record &record : alpha2Records) {
        appendU16(bytes, record.key);
        appendU16(bytes, record.nameOffset);
    }
    for (const Alpha3Record &record : alpha3Records) {
        appendU16(bytes, record.key);
        appendU16(bytes, record.alpha2);
    }
    bytes.append(strings);
    return writeCache(cachePath, bytes, countryWriteFailure, jsonPath);
}

Iso3166Cache::BuildResult Iso3166Cache::buildSubdivisionCache(const QString &jsonPath, const QString &cachePath)
{
    qCDebug(LYLOCALEDATA_LOG) << subdivisionRebuildMessage;
    QFile json;
    if (!openJson(json, jsonPath, subdivisionTexts))
        return BuildResult::JsonUnreadable;
    QJsonArray entries;
    if (!readJsonArray(json, subdivisionTexts, entries))
        return BuildResult::JsonUnusable;
    if (entries.isEmpty()) {
        reportNoRecords(json, subdivisionTexts);
        return BuildResult::JsonUnusable;
    }

    struct Record {
        quint32 key;
        quint16 value; // name offset or parent reference
    };
    std::vector<Record> subdivisions;
    std::vector<Record> parents;
    QByteArray strings;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const quint32 key = encodeSubdivisionCode(entry.value(QLatin1String("code")).toString());
        subdivisions.push_back({key, appendName(strings, entry.value(QLatin1String("name")).toString())});
        const quint16 parent = encodeParentCode(entry.value(QLatin1String("parent")).toString());
        if (parent)
            parents.push_back({key, parent});
    }
    if (!stringAreaFits(strings, cachePath))
        return BuildResult::JsonUnusable;
    const auto byKey = [](const Record &a, const Record &b) { return a.key < b.key; };
    std::stable_sort(subdivisions.begin(), subdivisions.end(), byKey);
    std::stable_sort(parents.begin(), parents.end(), byKey);

    QByteArray bytes;
    bytes.reserve(headerSize + 4 + qsizetype(subdivisions.size() + parents.size()) * 6 + strings.size());
    appendU32(bytes, subdivisionMagic);
    appendU32(bytes, quint32(subdivisions.size()));
    for (const Record &record : subdivisions) {
        appendU32(bytes, record.key);
        appendU16(bytes, record.value);
    }
    appendU32(bytes, quint32(parents.size()));
    for (const Record &record : parents) {
        appendU32(bytes, record.key);
        appendU16(bytes, record.value);
    }
    bytes.append(strings);
    return writeCache(cachePath, bytes, subdivisionWriteFailure, jsonPath);
}

// ---- accessors ----------------------------------------------------------------------
// The mapped files passed their validator, so the counts they hold fit inside them.

quint32 Iso3166Cache::countryCount() const
{
    return alpha2Table().size();
}

Table Iso3166Cache::alpha2Table() const
{
    const uchar *data = countryData();
    return data ? Table(data + headerSize, readU32(data + 4), alpha2RecordSize) : Table();
}

Table Iso3166Cache::alpha3Table() const
{
    const Table alpha2 = alpha2Table();
    return alpha2.data() ? Table(alpha2.data() + qsizetype(alpha2.size()) * alpha2RecordSize, alpha2.size(), alpha3RecordSize)
                         : Table();
}

const char *Iso3166Cache::countryName(quint16 offset) const
{
    const uchar *data = countryData();
    if (!data)
        return nullptr;
    const qint64 position = headerSize + (alpha2RecordSize + alpha3RecordSize) * qint64(readU32(data + 4)) + offset;
    return position < m_country.size ? reinterpret_cast<const char *>(data + position) : nullptr;
}

quint32 Iso3166Cache::subdivisionCount() const
{
    return subdivisionTable().size();
}

Table Iso3166Cache::subdivisionTable() const
{
    const uchar *data = subdivisionData();
    return data ? Table(data + headerSize, readU32(data + 4), subdivisionRecordSize) : Table();
}

quint32 Iso3166Cache::parentCount() const
{
    return parentTable().size();
}

Table Iso3166Cache::parentTable() const
{
    const Table subdivisions = subdivisionTable();
    if (!subdivisions.data())
        return Table();
    const uchar *parentHeader = subdivisions.data() + qsizetype(subdivisions.size()) * subdivisionRecordSize;
    return Table(parentHeader + 4, readU32(parentHeader), parentRecordSize);
}

const char *Iso3166Cache::subdivisionName(quint16 offset) const
{
    const uchar *data = subdivisionData();
    if (!data)
        return nullptr;
    const Table parents = parentTable();
    const qint64 position = (parents.data() - data) + parentRecordSize * qint64(parents.size()) + offset;
    return position < m_subdivision.size ? reinterpret_cast<const char *>(data + position) : nullptr;
}
