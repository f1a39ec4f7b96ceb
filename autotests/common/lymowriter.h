#ifndef LYMOWRITER_H
#define LYMOWRITER_H

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace LyTest
{
// The hash of a message key in a GNU MO hash table.
inline quint32 moHash(const QByteArray &key)
{
    quint32 h = 0;
    for (const char c : key) {
        if (c == '\0')
            break;
        h = (h << 4) + quint8(c);
        const quint32 g = h & 0xf0000000u;
        if (g != 0) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    return h;
}

// A GNU MO catalog of revision 0 made of \a entries (original, translation; plural
// forms and contexts joined as in the file), in either byte order, with or without a
// hash table: for the cases msgfmt does not write (a malformed header, a charset it
// would refuse).
inline QByteArray writeMoCatalog(QList<std::pair<QByteArray, QByteArray>> entries, bool bigEndian = false,
                                 bool withHashTable = true)
{
    std::sort(entries.begin(), entries.end());
    const quint32 count = quint32(entries.size());
    quint32 hashSize = 0;
    if (withHashTable) {
        // An odd size well above the count, as msgfmt chooses one.
        hashSize = count * 4 / 3 + 3;
        if (hashSize % 2 == 0)
            ++hashSize;
    }
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * count;
    const quint32 hashOffset = translations + 8 * count;
    quint32 stringOffset = hashOffset + 4 * hashSize;

    QByteArray out;
    const auto word = [&](quint32 value) {
        char bytes[4];
        if (bigEndian)
            qToBigEndian(value, bytes);
        else
            qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(hashSize);
    word(hashOffset);
    QByteArray strings;
    QList<quint32> originalOffsets, translationOffsets;
    for (const auto &entry : std::as_const(entries)) {
        originalOffsets.append(stringOffset + quint32(strings.size()));
        strings += entry.first + '\0';
    }
    for (const auto &entry : std::as_const(entries)) {
        translationOffsets.append(stringOffset + quint32(strings.size()));
        strings += entry.second + '\0';
    }
    for (quint32 i = 0; i < count; ++i) {
        word(quint32(entries.at(i).first.size()));
        word(originalOffsets.at(i));
    }
    for (quint32 i = 0; i < count; ++i) {
        word(quint32(entries.at(i).second.size()));
        word(translationOffsets.at(i));
    }
    QList<quint32> table(hashSize, 0);
    for (quint32 i = 0; i < count && hashSize > 2; ++i) {
        const quint32 h = moHash(entries.at(i).first);
        quint32 slot = h % hashSize;
        const quint32 step = 1 + h % (hashSize - 2);
        while (table[slot] != 0)
            slot = (slot + step) % hashSize;
        table[slot] = i + 1;
    }
    for (const quint32 entry : std::as_const(table))
        word(entry);
    return out + strings;
}
}

#endif
