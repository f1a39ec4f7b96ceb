#ifndef LYRECORDREADER_P_H
#define LYRECORDREADER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QtGlobal>

/*
    Readers of the fixed-size records of the library's binary tables: the memory-mapped
    ISO code caches and the zone tables compiled into the library. Both are packed and
    little-endian, so a field may sit at any address: fields are assembled from their
    bytes, which is right on any byte order and never an unaligned load the processor
    might refuse (the compiler turns it into a single load where that is allowed).

    A Table is the records of one table as they lie in memory: where they start, how
    many there are and how long each is. at() checks the index against the table's
    size and gives a null record past the end, which reads as zeros, so a bad index
    taken from data can never reach memory after the table.
*/
namespace LyRecordReader
{
// Records are at most this long: a null record reads its fields from as many zeros,
// so that reading a field costs no test of its own.
constexpr int maxRecordSize = 16;
alignas(8) inline constexpr uchar nullRecordBytes[maxRecordSize] = {};

inline quint16 readU16(const uchar *p)
{
    return quint16(quint16(p[0]) | quint16(p[1]) << 8);
}

inline quint32 readU32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// One record of a table; a null record (past a table's end, or of a table that is not
// there) reads 0 from every field.
class Record
{
public:
    constexpr Record() = default;
    constexpr explicit Record(const uchar *data)
        : m_data(data)
        , m_null(false)
    {
    }

    bool isNull() const { return m_null; }
    // The record's first byte; null for a null record.
    const uchar *data() const { return m_null ? nullptr : m_data; }

    // The field at `offset` bytes from the record's start.
    quint8 u8(int offset) const { return m_data[offset]; }
    quint16 u16(int offset) const { return readU16(m_data + offset); }
    quint32 u32(int offset) const { return readU32(m_data + offset); }

private:
    const uchar *m_data = nullRecordBytes;
    bool m_null = true;
};

class Table
{
public:
    constexpr Table() = default;
    // `count` records of `recordSize` bytes (at most maxRecordSize) from `data`; a null
    // `data` is an empty table.
    constexpr Table(const uchar *data, quint32 count, int recordSize)
        : m_data(data)
        , m_count(data ? count : 0)
        , m_recordSize(recordSize)
    {
        Q_ASSERT(recordSize > 0 && recordSize <= maxRecordSize);
    }

    quint32 size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const uchar *data() const { return m_data; }
    int recordSize() const { return m_recordSize; }

    // The record at `index`; a null record at or past size().
    Record at(quint32 index) const
    {
        return index < m_count ? Record(m_data + qsizetype(index) * m_recordSize) : Record();
    }

    // The records from `first` on, `count` of them, as a table of their own; cut to the
    // records this table has.
    Table mid(quint32 first, quint32 count) const
    {
        if (first >= m_count)
            return Table(nullptr, 0, m_recordSize);
        return Table(m_data + qsizetype(first) * m_recordSize, qMin(count, m_count - first), m_recordSize);
    }

    // Index of the first record whose key, as read by `keyOf` from the record, is not
    // below `key` (size() when there is none). The records must be ascending by it.
    template<typename Key, typename KeyOf>
    quint32 lowerBound(Key key, KeyOf keyOf) const
    {
        quint32 first = 0;
        quint32 length = m_count;
        while (length > 0) {
            const quint32 half = length / 2;
            if (keyOf(at(first + half)) < key) {
                first += half + 1;
                length -= half + 1;
            } else {
                length = half;
            }
        }
        return first;
    }

    // The first record whose key is `key`, or a null record.
    template<typename Key, typename KeyOf>
    Record find(Key key, KeyOf keyOf) const
    {
        const Record record = at(lowerBound(key, keyOf));
        return !record.isNull() && keyOf(record) == key ? record : Record();
    }

private:
    const uchar *m_data = nullptr;
    quint32 m_count = 0;
    int m_recordSize = 1;
};
}

#endif
