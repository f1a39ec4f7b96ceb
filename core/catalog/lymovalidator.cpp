#include "lymovalidator_p.h"

#include "lypluralforms_p.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <vector>

// What has to hold before the catalog reader may use a file, which then reads it
// without checking anything again:
//
// - Every count and offset of the header lies inside the file, with the tables and
//   strings they point at; a count that does not fit would have it index past the end.
// - Every string ends with a zero where its length says; plural forms are found by
//   skipping from zero to zero.
// - A look-up through the hash table probes from the message's hash in steps of
//   1 + hash % (size - 2) until it meets an empty slot or the message. A probe
//   sequence that never meets an empty slot never ends. System-dependent strings
//   (revision 1) are inserted into empty slots of an in-memory copy of the table
//   first, by the same probing, and entries beyond the static strings index the
//   in-memory table of those strings, which may hold fewer entries than the file.
// - The header entry (the translation of the empty message) holds a plural rule the
//   shared plural grammar reads, when it names one, and a charset name of sane length.
// The checks are those the gettext runtime would need too, so a file admitted here is
// one the runtime reads as well.

namespace
{
constexpr quint32 moMagic = 0x950412de;
constexpr quint32 segmentsEnd = 0xffffffff;
// Fewer than a hundred segment names exist ("PRIu64", "I"); far more would only serve
// to make the reader allocate for nothing.
constexpr quint32 maxSysdepSegments = 4096;
// Character set names are a few dozen bytes at most.
constexpr qsizetype maxCharsetLength = 256;

const char *const headerFieldNames[] = {
    "magic number",
    "revision",
    "string count",
    "original string table offset",
    "translation string table offset",
    "hash table size",
    "hash table offset",
    "system-dependent segment count",
    "system-dependent segment table offset",
    "system-dependent string count",
    "original system-dependent string table offset",
    "translation system-dependent string table offset",
};
constexpr int revision0HeaderFields = 7;
constexpr int revision1HeaderFields = 12;

QString fault(const char *text)
{
    return QString::fromLatin1(text);
}

QString fault(const char *text, quint64 number)
{
    return QString::fromLatin1(text).arg(number);
}

class MoFile
{
public:
    explicit MoFile(QByteArrayView data)
        : m_data(reinterpret_cast<const uchar *>(data.data()))
        , m_size(quint64(data.size()))
    {
    }

    quint64 size() const { return m_size; }
    void setSwapped(bool swapped) { m_swapped = swapped; }

    // Whether [offset, offset + length) lies inside the file; 64-bit, so that no sum of
    // two 32-bit fields wraps.
    bool contains(quint64 offset, quint64 length) const { return offset <= m_size && length <= m_size - offset; }

    // The caller has checked that the four bytes are inside the file.
    quint32 word(quint64 offset) const
    {
        quint32 value;
        std::memcpy(&value, m_data + offset, sizeof(value));
        if (m_swapped)
            value = qbswap(value);
        return value;
    }

    uchar byte(quint64 offset) const { return m_data[offset]; }

    // The bytes from offset up to (not including) the first zero; the caller has
    // checked that a zero follows inside the file.
    QByteArrayView string(quint64 offset) const
    {
        const char *start = reinterpret_cast<const char *>(m_data + offset);
        return QByteArrayView(start, qsizetype(std::strlen(start)));
    }

private:
    const uchar *m_data;
    quint64 m_size;
    bool m_swapped = false;
};

// The value of the first "charset=" in the header, up to a space, tab or line break.
QString checkCharset(QByteArrayView header)
{
    qsizetype start = header.indexOf(QByteArrayView("charset="));
    if (start < 0)
        return QString();
    start += qsizetype(sizeof("charset=") - 1);
    qsizetype end = start;
    while (end < header.size() && header[end] != ' ' && header[end] != '\t' && header[end] != '\n')
        ++end;
    if (end - start > maxCharsetLength)
        return fault("charset in the header entry too long");
    return QString();
}

// "nplurals=" and "plural=" anywhere in the header; without either the rule of English
// applies. A header that has both must hold a rule the look-up can read.
QString checkPluralForms(QByteArrayView header)
{
    return LyI18nPrivate::PluralForms::fromHeader(header).error();
}

// Each residue class modulo d of the hash table must keep an empty slot for every
// divisor d = gcd(increment, size) a probe can have, after the system-dependent
// strings have taken theirs: the classes are the probe cycles. Checking the largest
// proper divisors size/p covers all smaller ones.
bool hashTableLookupsEnd(const MoFile &file, quint64 offset, quint32 size, quint32 reserved)
{
    std::vector<quint32> primes;
    quint32 rest = size;
    for (quint32 p = 2; quint64(p) * p <= rest; ++p) {
        if (rest % p == 0) {
            primes.push_back(p);
            while (rest % p == 0)
                rest /= p;
        }
    }
    if (rest > 1)
        primes.push_back(rest);
    std::vector<quint32> emptyPerClass;
    for (const quint32 p : primes) {
        const quint32 classes = size / p;
        emptyPerClass.assign(classes, 0);
        for (quint32 i = 0; i < size; ++i) {
            if (file.word(offset + 4 * quint64(i)) == 0)
                ++emptyPerClass[i % classes];
        }
        for (const quint32 empty : emptyPerClass) {
            if (empty <= reserved)
                return false;
        }
    }
    return true;
}

struct Header {
    quint32 revision = 0;
    quint32 stringCount = 0;
    quint32 originals = 0;
    quint32 translations = 0;
    quint32 hashSize = 0;
    quint32 hashOffset = 0;
    quint32 segmentCount = 0;
    quint32 segments = 0;
    quint32 sysdepCount = 0;
    quint32 sysdepOriginals = 0;
    quint32 sysdepTranslations = 0;
};

QString checkStrings(const MoFile &file, quint32 count, quint32 table, const char *outOfRange,
                     const char *unterminated)
{
    for (quint32 i = 0; i < count; ++i) {
        const quint64 length = file.word(table + 8 * quint64(i));
        const quint64 offset = file.word(table + 8 * quint64(i) + 4);
        if (!file.contains(offset, length + 1))
            return fault(outOfRange, i);
        if (file.byte(offset + length) != 0)
            return fault(unterminated, i);
    }
    return QString();
}

// Revision 1: strings made of static segments and references to named system-dependent
// segments ("PRIu64"), which the reader expands into memory of its own.
QString checkSystemDependentStrings(const MoFile &file, const Header &h)
{
    if (h.segmentCount > maxSysdepSegments)
        return fault("too many system-dependent segments (%1)", h.segmentCount);
    if (!file.contains(h.segments, 8 * quint64(h.segmentCount)))
        return fault("system-dependent segment table out of range");
    for (quint32 i = 0; i < h.segmentCount; ++i) {
        const quint64 length = file.word(h.segments + 8 * quint64(i));
        const quint64 offset = file.word(h.segments + 8 * quint64(i) + 4);
        if (length == 0 || !file.contains(offset, length))
            return fault("system-dependent segment %1 out of range", i);
        if (file.byte(offset + length - 1) != 0)
            return fault("system-dependent segment %1 not terminated", i);
    }

    if (4 * quint64(h.sysdepCount) > file.size())
        return fault("system-dependent string count %1 too large for the file size", h.sysdepCount);
    if (!file.contains(h.sysdepOriginals, 4 * quint64(h.sysdepCount)))
        return fault("original system-dependent string table out of range");
    if (!file.contains(h.sysdepTranslations, 4 * quint64(h.sysdepCount)))
        return fault("translation system-dependent string table out of range");

    // Descriptions and static segments shared between strings could make the reader
    // expand far more than the file holds; a sound file stores each once.
    qint64 budget = 2 * qint64(file.size());
    for (int translated = 0; translated < 2; ++translated) {
        const quint32 table = translated ? h.sysdepTranslations : h.sysdepOriginals;
        const char *kind = translated ? "translation" : "original";
        for (quint32 i = 0; i < h.sysdepCount; ++i) {
            const quint64 description = file.word(table + 4 * quint64(i));
            if (!file.contains(description, 4))
                return QStringLiteral("%1 system-dependent string %2 out of range").arg(QLatin1String(kind)).arg(i);
            const quint64 staticOffset = file.word(description);
            quint64 pair = description + 4;
            quint64 staticLength = 0;
            quint32 firstSegment = 0;
            for (bool first = true;; first = false) {
                budget -= 8;
                if (!file.contains(pair, 8) || budget < 0)
                    break;
                const quint32 segmentSize = file.word(pair);
                const quint32 reference = file.word(pair + 4);
                if (first)
                    firstSegment = segmentSize;
                staticLength += segmentSize;
                budget -= qint64(segmentSize);
                if (reference == segmentsEnd)
                    break;
                if (reference >= h.segmentCount) {
                    return QStringLiteral("%1 system-dependent string %2 refers to an unknown segment")
                        .arg(QLatin1String(kind))
                        .arg(i);
                }
                pair += 8;
            }
            if (budget < 0)
                return fault("system-dependent strings larger than the file");
            if (!file.contains(pair, 8) || !file.contains(staticOffset, staticLength))
                return QStringLiteral("%1 system-dependent string %2 out of range").arg(QLatin1String(kind)).arg(i);
            if (staticLength == 0 || file.byte(staticOffset + staticLength - 1) != 0) {
                return QStringLiteral("%1 system-dependent string %2 not terminated")
                    .arg(QLatin1String(kind))
                    .arg(i);
            }
            // An empty original would be taken for the header entry.
            if (!translated && firstSegment > 0 && file.byte(staticOffset) == 0)
                return fault("original system-dependent string %1 is empty", i);
        }
    }
    return QString();
}

// The translation the reader takes for the header entry: it looks up the empty message
// like any other, and its hash is 0, so the probe starts at slot 0 in steps of 1. Slots
// that are empty in the file may hold system-dependent strings in memory, so the probe
// may pass as many empty slots as there are such strings.
qint64 headerEntry(const MoFile &file, const Header &h)
{
    const auto originalIsEmpty = [&](quint32 index) {
        return file.byte(file.word(h.originals + 8 * quint64(index) + 4)) == 0;
    };
    if (h.hashSize > 2) {
        quint32 emptySeen = 0;
        for (quint32 slot = 0; slot < h.hashSize; ++slot) {
            const quint32 entry = file.word(h.hashOffset + 4 * quint64(slot));
            if (entry == 0) {
                if (++emptySeen > h.sysdepCount)
                    return -1;
            } else if (originalIsEmpty(entry - 1)) {
                return entry - 1;
            }
        }
        return -1;
    }
    // Binary search: every non-empty original sorts after the empty message.
    quint32 bottom = 0, top = h.stringCount;
    while (bottom < top) {
        const quint32 middle = bottom + (top - bottom) / 2;
        if (originalIsEmpty(middle))
            return middle;
        top = middle;
    }
    return -1;
}
}

QString LyI18nPrivate::lyValidateMoCatalog(QByteArrayView data)
{
    MoFile file(data);
    if (file.size() == 0)
        return fault("empty file");

    const auto missingField = [&](int fields) -> QString {
        for (int i = 0; i < fields; ++i) {
            if (!file.contains(4 * quint64(i), 4))
                return QStringLiteral("header ends before the %1").arg(QLatin1String(headerFieldNames[i]));
        }
        return QString();
    };
    if (file.size() < 4)
        return missingField(1);
    const quint32 magic = file.word(0);
    if (magic == qbswap(moMagic))
        file.setSwapped(true);
    else if (magic != moMagic)
        return fault("not a catalog (unknown magic number)");
    QString error = missingField(revision0HeaderFields);
    if (!error.isNull())
        return error;

    Header h;
    h.revision = file.word(4);
    if (h.revision >> 16 > 1)
        return fault("unknown major revision %1", h.revision >> 16);
    if ((h.revision & 0xffff) > 1)
        return fault("unknown minor revision %1", h.revision & 0xffff);
    const bool systemDependent = (h.revision & 0xffff) == 1;
    if (systemDependent) {
        error = missingField(revision1HeaderFields);
        if (!error.isNull())
            return error;
    }
    h.stringCount = file.word(8);
    h.originals = file.word(12);
    h.translations = file.word(16);
    h.hashSize = file.word(20);
    h.hashOffset = file.word(24);
    if (systemDependent) {
        h.segmentCount = file.word(28);
        h.segments = file.word(32);
        h.sysdepCount = file.word(36);
        h.sysdepOriginals = file.word(40);
        h.sysdepTranslations = file.word(44);
    }

    if (8 * quint64(h.stringCount) > file.size())
        return fault("string count %1 too large for the file size", h.stringCount);
    if (!file.contains(h.originals, 8 * quint64(h.stringCount)))
        return fault("original string table out of range");
    if (!file.contains(h.translations, 8 * quint64(h.stringCount)))
        return fault("translation string table out of range");
    error = checkStrings(file, h.stringCount, h.originals, "original string %1 out of range",
                         "original string %1 not terminated");
    if (error.isNull()) {
        error = checkStrings(file, h.stringCount, h.translations, "translation string %1 out of range",
                             "translation string %1 not terminated");
    }
    if (!error.isNull())
        return error;

    // A reader ignores a table of two slots or fewer and searches the sorted
    // originals instead; revision 1 needs the table.
    if (h.hashSize > 2) {
        if (!file.contains(h.hashOffset, 4 * quint64(h.hashSize)))
            return fault("hash table out of range");
        for (quint32 i = 0; i < h.hashSize; ++i) {
            const quint32 entry = file.word(h.hashOffset + 4 * quint64(i));
            if (entry > h.stringCount)
                return fault("hash table entry %1 out of range", i);
        }
    } else if (systemDependent) {
        return fault("revision 1 catalog without a hash table");
    }

    if (systemDependent) {
        error = checkSystemDependentStrings(file, h);
        if (!error.isNull())
            return error;
    }
    if (h.hashSize > 2 && !hashTableLookupsEnd(file, h.hashOffset, h.hashSize, h.sysdepCount))
        return fault("hash table too full for lookups to end");

    const qint64 header = headerEntry(file, h);
    if (header < 0)
        return QString();
    const QByteArrayView headerText = file.string(file.word(h.translations + 8 * quint64(header) + 4));
    error = checkCharset(headerText);
    return error.isNull() ? checkPluralForms(headerText) : error;
}

QString LyI18nPrivate::lyValidateMoCatalogFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fault("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    const qint64 size = file.size();
    if (size == 0)
        return lyValidateMoCatalog(QByteArrayView());
    if (uchar *mapped = file.map(0, size)) {
        const QString verdict = lyValidateMoCatalog(QByteArrayView(mapped, qsizetype(size)));
        file.unmap(mapped);
        return verdict;
    }
    // Some file systems cannot map; the bytes are the same.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    return lyValidateMoCatalog(bytes);
}
