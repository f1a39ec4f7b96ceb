#include "lyzonelookup_p.h"

#include "generated/lyzonedata_p.h"
#include "lyrecordreader_p.h"

#include <vector>
#include <QList>
#include <QtAlgorithms>

// The look-ups in the constant zone tables compiled into the library: the zones of
// countries and subdivisions, the grid of spatial properties and the precise layer at
// borders. Only this file knows the tables' layouts; the classes that answer from them
// (LyCountry, LyCountrySubdivision, LyTimeZone, LyLocation) call the functions of
// lyzonelookup_p.h. The tables use the ISO code cache's key encodings, but nothing here
// opens the cache. Every record is read unaligned and little-endian with the shared
// record readers, and every offset or index taken from one record is checked against
// the counts the tables declare before it is used to reach another. Record sizes,
// field offsets and the grid's constants come from the generator's
// generated/lyzonelayout_p.h, which it writes together with the tables.

namespace
{
namespace Layout = LyZoneLayout;

constexpr float minLatitude = Layout::minLatitude;
constexpr float maxLatitude = Layout::maxLatitude;
constexpr float minLongitude = Layout::minLongitude;
constexpr float maxLongitude = Layout::maxLongitude;
constexpr float gridSize = float(Layout::gridSize);
constexpr quint32 lastCell = Layout::gridSize - 1;
constexpr quint32 cellCodeMask = Layout::cellCodeMask;
static_assert(Layout::gridSize == 2048 && Layout::cellCodeBits == 22, "the cell code spreads 11 bits per axis");

using LyRecordReader::readU16;
using LyRecordReader::readU32;
using LyRecordReader::Record;
using LyRecordReader::Table;

inline quint64 noDataValue()
{
    return LyZoneData::noZoneOffset;
}

// Null past the end of the name table; the table ends with a NUL, so every offset
// below its size reads as a terminated string.
inline const char *zoneNameAt(quint16 offset)
{
    return offset < LyZoneData::zoneNamesSize ? LyZoneData::zoneNames + offset : nullptr;
}

inline Table countryZoneTable()
{
    return Table(LyZoneData::countryZones, LyZoneData::countryZoneCount, Layout::countryZoneSize);
}

inline Table subdivisionZoneTable()
{
    return Table(LyZoneData::subdivisionZones, LyZoneData::subdivisionZoneCount, Layout::subdivisionZoneSize);
}

inline Table propertyTable()
{
    return Table(LyZoneData::spatialProperties, LyZoneData::spatialPropertyCount, Layout::propertySize);
}

inline quint16 countryKeyAt(Record record)
{
    return record.u16(Layout::countryZoneKeyOffset);
}

inline quint32 subdivisionKeyAt(Record record)
{
    return record.u32(Layout::subdivisionZoneKeyOffset);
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
    return readU32(record + Layout::indexCodeAndHighOffset) & cellCodeMask;
}

inline const uchar *indexRecord(quint32 index)
{
    return LyZoneData::spatialIndex + qsizetype(index) * Layout::indexSize;
}

inline quint32 propertyIndexAt(const uchar *record)
{
    return ((readU32(record + Layout::indexCodeAndHighOffset) >> Layout::propertyHighShift) << 8)
        | record[Layout::indexLowOffset];
}

// The run search over all records costs a cache miss at nearly every step; it is
// narrowed by this table, built once on first use, of one 32-bit entry per aligned
// block of 64 consecutive cell codes (a square of 8 x 8 cells; larger blocks measured
// slower, smaller ones need a larger table):
//   bit 31 set     the whole block lies in one run: bits 0-11 its property index, or
//                  bit 30 set when the block lies before the first run (no data);
//   bit 31 clear   the offset in `runs` of the block's runs: the u16 property index of
//                  the run before the block's first (beforeFirstRunProperty: none), u8
//                  the number n of runs starting in the block (1 to 64), n u8 cell
//                  numbers within the block where they start, ascending, and their n
//                  u16 property indexes.
// A cell of a mixed block lies in one of the runs starting in its block, or in the run
// before them; its search reads one or two cache lines of its own, where a search of the
// index's records, five bytes each, read a line at nearly every step. The answers are
// the same as those of a search over all records.
constexpr int blockShift = 6;
constexpr quint32 blockCount = (cellCodeMask + 1) >> blockShift;
constexpr quint32 wholeBlock = 0x80000000;
constexpr quint32 beforeFirstRun = 0x40000000;
constexpr quint16 beforeFirstRunProperty = 0xFFFF;
constexpr quint32 propertyIndexMask = Layout::maxProperties - 1;
static_assert(Layout::maxProperties <= beforeFirstRunProperty, "property indexes fit 16 bits beside the marker");

struct RunBlocks {
    quint32 entry[blockCount];
    std::vector<uchar> runs;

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
            const quint32 n = record - first;
            if (n == 0 || (n == 1 && cellCodeAt(indexRecord(first)) == start)) {
                const quint32 holder = n ? first : first - 1; // first - 1 wraps when first is 0
                entry[block] = wholeBlock
                    | (n == 0 && first == 0 ? beforeFirstRun : propertyIndexAt(indexRecord(holder)));
                continue;
            }
            entry[block] = quint32(runs.size());
            const quint16 before = first ? quint16(propertyIndexAt(indexRecord(first - 1))) : beforeFirstRunProperty;
            runs.push_back(uchar(before));
            runs.push_back(uchar(before >> 8));
            runs.push_back(uchar(n));
            for (quint32 i = first; i < record; ++i)
                runs.push_back(uchar(cellCodeAt(indexRecord(i)) - start));
            for (quint32 i = first; i < record; ++i) {
                const quint32 property = propertyIndexAt(indexRecord(i));
                runs.push_back(uchar(property));
                runs.push_back(uchar(property >> 8));
            }
        }
        Q_ASSERT(runs.size() < wholeBlock);
    }
};

const RunBlocks &runBlocks()
{
    static const RunBlocks blocks;
    return blocks;
}

inline quint64 propertyValue(quint32 index)
{
    const Record record = propertyTable().at(index);
    if (record.isNull())
        return noDataValue();
    return quint64(record.u32(Layout::propertyZoneAndPartOffset)) | (quint64(record.u16(Layout::propertyCountryOffset)) << 32);
}

// The Z-order code of the grid cell at a coordinate, and its row and column; false
// outside the grid (and for a NaN).
inline bool cellAt(float latitude, float longitude, quint32 *row, quint32 *column, quint32 *cell)
{
    // Negated so that a NaN, which fails every comparison, is turned away too.
    if (!(latitude >= minLatitude && latitude < maxLatitude) || !(longitude >= minLongitude && longitude < maxLongitude))
        return false;

    // Single precision on purpose: the generator placed the cells with the same
    // arithmetic. Just below the upper bounds the sum rounds up to the full span, so the
    // scaled value can reach 2048; that point belongs to the last row or column, not to
    // the first one, where the unused bit 11 would put it.
    const float y = (latitude - minLatitude) / (maxLatitude - minLatitude);
    const float x = (longitude - minLongitude) / (maxLongitude - minLongitude);
    *row = qMin(quint32(y * gridSize), lastCell);
    *column = qMin(quint32(x * gridSize), lastCell);
    // Z-order: row bits in the odd positions, column bits in the even ones.
    *cell = (spreadBits(*row) << 1) | spreadBits(*column);
    return true;
}

// The grid's value of a cell, from the entry of its block of runs.
quint64 cellValueIn(quint32 entry, quint32 cell)
{
    if (entry & wholeBlock)
        return (entry & beforeFirstRun) ? noDataValue() : propertyValue(entry & propertyIndexMask);

    // The last run of the block starting at or before the cell, by halving without a
    // data-dependent branch (the halves are a coin toss for the branch predictor); when
    // none does, the cell lies in the run before the block's first, if there is one.
    const uchar *block = runBlocks().runs.data() + entry;
    const quint32 n = block[2];
    const uchar *starts = block + 3;
    const quint32 within = cell & ((1u << blockShift) - 1);
    quint32 run = 0;
    quint32 length = n;
    while (length > 1) {
        const quint32 half = length / 2;
        run = starts[run + half] <= within ? run + half : run;
        length -= half;
    }
    const quint16 property = starts[run] <= within ? readU16(starts + n + 2 * run) : readU16(block);
    return property == beforeFirstRunProperty ? noDataValue() : propertyValue(property);
}

quint64 cellValue(quint32 cell)
{
    return cellValueIn(runBlocks().entry[cell >> blockShift], cell);
}

quint64 spatialValue(float latitude, float longitude)
{
    quint32 row;
    quint32 column;
    quint32 cell;
    return cellAt(latitude, longitude, &row, &column, &cell) ? cellValue(cell) : noDataValue();
}

/*
    The precise layer (layout in generated/lyzonelayout_p.h, described in
    tools/zonegen/precise.py): cells that a border crosses have a record of polygons
    clipped to the cell, in coordinates of 0 to 255 across the cell. A record first
    finds the area at the point (its zone and its country), then the subdivision among
    that country's in the cell. Which cells have one is a bitmap by cell code; on first
    use a rank per 64 cells and the offset of each record are worked out from it and
    from the record sizes, so that finding a record costs a population count and two
    loads.
*/
constexpr int vertexScale = Layout::vertexScale; // 0..255 to 0..65535, the units of a point in the cell
constexpr quint32 edgesPerRun = Layout::edgesPerRun; // a polygon's edges come in runs, each with its y range

// The polygon at p: its value and vertex count, and where its run ranges, its vertices
// and the next polygon start; false when it does not fit before end.
struct PolygonView {
    quint32 value;
    quint32 count;
    quint32 runs;
    const uchar *ranges;
    const uchar *vertices;
    const uchar *next;
};

inline bool readPolygon(const uchar *p, const uchar *end, PolygonView *polygon)
{
    if (end - p < Layout::precisePolygonSize)
        return false;
    polygon->value = readU16(p + Layout::precisePolygonValueOffset);
    quint32 count = p[Layout::precisePolygonCountOffset];
    p += Layout::precisePolygonSize;
    if (count == Layout::longCount) {
        if (end - p < 2)
            return false;
        count = readU16(p);
        p += 2;
    }
    const quint32 runs = count > 1 ? (count - 1 + edgesPerRun - 1) / edgesPerRun : 0;
    if (end - p < 2 * qsizetype(runs) + 2 * qsizetype(count))
        return false;
    polygon->count = count;
    polygon->runs = runs;
    polygon->ranges = p;
    polygon->vertices = p + 2 * runs;
    polygon->next = p + 2 * runs + 2 * count;
    return true;
}

// Past `count` polygons from p; null when they do not fit before end.
inline const uchar *skipPolygons(const uchar *p, const uchar *end, quint32 count)
{
    for (quint32 i = 0; i < count; ++i) {
        PolygonView polygon;
        if (!readPolygon(p, end, &polygon))
            return nullptr;
        p = polygon.next;
    }
    return p;
}

// The end of the record at p, or null when it does not fit before end.
const uchar *recordEnd(const uchar *p, const uchar *end)
{
    if (end - p < Layout::preciseHeaderSize)
        return nullptr;
    const quint32 groups = p[Layout::preciseHeaderGroupsOffset];
    p = skipPolygons(p + Layout::preciseHeaderSize, end, p[Layout::preciseHeaderAreaPolygonsOffset]);
    for (quint32 g = 0; p && g < groups; ++g) {
        if (end - p < Layout::preciseGroupSize)
            return nullptr;
        p = skipPolygons(p + Layout::preciseGroupSize, end, p[Layout::preciseGroupPolygonsOffset]);
    }
    return p;
}

/*
    The index LyLocation reads, built on first use from the cell index and the records:
    per block of 64 cells (the grid's blocks of runs are the same 8 x 8 cells) a 64-bit
    mask of its cells with a record and the number of the first of those records, and
    the offset of every record. A look-up reads the mask and the grid's own entry of the
    block at once, two loads that do not wait for each other: in a cell without a
    record (nearly all land away from borders, although nearly every block holds some
    cell with a record) the processor predicts that there is none and goes on with the
    grid's search while the mask arrives; in a cell with a record the record's offset
    is read next. The masks are kept apart from the numbers, which only look-ups in
    cells with a record read, so that the table every look-up touches is as small as
    it can be (512 KiB).
*/
static_assert(blockShift == 6, "a mask covers one block of runs");

// The number of set bits, inline: without a processor target that has the instruction,
// the compiler's own population count is a call into its support library.
inline quint32 bitCount(quint64 v)
{
    v = v - ((v >> 1) & 0x5555555555555555);
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return quint32((v * 0x0101010101010101) >> 56);
}

struct LocationIndex {
    quint64 mask[blockCount] = {};       // per block, its cells with a record
    quint32 firstRecord[blockCount] = {}; // the number of the first of them
    std::vector<quint32> offset;          // of each record

    LocationIndex()
    {
        const uchar *p = LyZoneData::preciseCells;
        const uchar *end = p + LyZoneData::preciseCellsSize;
        const uchar *records = LyZoneData::preciseRecords;
        const uchar *recordsEnd = records + LyZoneData::preciseRecordsSize;
        const uchar *record = records;
        qint64 code = -1;
        runBlocks(); // built first, so that a look-up finds it ready
        offset.reserve(LyZoneData::preciseCellCount);
        // An index that does not decode or runs past the 22-bit cell codes, or a record
        // that runs past the table, is taken no further than the last cell that fits;
        // later cells answer from the grid.
        while (p < end && offset.size() < LyZoneData::preciseCellCount) {
            quint32 step;
            if (!readVarint(&p, end, &step) || step == 0)
                break;
            code += step;
            const uchar *next = recordEnd(record, recordsEnd);
            if (code > qint64(cellCodeMask) || !next)
                break;
            if (!mask[code >> blockShift])
                firstRecord[code >> blockShift] = quint32(offset.size());
            mask[code >> blockShift] |= quint64(1) << (code & 63);
            offset.push_back(quint32(record - records));
            record = next;
        }
    }

    // The record of the cell, or null; *gridEntry is set to the grid's entry of its block.
    const uchar *recordOf(quint32 cell, quint32 *gridEntry) const
    {
        const quint64 m = mask[cell >> blockShift];
        *gridEntry = runBlocks().entry[cell >> blockShift];
        // The record's offset is read, and the record fetched, before the mask says
        // whether the cell has one: in a cell with a record (a quarter of the places,
        // whose branch the processor mispredicts) the record is then on its way; in one
        // without, the loads run beside the grid's search and nothing waits for them.
        if (!((m >> (cell & 63)) & 1))
            return nullptr;
        const quint32 i = firstRecord[cell >> blockShift] + bitCount(m & ((quint64(1) << (cell & 63)) - 1));
        return LyZoneData::preciseRecords + offset[i];
    }

    static bool readVarint(const uchar **p, const uchar *end, quint32 *value)
    {
        quint32 v = 0;
        for (int shift = 0; shift < 32 && *p < end; shift += 7) {
            const uchar byte = *(*p)++;
            v |= quint32(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                *value = v;
                return true;
            }
        }
        return false;
    }
};

const LocationIndex &locationIndex()
{
    static const LocationIndex index;
    return index;
}

// Even-odd rule over the polygon's closed vertex list: a horizontal ray from the point
// to the east crosses its edges an odd number of times when the point is inside. Runs
// whose y range the ray misses are skipped whole. Vertices are in 0..255 and the point
// in 0..65535 (vertices times 257). Whether a vertex lies above the ray is a compare of
// bytes (a vertex y is above the point when it is above the point's y over 257, rounded
// down), so a run's edges that cross the ray's height are found as a bit mask of 16
// edges at once, without a branch; only those (mostly none or one) get the exact test
// of which side of the point they pass, with the factor 257 common to both sides of the
// comparison taken out, so that it fits 32 bits.
bool polygonHolds(const uchar *ranges, quint32 runs, const uchar *vertex, quint32 count, qint64 pointX, qint64 pointY)
{
    const qint32 qx = qint32(pointX);
    const qint32 qy = qint32(pointY);
    const quint32 rowY = quint32(qy) / quint32(vertexScale);
    static_assert(edgesPerRun < 32, "a run's vertices fit one mask");
    quint32 inside = 0;
    for (quint32 r = 0; r < runs; ++r) {
        if (qy < ranges[2 * r] * vertexScale || qy >= ranges[2 * r + 1] * vertexScale)
            continue; // every edge of the run lies wholly above or below the ray
        const quint32 first = r * edgesPerRun;
        const quint32 edges = qMin(edgesPerRun, count - 1 - first);
        const uchar *v = vertex + 2 * first;
        quint32 above = 0; // bit k: vertex first + k lies above the ray
        for (quint32 k = 0; k <= edges; ++k)
            above |= quint32(v[2 * k + 1] > rowY) << k;
        quint32 crossing = (above ^ (above >> 1)) & ((1u << edges) - 1); // bit k: edge k crosses
        while (crossing) {
            const quint32 k = qCountTrailingZeroBits(crossing);
            crossing &= crossing - 1;
            const qint32 px = v[2 * k];
            const qint32 py = v[2 * k + 1];
            const qint32 x = v[2 * k + 2];
            const qint32 y = v[2 * k + 3];
            // Whether the edge passes east of the point, without a division.
            const qint32 lhs = (qx - px * vertexScale) * (y - py);
            const qint32 rhs = (x - px) * (qy - py * vertexScale);
            inside ^= quint32((lhs < rhs) == (y > py));
        }
    }
    return inside;
}

// The value at the point in a record (that the record fits in the table was checked
// when the index was built): the area whose polygon holds the point first, else the
// record's default area, gives the zone and the country; then the group of that
// country, if the cell has one, gives the subdivision, its polygon's or its default.
quint64 preciseRecordValue(const uchar *record, const uchar *end, qint64 qx, qint64 qy)
{
    quint32 area = readU16(record + Layout::preciseHeaderDefaultAreaOffset);
    const quint32 groups = record[Layout::preciseHeaderGroupsOffset];
    const quint32 areaPolygons = record[Layout::preciseHeaderAreaPolygonsOffset];
    const uchar *p = record + Layout::preciseHeaderSize;
    bool held = false;
    for (quint32 i = 0; i < areaPolygons; ++i) {
        PolygonView polygon;
        if (!readPolygon(p, end, &polygon))
            return noDataValue();
        // The first polygon that holds the point wins; the rest are only stepped over.
        if (!held && polygon.runs && polygonHolds(polygon.ranges, polygon.runs, polygon.vertices, polygon.count, qx, qy)) {
            area = polygon.value;
            held = true;
        }
        p = polygon.next;
    }
    const Record areaRecord = Table(LyZoneData::preciseAreas, LyZoneData::preciseAreaCount, Layout::preciseAreaSize).at(area);
    if (areaRecord.isNull())
        return noDataValue();
    const quint64 zoneOffset = areaRecord.u16(Layout::preciseAreaZoneOffset);
    const quint64 country = areaRecord.u16(Layout::preciseAreaCountryOffset);
    // The country's subdivision values are the numbers from firstValue up to endValue, so
    // a group is the country's when its default value is among them.
    const quint32 firstValue = areaRecord.u16(Layout::preciseAreaFirstValueOffset);
    const quint32 endValue = areaRecord.u16(Layout::preciseAreaEndValueOffset);
    quint32 value = 0;
    bool found = false;
    for (quint32 g = 0; g < groups && !found; ++g) {
        if (end - p < Layout::preciseGroupSize)
            break;
        const quint32 polygons = p[Layout::preciseGroupPolygonsOffset];
        const quint32 groupDefault = readU16(p + Layout::preciseGroupDefaultValueOffset);
        p += Layout::preciseGroupSize;
        if (groupDefault - firstValue >= endValue - firstValue) { // another country's group
            p = skipPolygons(p, end, polygons);
            if (!p)
                break;
            continue;
        }
        value = groupDefault;
        found = true;
        for (quint32 i = 0; i < polygons; ++i) {
            PolygonView polygon;
            if (!readPolygon(p, end, &polygon))
                break;
            if (polygon.runs && polygonHolds(polygon.ranges, polygon.runs, polygon.vertices, polygon.count, qx, qy)) {
                value = polygon.value;
                break;
            }
            p = polygon.next;
        }
    }
    const Record valueRecord = Table(LyZoneData::preciseValues, LyZoneData::preciseValueCount, Layout::preciseValueSize)
                                   .at(found ? value : LyZoneData::preciseValueCount);
    // A value of another country than the area's (only a corrupt table has one) reads
    // as no subdivision.
    const quint32 key = valueRecord.u32(Layout::preciseValueKeyOffset);
    const quint64 part = (key >> 16) == country ? (key & 0xFFFF) : 0;
    return zoneOffset | (part << 16) | (country << 32);
}

quint64 preciseValue(double latitude, double longitude)
{
    quint32 row;
    quint32 column;
    quint32 cell;
    if (!cellAt(float(latitude), float(longitude), &row, &column, &cell))
        return noDataValue();
    quint32 gridEntry = 0;
    const uchar *record = locationIndex().recordOf(cell, &gridEntry);
    if (!record)
        return cellValueIn(gridEntry, cell);

    // The point in units of 1/65536 of the cell, from the coordinate as given (the
    // cell itself was found in single precision, as the grid finds it).
    constexpr double cellWidth = double(maxLongitude - minLongitude) / gridSize;
    constexpr double cellHeight = double(maxLatitude - minLatitude) / gridSize;
    constexpr qint64 lastUnit = qint64(Layout::pointUnits) - 1;
    const double fx = (longitude - (double(minLongitude) + column * cellWidth)) / cellWidth;
    const double fy = (latitude - (double(minLatitude) + row * cellHeight)) / cellHeight;
    const qint64 qx = qBound(qint64(0), qint64(fx * Layout::pointUnits), lastUnit);
    const qint64 qy = qBound(qint64(0), qint64(fy * Layout::pointUnits), lastUnit);
    return preciseRecordValue(record, LyZoneData::preciseRecords + LyZoneData::preciseRecordsSize, qx, qy);
}
} // namespace

quint64 LyZoneLookup::valueAt(float latitude, float longitude)
{
    return spatialValue(latitude, longitude);
}

quint64 LyZoneLookup::locate(double latitude, double longitude)
{
    return preciseValue(latitude, longitude);
}

bool LyZoneLookup::hasPreciseRecord(float latitude, float longitude)
{
    quint32 row;
    quint32 column;
    quint32 cell;
    quint32 gridEntry;
    return cellAt(latitude, longitude, &row, &column, &cell) && locationIndex().recordOf(cell, &gridEntry);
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

const char *LyZoneLookup::singleZoneOf(quint16 countryKey)
{
    const Record record = countryZoneTable().find(countryKey, &countryKeyAt);
    return record.isNull() ? nullptr : zoneNameAt(record.u16(Layout::countryZoneZoneOffset));
}

QList<const char *> LyZoneLookup::subdivisionZones(quint32 key, quint32 keyMask)
{
    QList<const char *> result;
    const Table table = subdivisionZoneTable();
    const quint32 first = table.lowerBound(key & keyMask, &subdivisionKeyAt);
    quint32 end = first;
    while (end < table.size() && (subdivisionKeyAt(table.at(end)) & keyMask) == key)
        ++end;
    result.reserve(qsizetype(end - first));
    for (quint32 i = first; i < end; ++i) {
        if (const char *zone = zoneNameAt(table.at(i).u16(Layout::subdivisionZoneZoneOffset)))
            result.append(zone);
    }
    return result;
}
