#include "lyisocodecache_p.h"

#include "lylocaledata_debug_p.h"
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

#include <algorithm>
#include <vector>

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

constexpr qint64 headerSize = 8; // magic + count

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

// The array under `key` of the document's top-level object; empty when the file does
// not parse or has no such array (the cache then has no records and fails validation).
QJsonArray readJsonArray(QFile &file, QLatin1String key)
{
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toArray();
}

// Appends a name and its terminator; answers the 16-bit offset it was stored at.
quint16 appendName(QByteArray &strings, const QString &name)
{
    const quint16 offset = quint16(strings.size());
    strings.append(name.toUtf8());
    strings.append('\0');
    return offset;
}

// Writes the cache through a temporary file renamed into place, so no process ever
// maps a half-written file and a mapped older file stays intact.
// A JSON file dated in the future (a clock set back, an archive unpacked as it was)
// would leave every fresh cache older than it: rebuilt by every process and never
// used. The new cache therefore carries the JSON's time when that is later than now.
void writeCache(const QString &cachePath, const QByteArray &bytes, const char *failureMessage,
                const QString &jsonPath)
{
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(LYLOCALEDATA_LOG) << failureMessage << file.errorString() << file.fileName();
        return;
    }
    file.write(bytes);
    if (!file.commit()) {
        qCWarning(LYLOCALEDATA_LOG) << failureMessage << file.errorString() << file.fileName();
        return;
    }
    const QDateTime jsonTime = QFileInfo(jsonPath).lastModified();
    QFile written(cachePath);
    if (jsonTime > QFileInfo(cachePath).lastModified() && written.open(QIODevice::ReadWrite))
        written.setFileTime(jsonTime, QFileDevice::FileModificationTime);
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
    QString dir = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("iso-codes/json/"),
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
    const uchar *record = data + headerSize;
    for (qint64 i = 0; i < count; ++i, record += alpha2RecordSize) {
        if (readU16(record + 2) >= stringsSize)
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
    const uchar *record = data + headerSize;
    for (qint64 i = 0; i < count; ++i, record += subdivisionRecordSize) {
        if (readU16(record + 4) >= stringsSize)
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
    if (mapFile(mapping, openCacheFile(cacheName, jsonFileName), validate))
        return;
    const QString dir = cacheDirectory();
    QDir().mkpath(dir);
    const QString jsonDir = jsonDirectory();
    build(jsonDir.isEmpty() ? QString() : jsonDir + jsonFileName, dir + cacheName);
    mapFile(mapping, openCacheFile(cacheName, jsonFileName), validate);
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

void Iso3166Cache::buildCountryCache(const QString &jsonPath, const QString &cachePath)
{
    qCDebug(LYLOCALEDATA_LOG) << countryRebuildMessage;
    QFile json(jsonPath);
    if (!json.open(QIODevice::ReadOnly)) {
        qCWarning(LYLOCALEDATA_LOG) << countryJsonOpenFailure << jsonPath << json.errorString();
        return;
    }
    const QJsonArray entries = readJsonArray(json, QLatin1String("3166-1"));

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
    if (!stringAreaFits(strings, cachePath))
        return;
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
    writeCache(cachePath, bytes, countryWriteFailure, jsonPath);
}

void Iso3166Cache::buildSubdivisionCache(const QString &jsonPath, const QString &cachePath)
{
    qCDebug(LYLOCALEDATA_LOG) << subdivisionRebuildMessage;
    QFile json(jsonPath);
    if (!json.open(QIODevice::ReadOnly)) {
        qCWarning(LYLOCALEDATA_LOG) << subdivisionJsonOpenFailure << jsonPath << json.errorString();
        return;
    }
    const QJsonArray entries = readJsonArray(json, QLatin1String("3166-2"));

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
        return;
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
    writeCache(cachePath, bytes, subdivisionWriteFailure, jsonPath);
}

// ---- accessors ----------------------------------------------------------------------

quint32 Iso3166Cache::countryCount() const
{
    const uchar *data = countryData();
    return data ? readU32(data + 4) : 0;
}

const uchar *Iso3166Cache::alpha2Table() const
{
    const uchar *data = countryData();
    return data ? data + headerSize : nullptr;
}

const uchar *Iso3166Cache::alpha3Table() const
{
    const uchar *data = countryData();
    return data ? data + headerSize + alpha2RecordSize * qint64(readU32(data + 4)) : nullptr;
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
    const uchar *data = subdivisionData();
    return data ? readU32(data + 4) : 0;
}

const uchar *Iso3166Cache::subdivisionTable() const
{
    const uchar *data = subdivisionData();
    return data ? data + headerSize : nullptr;
}

quint32 Iso3166Cache::parentCount() const
{
    const uchar *data = subdivisionData();
    return data ? readU32(data + headerSize + subdivisionRecordSize * qint64(readU32(data + 4))) : 0;
}

const uchar *Iso3166Cache::parentTable() const
{
    const uchar *data = subdivisionData();
    return data ? data + headerSize + subdivisionRecordSize * qint64(readU32(data + 4)) + 4 : nullptr;
}

const char *Iso3166Cache::subdivisionName(quint16 offset) const
{
    const uchar *data = subdivisionData();
    if (!data)
        return nullptr;
    const qint64 parentHeader = headerSize + subdivisionRecordSize * qint64(readU32(data + 4));
    const qint64 position = parentHeader + 4 + parentRecordSize * qint64(readU32(data + parentHeader)) + offset;
    return position < m_subdivision.size ? reinterpret_cast<const char *>(data + position) : nullptr;
}
