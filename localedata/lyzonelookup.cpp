#include "lycountry.h"
#include "lycountrysubdivision.h"
#include "lytimezone.h"
#include "lyisocodecache_p.h"
#include "lyzonedata_p.h"
#include "lyzonelookup_p.h"

#include <QByteArray>
#include <QTimeZone>
#include <QtEndian>

// Time zones and the coordinate lookup, answered from the constant tables compiled into
// the library. Nothing here touches the ISO code cache; the tables use its key
// encodings only. Every record is read unaligned and little-endian, and every offset
// or index taken from one record is checked against the counts the tables declare
// before it is used to reach another.

namespace
{
constexpr int countryZoneRecordSize = 4;     // {u16 alpha-2 key, u16 zone offset}
constexpr int subdivisionZoneRecordSize = 6; // {u32 subdivision key, u16 zone offset}
constexpr int propertyRecordSize = 6;        // {u32 zone offset | part << 16, u16 country}
constexpr int indexRecordSize = 5;           // {u32 cell code | property bits 8-11 << 28, u8}

constexpr float minLatitude = -60.0f;
constexpr float maxLatitude = 80.0f;
constexpr float minLongitude = -180.0f;
constexpr float maxLongitude = 180.0f;
constexpr float gridSize = 2048.0f;
constexpr quint32 lastCell = 2047;
constexpr quint32 cellCodeMask = 0x3FFFFF;

// The one zone that Qt attributes to a country although it serves several.
constexpr char sharedZone[] = "Asia/Bangkok";

// The record readers and the lower-bound search are the ISO cache's: the zone tables
// share its record conventions (nothing here reads the cache itself).
inline quint16 readU16(const uchar *p)
{
    return Iso3166Cache::readU16(p);
}

inline quint32 readU32(const uchar *p)
{
    return Iso3166Cache::readU32(p);
}

inline quint64 noDataValue()
{
    return LyZoneData::noZoneOffset;
}

inline quint16 zoneOffsetOf(quint64 value)
{
    return quint16(value);
}

inline quint32 subdivisionKeyOf(quint64 value)
{
    return quint32(value >> 16);
}

inline quint16 countryKeyOf(quint64 value)
{
    return quint16(value >> 32);
}

// Null past the end of the name table; the table ends with a NUL, so every offset
// below its size reads as a terminated string.
inline const char *zoneNameAt(quint16 offset)
{
    return offset < LyZoneData::zoneNamesSize ? LyZoneData::zoneNames + offset : nullptr;
}

inline quint32 subdivisionKeyAt(const uchar *record)
{
    return readU32(record);
}

inline const uchar *subdivisionZoneRecord(quint32 index)
{
    return LyZoneData::subdivisionZones + qsizetype(index) * subdivisionZoneRecordSize;
}

// Spreads the 11 bits of v to the even bit positions 0, 2, ..., 20.
inline quint32 spreadBits(quint32 v)
{
    v &= 0x7FF;
    v = (v | (v << 8)) & 0x00FF00FF;
    v = (v | (v << 4)) & 0x0F0F0F0F;
    v = (v | (v << 2)) & 0x33333333;
    v = (v | (v << 1)) & 0x55555555;
    return v;
}

inline quint32 cellCodeAt(const uchar *record)
{
    return readU32(record) & cellCodeMask;
}

// The zone of a country that has exactly one; null for any other country.
const char *singleZoneOf(quint16 countryKey)
{
    const quint32 count = LyZoneData::countryZoneCount;
    const quint32 index = Iso3166Cache::lowerBound(LyZoneData::countryZones, count, countryZoneRecordSize, countryKey, readU16);
    if (index >= count)
        return nullptr;
    const uchar *record = LyZoneData::countryZones + qsizetype(index) * countryZoneRecordSize;
    return readU16(record) == countryKey ? zoneNameAt(readU16(record + 2)) : nullptr;
}

inline const uchar *indexRecord(quint32 index)
{
    return LyZoneData::spatialIndex + qsizetype(index) * indexRecordSize;
}

inline quint32 propertyIndexAt(const uchar *record)
{
    return ((readU32(record) >> 28) << 8) | record[4];
}

// The run search over all records costs a cache miss at nearly every step; it is
// narrowed by this table, built once on first use, of one 32-bit entry per aligned
// block of 64 consecutive cell codes (a square of 8 x 8 cells; larger blocks measured
// slower, smaller ones need a larger table):
//   bit 31 set     the whole block lies in one run: bits 0-11 its property index, or
//                  bit 30 set when the block lies before the first run (no data);
//   bit 31 clear   bits 0-21 the index of the first record whose run starts in the
//                  block (cell codes have 22 bits, so there are at most 2^22 records),
//                  bits 22-30 the number of such records (1 to 64).
// A cell of a mixed block lies in one of the runs starting in its block, or in the run
// before them. The answers are the same as those of a search over all records.
constexpr int blockShift = 6;
constexpr quint32 blockCount = (cellCodeMask + 1) >> blockShift;
constexpr quint32 wholeBlock = 0x80000000;
constexpr quint32 beforeFirstRun = 0x40000000;
constexpr quint32 firstRecordMask = 0x3FFFFF;
constexpr int recordCountShift = 22;
constexpr quint32 recordCountMask = 0x1FF;
static_assert((1u << blockShift) <= recordCountMask, "a block's run count must fit its field");
constexpr quint32 propertyIndexMask = 0xFFF;

struct RunBlocks {
    quint32 entry[blockCount];

    RunBlocks()
    {
        const quint32 count = LyZoneData::spatialIndexCount;
        quint32 record = 0;
        for (quint32 block = 0; block < blockCount; ++block) {
            const quint32 start = block << blockShift;
            const quint32 end = start + (1u << blockShift);
            const quint32 first = record;
            while (record < count && cellCodeAt(indexRecord(record)) < end)
                ++record;
            const quint32 runs = record - first;
            if (runs == 0 || (runs == 1 && cellCodeAt(indexRecord(first)) == start)) {
                const quint32 holder = runs ? first : first - 1; // first - 1 wraps when first is 0
                entry[block] = wholeBlock
                    | (runs == 0 && first == 0 ? beforeFirstRun : propertyIndexAt(indexRecord(holder)));
            } else {
                entry[block] = first | (runs << recordCountShift);
            }
        }
    }
};

const RunBlocks &runBlocks()
{
    static const RunBlocks blocks;
    return blocks;
}

inline quint64 propertyValue(quint32 index)
{
    if (index >= LyZoneData::spatialPropertyCount)
        return noDataValue();
    const uchar *record = LyZoneData::spatialProperties + qsizetype(index) * propertyRecordSize;
    return quint64(readU32(record)) | (quint64(readU16(record + 4)) << 32);
}

quint64 spatialValue(float latitude, float longitude)
{
    // Negated so that a NaN, which fails every comparison, is turned away too.
    if (!(latitude >= minLatitude && latitude < maxLatitude) || !(longitude >= minLongitude && longitude < maxLongitude))
        return noDataValue();

    // Single precision on purpose: the generator placed the cells with the same
    // arithmetic. Just below the upper bounds the sum rounds up to the full span, so the
    // scaled value can reach 2048; that point belongs to the last row or column, not to
    // the first one, where the unused bit 11 would put it.
    const float y = (latitude - minLatitude) / (maxLatitude - minLatitude);
    const float x = (longitude - minLongitude) / (maxLongitude - minLongitude);
    const quint32 row = qMin(quint32(y * gridSize), lastCell);
    const quint32 column = qMin(quint32(x * gridSize), lastCell);
    // Z-order: row bits in the odd positions, column bits in the even ones.
    const quint32 cell = (spreadBits(row) << 1) | spreadBits(column);

    const quint32 entry = runBlocks().entry[cell >> blockShift];
    if (entry & wholeBlock)
        return (entry & beforeFirstRun) ? noDataValue() : propertyValue(entry & propertyIndexMask);

    // The last run of the block starting at or before the cell, by halving without a
    // data-dependent branch (the halves are a coin toss for the branch predictor); when
    // none does, the cell lies in the run before the block's first, if there is one.
    quint32 record = entry & firstRecordMask;
    quint32 length = (entry >> recordCountShift) & recordCountMask;
    while (length > 1) {
        const quint32 half = length / 2;
        record = cellCodeAt(indexRecord(record + half)) <= cell ? record + half : record;
        length -= half;
    }
    if (cellCodeAt(indexRecord(record)) > cell) {
        if (record == 0)
            return noDataValue(); // before the first run
        --record;
    }
    return propertyValue(propertyIndexAt(indexRecord(record)));
}
} // namespace

quint64 LyZoneLookup::valueAt(float latitude, float longitude)
{
    return spatialValue(latitude, longitude);
}

quint64 LyZoneLookup::locate(double latitude, double longitude)
{
    return spatialValue(float(latitude), float(longitude));
}

quint32 LyZoneLookup::propertyCount()
{
    return LyZoneData::spatialPropertyCount;
}

quint64 LyZoneLookup::propertyAt(quint32 index)
{
    return propertyValue(index);
}

quint32 LyZoneLookup::indexCount()
{
    return LyZoneData::spatialIndexCount;
}

quint32 LyZoneLookup::indexCellCode(quint32 index)
{
    return index < LyZoneData::spatialIndexCount ? cellCodeAt(indexRecord(index)) : 0;
}

quint32 LyZoneLookup::indexProperty(quint32 index)
{
    return index < LyZoneData::spatialIndexCount ? propertyIndexAt(indexRecord(index)) : 0;
}

const char *LyZoneLookup::zoneName(quint16 offset)
{
    return zoneNameAt(offset);
}

quint16 LyZoneLookup::noZoneOffset()
{
    return LyZoneData::noZoneOffset;
}

QList<const char *> LyCountry::timeZoneIds() const
{
    QList<const char *> result;
    if (!m_key)
        return result;

    // A country with a single zone has one record in the country table and none in the
    // subdivision table.
    if (const char *zone = singleZoneOf(m_key)) {
        result.append(zone);
        return result;
    }

    // Otherwise the union of its subdivisions' zones, first appearance first. Each name
    // occurs once in the name table, so comparing pointers compares names.
    const quint32 count = LyZoneData::subdivisionZoneCount;
    const quint32 countryKey = m_key;
    const quint32 first = Iso3166Cache::lowerBound(LyZoneData::subdivisionZones, count, subdivisionZoneRecordSize,
                                     countryKey << 16, subdivisionKeyAt);
    for (quint32 i = first; i < count && (subdivisionKeyAt(subdivisionZoneRecord(i)) >> 16) == countryKey; ++i) {
        const char *zone = zoneNameAt(readU16(subdivisionZoneRecord(i) + 4));
        if (zone && !result.contains(zone))
            result.append(zone);
    }
    return result;
}

LyCountry LyCountry::fromLocation(float latitude, float longitude)
{
    return LyCountry(countryKeyOf(spatialValue(latitude, longitude)));
}

QList<const char *> LyCountrySubdivision::timeZoneIds() const
{
    QList<const char *> result;
    if (!m_key)
        return result;

    const quint32 count = LyZoneData::subdivisionZoneCount;
    const quint32 first = Iso3166Cache::lowerBound(LyZoneData::subdivisionZones, count, subdivisionZoneRecordSize, m_key,
                                     subdivisionKeyAt);
    quint32 end = first;
    while (end < count && subdivisionKeyAt(subdivisionZoneRecord(end)) == m_key)
        ++end;
    if (end > first) {
        // In the generator's order, most area first.
        result.reserve(qsizetype(end - first));
        for (quint32 i = first; i < end; ++i) {
            if (const char *zone = zoneNameAt(readU16(subdivisionZoneRecord(i) + 4)))
                result.append(zone);
        }
        return result;
    }

    // No records of its own: a subdivision of a single-zone country has that zone; one of
    // a country with several zones has none that can be told.
    if (const char *zone = singleZoneOf(quint16(m_key >> 16)))
        result.append(zone);
    return result;
}

LyCountrySubdivision LyCountrySubdivision::fromLocation(float latitude, float longitude)
{
    const quint32 key = subdivisionKeyOf(spatialValue(latitude, longitude));
    return (key & 0xFFFF) ? LyCountrySubdivision(key) : LyCountrySubdivision();
}

const char *LyTimeZone::fromLocation(float latitude, float longitude)
{
    const char *zone = zoneNameAt(zoneOffsetOf(spatialValue(latitude, longitude)));
    return zone ? zone : "";
}

LyCountry LyTimeZone::country(const char *ianaId)
{
    if (!ianaId || !*ianaId || qstrcmp(ianaId, sharedZone) == 0)
        return LyCountry();
    // An identifier Qt does not know makes an invalid zone, whose territory is
    // AnyTerritory, which has no code and so gives an invalid country.
    return LyCountry::fromQLocale(QTimeZone(QByteArray(ianaId)).territory());
}
