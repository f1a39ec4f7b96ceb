#ifndef LYISOCODECACHE_P_H
#define LYISOCODECACHE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyannotatedmutex_p.h"
#include "lylocaledata_global_p.h"
#include "lyrecordreader_p.h"

#include <QLatin1String>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>

class QFile;

/*
    The ISO 3166 data as two memory-mapped cache files, one for countries and one for
    subdivisions, built from the iso-codes JSON files on first use.

    Codes are integer keys (0 = none):
      alpha-2 key       u16  first letter (upper case) in the high byte, second in the low
      base-37 key       u16  1-3 characters, '0'-'9' = 1-10, 'A'-'Z' = 11-36, right-padded
                             with zero places: d0 * 1369 + d1 * 37 + d2 (numeric order is
                             text order, digits first, shorter codes first)
      subdivision key   u32  alpha-2 key of the country << 16 | base-37 key of the part
      parent reference  u16  base-37 key of the parent's part (same country)

    3166-1 file (little-endian, packed):
      0       u32 magic 0x4C593101
      4       u32 N
      8       N x {u16 alpha-2 key, u16 name offset}       ascending by alpha-2 key
      8+4N    N x {u16 alpha-3 key, u16 alpha-2 key}       ascending by alpha-3 key
      8+8N    names, UTF-8, each NUL-terminated, in JSON order

    3166-2 file (little-endian, packed):
      0       u32 magic 0x4C593201
      4       u32 S
      8       S x {u32 subdivision key, u16 name offset}   ascending by key
      8+6S    u32 P
      12+6S   P x {u32 subdivision key, u16 parent ref}    ascending by key
      12+6S+6P names, UTF-8, each NUL-terminated, in JSON order

    Name offsets count from the start of the string area. Once mapped, a cache stays
    mapped until the process exits, so name pointers handed out stay valid.
*/
class LYI18NLOCALEDATA_AUTOTEST_EXPORT Iso3166Cache
{
public:
    static constexpr quint32 countryMagic = 0x4C593101;
    static constexpr quint32 subdivisionMagic = 0x4C593201;
    static constexpr int alpha2RecordSize = 4;
    static constexpr int alpha3RecordSize = 4;
    static constexpr int subdivisionRecordSize = 6;
    static constexpr int parentRecordSize = 6;
    // 16-bit name offsets cannot address a larger string area.
    static constexpr qint64 maxStringAreaSize = 65536;

    // The process-wide cache; the library uses no other instance. Tests create their
    // own to watch a first load more than once per process.
    static Iso3166Cache &instance();

    Iso3166Cache();
    ~Iso3166Cache();
    Q_DISABLE_COPY(Iso3166Cache)

    void ensureCountryCacheLoaded();
    void ensureSubdivisionCacheLoaded();

    // 3166-1 accessors; with nothing mapped they report 0 records, empty tables and
    // null names. The tables' records are laid out as above: alpha2Table() of
    // {u16 alpha-2 key, u16 name offset}, alpha3Table() of {u16 alpha-3 key, u16 alpha-2 key}.
    quint32 countryCount() const;
    LyRecordReader::Table alpha2Table() const;
    LyRecordReader::Table alpha3Table() const;
    const char *countryName(quint16 offset) const;

    // 3166-2 accessors, with the same tolerance: subdivisionTable() of
    // {u32 subdivision key, u16 name offset}, parentTable() of {u32 subdivision key,
    // u16 parent ref}.
    quint32 subdivisionCount() const;
    LyRecordReader::Table subdivisionTable() const;
    quint32 parentCount() const;
    LyRecordReader::Table parentTable() const;
    const char *subdivisionName(quint16 offset) const;

    // Key helpers.
    static quint16 encodeAlpha2(QStringView code);
    static quint16 encodeAlpha2(QLatin1String code);
    static quint16 encodeAlphaNum3(QStringView code);
    static quint16 encodeAlphaNum3(QLatin1String code);
    // Only three letters: alpha-3 codes hold no digits.
    static quint16 encodeAlpha3(QStringView code);
    static quint16 encodeAlpha3(QLatin1String code);
    static QString decodeAlphaNum3(quint16 key);
    static quint32 encodeSubdivisionCode(QStringView code);
    static quint32 encodeSubdivisionCode(QLatin1String code);
    static quint16 encodeParentCode(QStringView code);

    // Locations.
    static QString jsonDirectory();
    static QString cacheDirectory();
    static QString resourcePath(const QString &cacheName);

    // How a rebuild ended. Only a build that read usable data replaces the cache file.
    enum class BuildResult {
        Written,        // a new cache is in place
        JsonUnreadable, // the JSON file could not be opened
        JsonUnusable,   // it did not parse or held no records; the old cache is untouched
        WriteFailed,    // the new cache could not be written; the old one is untouched
    };

    // The steps of a load, open for the tests.
    static std::unique_ptr<QFile> openCacheFile(const QString &cacheName, const QString &jsonFileName);
    static BuildResult buildCountryCache(const QString &jsonPath, const QString &cachePath);
    static BuildResult buildSubdivisionCache(const QString &jsonPath, const QString &cachePath);
    static bool isValidCountryCache(const uchar *data, qint64 size);
    static bool isValidSubdivisionCache(const uchar *data, qint64 size);

private:
    struct Mapping {
        std::unique_ptr<QFile> file;
        // Published last (release) so that a reader seeing it also sees the size.
        std::atomic<const uchar *> data{nullptr};
        qint64 size = 0;
        // Serialises first loads: two threads must not both rebuild and map.
        LyAnnotatedMutex loadLock;
        // Set when a load found no usable cache and could not build one: it is not
        // tried again, so a broken data set costs one rebuild and one warning per
        // process, not one per lookup. Guarded by loadLock.
        bool loadFailed = false;
    };

    using Validator = bool (*)(const uchar *, qint64);
    using Builder = BuildResult (*)(const QString &, const QString &);
    static void ensureLoaded(Mapping &mapping, const QString &cacheName, const QString &jsonFileName,
                             Validator validate, Builder build);
    static bool mapFile(Mapping &mapping, std::unique_ptr<QFile> file, Validator validate);

    const uchar *countryData() const { return m_country.data.load(std::memory_order_acquire); }
    const uchar *subdivisionData() const { return m_subdivision.data.load(std::memory_order_acquire); }

    // Declared in this order so that destruction releases the 3166-2 file first.
    Mapping m_country;
    Mapping m_subdivision;
};

#endif
