// The ISO cache validator on mutated cache files.
//
// Input: one byte choosing the file kind (even: 3166-1, odd: 3166-2), then the file.
// The file is copied into a buffer of exactly its size, so AddressSanitizer sees any
// read past its end. A file the validator accepts is then read the way the lookups
// read it: every record, every name to its terminator, and a search in each table.
// Those reads must stay inside the file; that is the validator's whole promise.
#include "fuzzinput.h"

#include "lyisocodecache_p.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using Cache = Iso3166Cache;
using LyRecordReader::readU16;
using LyRecordReader::readU32;
using LyRecordReader::Record;
using LyRecordReader::Table;

// A name offset read from a record must lead to a terminated name inside the file.
void readName(const uchar *data, qint64 size, qint64 stringsStart, quint16 offset)
{
    if (stringsStart + offset >= size)
        std::abort();
    const char *name = reinterpret_cast<const char *>(data + stringsStart + offset);
    if (!std::memchr(name, 0, size_t(size - stringsStart - offset)))
        std::abort();
}

void readCountries(const uchar *data, qint64 size)
{
    const quint32 count = readU32(data + 4);
    const uchar *alpha2 = data + 8;
    const uchar *alpha3 = alpha2 + qsizetype(count) * Cache::alpha2RecordSize;
    const qint64 stringsStart = 8 + qint64(count) * (Cache::alpha2RecordSize + Cache::alpha3RecordSize);
    for (quint32 i = 0; i < count; ++i) {
        readName(data, size, stringsStart, readU16(alpha2 + qsizetype(i) * Cache::alpha2RecordSize + 2));
        readU16(alpha3 + qsizetype(i) * Cache::alpha3RecordSize + 2);
    }
    const auto key = [](Record record) { return record.u16(0); };
    const quint32 at = Table(alpha2, count, Cache::alpha2RecordSize).lowerBound(quint16(0x4445), key);
    if (at > count)
        std::abort();
    Table(alpha3, count, Cache::alpha3RecordSize).lowerBound(quint16(19752), key);
}

void readSubdivisions(const uchar *data, qint64 size)
{
    const quint32 count = readU32(data + 4);
    const uchar *table = data + 8;
    const qint64 parentHeader = 8 + qint64(count) * Cache::subdivisionRecordSize;
    const quint32 parents = readU32(data + parentHeader);
    const uchar *parentTable = data + parentHeader + 4;
    const qint64 stringsStart = parentHeader + 4 + qint64(parents) * Cache::parentRecordSize;
    for (quint32 i = 0; i < count; ++i)
        readName(data, size, stringsStart, readU16(table + qsizetype(i) * Cache::subdivisionRecordSize + 4));
    for (quint32 i = 0; i < parents; ++i)
        readU16(parentTable + qsizetype(i) * Cache::parentRecordSize + 4);
    const auto key = [](Record record) { return record.u32(0); };
    Table(table, count, Cache::subdivisionRecordSize).lowerBound(quint32(0x4445453B), key);
    Table(parentTable, parents, Cache::parentRecordSize).lowerBound(quint32(0x4445453B), key);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool subdivisions = data[0] & 1;
    const qint64 fileSize = qint64(size - 1);
    std::unique_ptr<uchar[]> file(new uchar[size_t(qMax<qint64>(fileSize, 1))]);
    std::memcpy(file.get(), data + 1, size_t(fileSize));

    if (subdivisions) {
        if (Cache::isValidSubdivisionCache(file.get(), fileSize))
            readSubdivisions(file.get(), fileSize);
    } else if (Cache::isValidCountryCache(file.get(), fileSize)) {
        readCountries(file.get(), fileSize);
    }
    return 0;
}
