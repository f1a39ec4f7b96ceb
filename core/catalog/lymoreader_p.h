#ifndef LYMOREADER_P_H
#define LYMOREADER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lypluralforms_p.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace LyI18nPrivate
{

/*
    Reads a GNU MO catalog in memory, as the gettext runtime would for the same file:
    the hash table (or a binary search over the sorted originals when the file has
    none), contexts joined to the identifier with U+0004, system-dependent strings
    expanded for this platform, the header's plural rule and the translations converted
    from the header's charset.

    The bytes must have passed lyValidateMoCatalog(): nothing is checked again, and they
    must stay in place and unchanged for the reader's life. A reader is immutable once
    made, so any number of threads may use it at once.
*/
class LYI18N_AUTOTEST_EXPORT MoReader
{
public:
    explicit MoReader(QByteArrayView data);
    ~MoReader();
    Q_DISABLE_COPY(MoReader)

    static constexpr quint32 notFound = ~quint32(0);

    // The entry whose original is \a msgid, or, when \a context is given (not null),
    // \a context, the byte 0x04 and \a msgid; notFound when there is none. Neither may
    // hold a zero byte: the runtime takes them as C strings, so callers cut them at the
    // first one (cString()).
    quint32 find(QByteArrayView context, QByteArrayView msgid) const;
    // The same entry, found the way the runtime finds it: through the file's hash table,
    // or by binary search over the sorted originals. find() answers from an index of its
    // own with a faster hash, which holds exactly the entries the runtime finds, so the
    // two agree on every file.
    quint32 findAsRuntime(QByteArrayView context, QByteArrayView msgid) const;
    // \a text up to its first zero byte.
    static QByteArrayView cString(QByteArrayView text);

    // Entries are numbered from 0: the file's strings, then its system-dependent ones.
    quint32 entryCount() const { return m_stringCount + quint32(m_sysdepOriginals.size()); }
    // The translation of an entry as stored: all its forms separated by zero bytes.
    QByteArrayView translation(quint32 entry) const;
    QByteArrayView original(quint32 entry) const;

    const PluralForms &pluralForms() const { return m_plural; }

    // The forms of a translation converted from the catalog's charset, or nothing when
    // the bytes cannot be converted (the runtime then has no translation either).
    std::optional<QList<QString>> decodeForms(QByteArrayView translation) const;

    // How the header's charset is read.
    enum class Charset {
        // No charset or UTF-8: the bytes are taken as they are.
        Utf8,
        // Converted by the C library's iconv, or by Qt where the C library lacks it.
        Converted,
        // A charset nothing here knows: like the runtime, the catalog translates nothing.
        Unknown,
    };
    Charset charset() const { return m_charset; }
    QByteArray charsetName() const { return m_charsetName; }

private:
    quint32 word(quint64 offset) const
    {
        quint32 value;
        std::memcpy(&value, m_data + offset, sizeof(value));
        return m_swapped ? qbswap(value) : value;
    }
    QByteArrayView stringAt(quint32 table, quint32 index) const
    {
        return QByteArrayView(m_data + word(table + 8 * quint64(index) + 4), word(table + 8 * quint64(index)));
    }
    // strcmp() of the key (context, 0x04, msgid) against a zero-terminated original.
    static int compareKey(QByteArrayView context, QByteArrayView msgid, const char *original);
    // Whether the original is exactly the key.
    static bool equalsKey(QByteArrayView context, QByteArrayView msgid, QByteArrayView original);
    void expandSystemDependentStrings(quint32 segmentCount, quint32 segments, quint32 count, quint32 originals,
                                      quint32 translations);
    void buildIndex();

    // The index of the originals (up to their first zero byte) by a hash of their own:
    // open addressing over a power-of-two table, each slot the hash's upper half and
    // the entry + 1 (0 for an empty slot).
    struct IndexSlot {
        quint32 tag;
        quint32 entry;
    };
    std::unique_ptr<IndexSlot[]> m_index;
    quint32 m_indexMask = 0;

    const char *m_data;
    bool m_swapped = false;
    quint32 m_stringCount = 0;
    quint32 m_originals = 0;
    quint32 m_translations = 0;
    quint32 m_hashSize = 0;
    quint32 m_hashOffset = 0;
    // The hash table with the system-dependent strings inserted, for files that have
    // them; otherwise the file's own table is read in place.
    std::vector<quint32> m_hashTable;
    std::vector<QByteArray> m_sysdepOriginals;
    std::vector<QByteArray> m_sysdepTranslations;
    PluralForms m_plural;
    Charset m_charset = Charset::Utf8;
    bool m_iconv = false;
    QByteArray m_charsetName;
};

// The hash of a key in a GNU MO hash table, over its bytes up to the first zero.
quint32 moHash(QByteArrayView bytes, quint32 hash = 0);

}

#endif
