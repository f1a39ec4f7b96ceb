#include "lyrecordreader_p.h"

#include <QTest>

// The record readers on a small packed table of {u16 key, u32 value} records, placed at
// an odd address so that every field is unaligned.

namespace
{
using LyRecordReader::Record;
using LyRecordReader::Table;

constexpr int recordSize = 6;
// One byte of padding, then keys 0x0102, 0x0200, 0x0200, 0xFF00 with values that
// differ in every byte.
const uchar bytes[] = {0xEE,
                       0x02, 0x01, 0x78, 0x56, 0x34, 0x12,
                       0x00, 0x02, 0x01, 0x00, 0x00, 0x80,
                       0x00, 0x02, 0x02, 0x00, 0x00, 0x80,
                       0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

const Table table(bytes + 1, 4, recordSize);

quint16 keyOf(Record record)
{
    return record.u16(0);
}
}

class tst_LyRecordReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsAreLittleEndian();
    void atChecksTheIndex();
    void search_data();
    void search();
    void emptyTables();
};

void tst_LyRecordReader::fieldsAreLittleEndian()
{
    QCOMPARE(LyRecordReader::readU16(bytes + 1), quint16(0x0102));
    QCOMPARE(LyRecordReader::readU32(bytes + 3), quint32(0x12345678));
    QCOMPARE(table.at(1).u32(2), quint32(0x80000001));
    QCOMPARE(table.at(3).u32(2), quint32(0xFFFFFFFF));
    QCOMPARE(table.at(3).u8(1), quint8(0xFF));
}

void tst_LyRecordReader::atChecksTheIndex()
{
    QCOMPARE(table.size(), 4u);
    QCOMPARE(table.at(3).data(), bytes + 1 + 3 * recordSize);
    for (quint32 index : {4u, 5u, 0xFFFFFFFFu}) {
        const Record record = table.at(index);
        QVERIFY(record.isNull());
        QCOMPARE(record.u8(0), quint8(0));
        QCOMPARE(record.u16(0), quint16(0));
        QCOMPARE(record.u32(2), quint32(0));
    }
    // A part of the table is cut to the records the table has.
    QCOMPARE(table.mid(1, 2).size(), 2u);
    QCOMPARE(table.mid(1, 2).at(0).data(), table.at(1).data());
    QCOMPARE(table.mid(1, 2).at(2).data(), nullptr);
    QCOMPARE(table.mid(3, 100).size(), 1u);
    QCOMPARE(table.mid(4, 1).size(), 0u);
}

void tst_LyRecordReader::search_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<uint>("lowerBound");
    QTest::addColumn<int>("found"); // index of the record find() gives, -1 for none

    QTest::newRow("below all") << 0u << 0u << -1;
    QTest::newRow("first") << 0x0102u << 0u << 0;
    QTest::newRow("between") << 0x0103u << 1u << -1;
    QTest::newRow("first of equal keys") << 0x0200u << 1u << 1;
    QTest::newRow("last") << 0xFF00u << 3u << 3;
    QTest::newRow("above all") << 0xFFFFu << 4u << -1;
}

void tst_LyRecordReader::search()
{
    QFETCH(uint, key);
    QFETCH(uint, lowerBound);
    QFETCH(int, found);

    QCOMPARE(table.lowerBound(quint16(key), &keyOf), quint32(lowerBound));
    const Record record = table.find(quint16(key), &keyOf);
    QCOMPARE(record.data(), found < 0 ? nullptr : table.at(quint32(found)).data());
}

void tst_LyRecordReader::emptyTables()
{
    // A table that is not there (an unmapped cache) and one without records.
    for (const Table &empty : {Table(), Table(nullptr, 5, recordSize), Table(bytes + 1, 0, recordSize)}) {
        QCOMPARE(empty.size(), 0u);
        QVERIFY(empty.at(0).isNull());
        QCOMPARE(empty.lowerBound(quint16(0x0102), &keyOf), 0u);
        QVERIFY(empty.find(quint16(0x0102), &keyOf).isNull());
    }
}

QTEST_APPLESS_MAIN(tst_LyRecordReader)
#include "tst_lyrecordreader.moc"
