#include "lymoreader_p.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <cinttypes>
#include <cstring>

// Android's C library has iconv from API level 28 on; below that, Qt converts.
#if __has_include(<iconv.h>) && (!defined(__ANDROID__) || __ANDROID_API__ >= 28)
#include <iconv.h>
#include <cerrno>
#define LYI18N_HAVE_ICONV 1
#endif

namespace LyI18nPrivate
{
namespace
{
constexpr quint32 segmentsEnd = 0xffffffff;

// The value of a named system-dependent segment on this platform: the <inttypes.h>
// conversions ("PRIu64" is "lu" here) and glibc's "I" flag (digits of the locale). A
// string naming anything else is left out, as the runtime leaves it out.
const char *segmentValue(QByteArrayView name)
{
#define LY_PRI_SIZES(c)                                                                                               \
    {"PRI" #c "8", PRI##c##8}, {"PRI" #c "16", PRI##c##16}, {"PRI" #c "32", PRI##c##32}, {"PRI" #c "64", PRI##c##64}, \
        {"PRI" #c "LEAST8", PRI##c##LEAST8}, {"PRI" #c "LEAST16", PRI##c##LEAST16},                                   \
        {"PRI" #c "LEAST32", PRI##c##LEAST32}, {"PRI" #c "LEAST64", PRI##c##LEAST64},                                 \
        {"PRI" #c "FAST8", PRI##c##FAST8}, {"PRI" #c "FAST16", PRI##c##FAST16}, {"PRI" #c "FAST32", PRI##c##FAST32},  \
        {"PRI" #c "FAST64", PRI##c##FAST64}, {"PRI" #c "MAX", PRI##c##MAX}, {"PRI" #c "PTR", PRI##c##PTR}
    static const struct {
        const char *name;
        const char *value;
    } values[] = {LY_PRI_SIZES(d), LY_PRI_SIZES(i), LY_PRI_SIZES(o), LY_PRI_SIZES(u), LY_PRI_SIZES(x), LY_PRI_SIZES(X)};
#undef LY_PRI_SIZES
    if (name == QByteArrayView("I")) {
#ifdef __GLIBC__
        return "I";
#else
        return "";
#endif
    }
    for (const auto &entry : values) {
        if (name == QByteArrayView(entry.name))
            return entry.value;
    }
    return nullptr;
}

inline QByteArrayView upToZero(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

// The charset name with case, '-' and '_' ignored, as the C library matches names.
QByteArray normalisedCharset(QByteArrayView name)
{
    QByteArray result;
    for (const char c : name) {
        if (c != '-' && c != '_')
            result += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return result;
}

#ifdef LYI18N_HAVE_ICONV
const char *utf16Name()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

// The whole translation converted to UTF-16, or nothing when a byte cannot be.
std::optional<QString> convertWithIconv(const QByteArray &charset, QByteArrayView bytes)
{
    iconv_t conversion = iconv_open(utf16Name(), charset.constData());
    if (conversion == iconv_t(-1))
        return std::nullopt;
    QString result;
    // Every charset iconv knows needs at most two UTF-16 units per byte.
    result.resize(2 * bytes.size() + 2);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *out = reinterpret_cast<char *>(result.data());
    size_t outLeft = size_t(result.size()) * sizeof(QChar);
    const size_t converted = iconv(conversion, &in, &inLeft, &out, &outLeft);
    iconv_close(conversion);
    if (converted == size_t(-1) || inLeft != 0)
        return std::nullopt;
    result.truncate(qsizetype((reinterpret_cast<QChar *>(out)) - result.constData()));
    return result;
}

bool iconvKnows(const QByteArray &charset)
{
    iconv_t conversion = iconv_open(utf16Name(), charset.constData());
    if (conversion == iconv_t(-1))
        return false;
    iconv_close(conversion);
    return true;
}
#endif
}

namespace
{
// The index's hash: eight bytes at a time, a multiply and a shift each, where the
// file's own hash takes a few dependent steps per byte.
inline quint64 indexHash(const char *p, qsizetype n)
{
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(n);
    for (; n >= 8; n -= 8, p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    }
    quint64 tail = 0;
    std::memcpy(&tail, p, size_t(n));
    h = (h ^ tail) * 0x94D049BB133111EBULL;
    return h ^ (h >> 32);
}

// A key with a context, joined as the file stores it, for hashing it in one piece.
class JoinedKey
{
public:
    JoinedKey(QByteArrayView context, QByteArrayView msgid)
    {
        m_bytes.reserve(context.size() + 1 + msgid.size());
        m_bytes.append(context.data(), context.size());
        m_bytes.append('\x04');
        m_bytes.append(msgid.data(), msgid.size());
    }
    const char *data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }

private:
    QVarLengthArray<char, 256> m_bytes;
};
}

quint32 moHash(QByteArrayView bytes, quint32 hash)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    for (; p != end && *p != '\0'; ++p) {
        hash = (hash << 4) + quint8(*p);
        // Without a branch: the high nibble folds in, and is cleared, only when set.
        const quint32 high = hash & 0xf0000000u;
        hash ^= high >> 24;
        hash ^= high;
    }
    return hash;
}

MoReader::MoReader(QByteArrayView data)
    : m_data(data.data())
{
    quint32 magic;
    std::memcpy(&magic, m_data, sizeof(magic));
    m_swapped = magic != 0x950412de;
    const quint32 revision = word(4);
    m_stringCount = word(8);
    m_originals = word(12);
    m_translations = word(16);
    m_hashSize = word(20);
    m_hashOffset = word(24);
    // A table of two slots or fewer cannot be probed; the originals are searched instead.
    if (m_hashSize <= 2)
        m_hashSize = 0;
    if ((revision & 0xffff) == 1 && word(36) > 0)
        expandSystemDependentStrings(word(28), word(32), word(36), word(40), word(44));

    buildIndex();
    const quint32 header = find(QByteArrayView(), QByteArrayView("", 0));
    if (header == notFound)
        return;
    const QByteArrayView headerText = upToZero(translation(header));
    m_plural = PluralForms::fromHeader(headerText);
    // The first "charset=", up to a blank or the end of the line.
    qsizetype start = headerText.indexOf(QByteArrayView("charset="));
    if (start < 0)
        return;
    start += qsizetype(sizeof("charset=") - 1);
    qsizetype end = start;
    while (end < headerText.size() && headerText[end] != ' ' && headerText[end] != '\t' && headerText[end] != '\n')
        ++end;
    m_charsetName = headerText.sliced(start, end - start).toByteArray();
    const QByteArray normalised = normalisedCharset(m_charsetName);
    if (m_charsetName.isEmpty() || normalised == "UTF8" || normalised == "ISO10646/UTF8") {
        m_charset = Charset::Utf8;
        return;
    }
#ifdef LYI18N_HAVE_ICONV
    if (iconvKnows(m_charsetName)) {
        m_charset = Charset::Converted;
        m_iconv = true;
        return;
    }
#endif
    m_charset = QStringDecoder(m_charsetName.constData()).isValid() ? Charset::Converted : Charset::Unknown;
}

MoReader::~MoReader() = default;

QByteArrayView MoReader::cString(QByteArrayView text)
{
    const void *zero = text.isEmpty() ? nullptr : std::memchr(text.data(), 0, size_t(text.size()));
    return zero ? text.first(static_cast<const char *>(zero) - text.data()) : text;
}

QByteArrayView MoReader::original(quint32 entry) const
{
    if (entry < m_stringCount)
        return stringAt(m_originals, entry);
    return m_sysdepOriginals[entry - m_stringCount];
}

QByteArrayView MoReader::translation(quint32 entry) const
{
    if (entry < m_stringCount)
        return stringAt(m_translations, entry);
    return m_sysdepTranslations[entry - m_stringCount];
}

bool MoReader::equalsKey(QByteArrayView context, QByteArrayView msgid, QByteArrayView original)
{
    // The original's own zero bytes (a plural's) end it for the comparison, as for strcmp().
    const qsizetype length = (context.isNull() ? 0 : context.size() + 1) + msgid.size();
    if (original.size() < length || (original.size() > length && original[length] != '\0'))
        return false;
    const char *bytes = original.data();
    if (!context.isNull()) {
        if (std::memcmp(bytes, context.data(), size_t(context.size())) != 0 || bytes[context.size()] != '\x04')
            return false;
        bytes += context.size() + 1;
    }
    return std::memcmp(bytes, msgid.data(), size_t(msgid.size())) == 0;
}

int MoReader::compareKey(QByteArrayView context, QByteArrayView msgid, const char *original)
{
    const auto comparePart = [&original](QByteArrayView part) -> int {
        for (const char c : part) {
            const int difference = int(quint8(c)) - int(quint8(*original));
            if (difference != 0)
                return difference;
            ++original;
        }
        return 0;
    };
    int difference = 0;
    if (!context.isNull()) {
        difference = comparePart(context);
        if (difference == 0)
            difference = comparePart(QByteArrayView("\x04", 1));
    }
    if (difference == 0)
        difference = comparePart(msgid);
    // The whole key matched: the original must end there too.
    return difference != 0 ? difference : -int(quint8(*original));
}

void MoReader::buildIndex()
{
    const quint32 entries = entryCount();
    quint32 capacity = 16;
    while (capacity < 2 * quint64(entries))
        capacity *= 2;
    m_index.reset(new IndexSlot[capacity]());
    m_indexMask = capacity - 1;
    for (quint32 entry = 0; entry < entries; ++entry) {
        const QByteArrayView key = cString(original(entry));
        // Only what the runtime would find: a file may hold an original twice, or one
        // that its hash table or sort order hides; the index answers exactly as the
        // runtime does.
        const qsizetype separator = key.indexOf('\x04');
        const quint32 reached = separator < 0 ? findAsRuntime(QByteArrayView(), key)
                                              : findAsRuntime(key.first(separator), key.sliced(separator + 1));
        if (reached != entry)
            continue;
        const quint64 hash = indexHash(key.data(), key.size());
        quint32 slot = quint32(hash) & m_indexMask;
        while (m_index[slot].entry != 0)
            slot = (slot + 1) & m_indexMask;
        m_index[slot] = IndexSlot{quint32(hash >> 32), entry + 1};
    }
}

quint32 MoReader::find(QByteArrayView context, QByteArrayView msgid) const
{
    quint64 hash;
    if (context.isNull()) {
        hash = indexHash(msgid.data(), msgid.size());
    } else {
        const JoinedKey key(context, msgid);
        hash = indexHash(key.data(), key.size());
    }
    const quint32 tag = quint32(hash >> 32);
    for (quint32 slot = quint32(hash) & m_indexMask;; slot = (slot + 1) & m_indexMask) {
        const IndexSlot candidate = m_index[slot];
        if (candidate.entry == 0)
            return notFound;
        if (candidate.tag == tag && equalsKey(context, msgid, original(candidate.entry - 1)))
            return candidate.entry - 1;
    }
}

quint32 MoReader::findAsRuntime(QByteArrayView context, QByteArrayView msgid) const
{
    if (m_hashSize == 0) {
        // The originals are sorted as strcmp() orders them.
        quint32 bottom = 0, top = m_stringCount;
        while (bottom < top) {
            const quint32 middle = bottom + (top - bottom) / 2;
            const int difference = compareKey(context, msgid, stringAt(m_originals, middle).data());
            if (difference < 0)
                top = middle;
            else if (difference > 0)
                bottom = middle + 1;
            else
                return middle;
        }
        return notFound;
    }

    quint32 hash = 0;
    if (!context.isNull())
        hash = moHash(QByteArrayView("\x04", 1), moHash(context));
    hash = moHash(msgid, hash);
    quint32 slot = hash % m_hashSize;
    // Most look-ups end at the first slot: the step, another division, only when not.
    quint32 step = 0;
    // The validator made sure that every probe sequence meets an empty slot.
    for (;;) {
        const quint32 entry = m_hashTable.empty() ? word(m_hashOffset + 4 * quint64(slot)) : m_hashTable[slot];
        if (entry == 0)
            return notFound;
        if (equalsKey(context, msgid, original(entry - 1)))
            return entry - 1;
        if (step == 0)
            step = 1 + hash % (m_hashSize - 2);
        slot = slot >= m_hashSize - step ? slot - (m_hashSize - step) : slot + step;
    }
}

void MoReader::expandSystemDependentStrings(quint32 segmentCount, quint32 segments, quint32 count, quint32 originals,
                                            quint32 translations)
{
    std::vector<const char *> values(segmentCount);
    for (quint32 i = 0; i < segmentCount; ++i) {
        const quint32 length = word(segments + 8 * quint64(i));
        const quint32 offset = word(segments + 8 * quint64(i) + 4);
        values[i] = segmentValue(upToZero(QByteArrayView(m_data + offset, length)));
    }
    // One string as this platform spells it, or nothing when it names a segment that
    // does not exist here.
    const auto expand = [&](quint32 description) -> std::optional<QByteArray> {
        const char *staticPart = m_data + word(description);
        QByteArray result;
        for (quint64 pair = description + 4;; pair += 8) {
            const quint32 size = word(pair);
            const quint32 reference = word(pair + 4);
            result.append(staticPart, size);
            staticPart += size;
            if (reference == segmentsEnd)
                break;
            if (!values[reference])
                return std::nullopt;
            result.append(values[reference]);
        }
        // The last static part ends with the string's terminating zero.
        if (result.endsWith('\0'))
            result.chop(1);
        return result;
    };

    m_hashTable.resize(m_hashSize);
    for (quint32 slot = 0; slot < m_hashSize; ++slot)
        m_hashTable[slot] = word(m_hashOffset + 4 * quint64(slot));
    for (quint32 i = 0; i < count; ++i) {
        std::optional<QByteArray> original = expand(word(originals + 4 * quint64(i)));
        std::optional<QByteArray> translated = expand(word(translations + 4 * quint64(i)));
        if (!original || !translated)
            continue;
        const quint32 entry = m_stringCount + quint32(m_sysdepOriginals.size());
        m_sysdepOriginals.push_back(std::move(*original));
        m_sysdepTranslations.push_back(std::move(*translated));
        // Into the first empty slot of the string's probe sequence, as the runtime
        // inserts them; the validator left room for every one.
        const quint32 hash = moHash(m_sysdepOriginals.back());
        quint32 slot = hash % m_hashSize;
        const quint32 step = 1 + hash % (m_hashSize - 2);
        while (m_hashTable[slot] != 0)
            slot = slot >= m_hashSize - step ? slot - (m_hashSize - step) : slot + step;
        m_hashTable[slot] = entry + 1;
    }
}

std::optional<QList<QString>> MoReader::decodeForms(QByteArrayView translation) const
{
    QList<QString> forms;
    switch (m_charset) {
    case Charset::Utf8:
        // Form by form, exactly as the bytes of one form would be decoded alone.
        for (qsizetype from = 0;;) {
            const qsizetype zero = translation.indexOf('\0', from);
            const qsizetype end = zero < 0 ? translation.size() : zero;
            forms.append(QString::fromUtf8(translation.sliced(from, end - from)));
            if (zero < 0)
                return forms;
            from = zero + 1;
        }
    case Charset::Converted: {
        std::optional<QString> text;
#ifdef LYI18N_HAVE_ICONV
        // The runtime converts with iconv: where iconv knows the charset, its verdict
        // on every byte is the runtime's.
        if (m_iconv)
            text = convertWithIconv(m_charsetName, translation);
        else
#endif
        {
            QStringDecoder decoder(m_charsetName.constData());
            if (!decoder.isValid())
                return std::nullopt;
            text = decoder.decode(translation);
            if (decoder.hasError())
                return std::nullopt;
        }
        if (!text)
            return std::nullopt;
        for (const QStringView form : QStringView(*text).split(QChar(0)))
            forms.append(form.toString());
        return forms;
    }
    case Charset::Unknown:
        break;
    }
    return std::nullopt;
}

}
