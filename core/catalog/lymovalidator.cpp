#include "lymovalidator_p.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <vector>

// What the gettext runtime of the C library does with a catalog, and therefore what has
// to hold before it may see one:
//
// - It takes every count and offset of the header as given and reads the tables and
//   strings they point at; a count that does not fit makes it allocate that many
//   entries.
// - Every string is read up to its terminating zero, which must sit where the length
//   says; plural forms are found by skipping from zero to zero.
// - A lookup through the hash table probes from the message's hash in steps of
//   1 + hash % (size - 2) until it meets an empty slot or the message. A probe
//   sequence that never meets an empty slot never ends. System-dependent strings
//   (revision 1) are inserted into empty slots of an in-memory copy of the table
//   first, by the same probing, and entries beyond the static strings index the
//   in-memory table of those strings, which may hold fewer entries than the file.
// - The header entry (the translation of the empty message) is parsed for
//   "nplurals=" and "plural=" anywhere in it, the expression by the plural grammar
//   and later evaluated recursively, dividing by whatever the divisor yields.
// - The system-dependent segment table is copied to the stack, and so is the value of
//   the first "charset=" in the header entry when translations are converted.

namespace
{
constexpr quint32 moMagic = 0x950412de;
constexpr quint32 segmentsEnd = 0xffffffff;
// The runtime knows fewer than a hundred segment names ("PRIu64", "I"); far more would
// only serve to exhaust the stack it copies the table to.
constexpr quint32 maxSysdepSegments = 4096;
// Deeper plural expressions than this are no language's; the runtime evaluates them
// by recursion.
constexpr int maxPluralDepth = 100;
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

// The plural expression of the header, read as the runtime's grammar reads it:
// C's operators ?: || && == != < > <= >= + - * / % ! and parentheses over n and
// unsigned numbers, ending at ';', a line break or the end of the header.
class PluralExpression
{
public:
    explicit PluralExpression(QByteArrayView text)
        : m_text(text)
    {
    }

    QString check()
    {
        next();
        expression(0);
        if (m_error.isNull() && m_token != Token::End)
            m_error = fault("malformed plural expression in Plural-Forms");
        return m_error;
    }

private:
    enum class Token { End, Invalid, Number, N, Question, Colon, Open, Close, Not, Or, And, Equality, Comparison, Additive, Multiplicative };
    enum class Op { None, Multiply, Divide, Modulo, Plus, Minus, Less, Greater, LessEqual, GreaterEqual, Equal, NotEqual };

    // What the runtime would compute for a subexpression when it does not depend on n,
    // in its own arithmetic (unsigned long).
    struct Node {
        bool constant = false;
        unsigned long value = 0;
        int height = 1;
    };

    char at(qsizetype i) const { return i < m_text.size() ? m_text[i] : '\0'; }

    void next()
    {
        while (at(m_pos) == ' ' || at(m_pos) == '\t')
            ++m_pos;
        const char c = at(m_pos);
        m_op = Op::None;
        if (c == '\0' || c == ';' || c == '\n') {
            m_token = Token::End;
            return;
        }
        ++m_pos;
        switch (c) {
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            m_number = static_cast<unsigned long>(c - '0');
            while (at(m_pos) >= '0' && at(m_pos) <= '9')
                m_number = m_number * 10 + static_cast<unsigned long>(at(m_pos++) - '0');
            m_token = Token::Number;
            break;
        case '=':
            m_token = at(m_pos) == '=' ? Token::Equality : Token::Invalid;
            m_op = Op::Equal;
            ++m_pos;
            break;
        case '!':
            if (at(m_pos) == '=') {
                ++m_pos;
                m_token = Token::Equality;
                m_op = Op::NotEqual;
            } else {
                m_token = Token::Not;
            }
            break;
        case '&':
        case '|':
            m_token = at(m_pos) == c ? (c == '&' ? Token::And : Token::Or) : Token::Invalid;
            ++m_pos;
            break;
        case '<':
        case '>':
            m_token = Token::Comparison;
            if (at(m_pos) == '=') {
                ++m_pos;
                m_op = c == '<' ? Op::LessEqual : Op::GreaterEqual;
            } else {
                m_op = c == '<' ? Op::Less : Op::Greater;
            }
            break;
        case '*': m_token = Token::Multiplicative; m_op = Op::Multiply; break;
        case '/': m_token = Token::Multiplicative; m_op = Op::Divide; break;
        case '%': m_token = Token::Multiplicative; m_op = Op::Modulo; break;
        case '+': m_token = Token::Additive; m_op = Op::Plus; break;
        case '-': m_token = Token::Additive; m_op = Op::Minus; break;
        case 'n': m_token = Token::N; break;
        case '?': m_token = Token::Question; break;
        case ':': m_token = Token::Colon; break;
        case '(': m_token = Token::Open; break;
        case ')': m_token = Token::Close; break;
        default: m_token = Token::Invalid; break;
        }
    }

    static int precedence(Token token)
    {
        switch (token) {
        case Token::Or: return 1;
        case Token::And: return 2;
        case Token::Equality: return 3;
        case Token::Comparison: return 4;
        case Token::Additive: return 5;
        case Token::Multiplicative: return 6;
        default: return 0;
        }
    }

    bool tooDeep(int depth)
    {
        if (depth > maxPluralDepth && m_error.isNull())
            m_error = fault("plural expression in Plural-Forms nested too deeply");
        return !m_error.isNull();
    }

    Node failed(const char *text)
    {
        if (m_error.isNull())
            m_error = fault(text);
        return Node();
    }

    Node made(Node node)
    {
        if (node.height > maxPluralDepth)
            tooDeep(node.height);
        return node;
    }

    // expression: binary ['?' expression ':' expression], right-associative
    Node expression(int depth)
    {
        if (tooDeep(depth))
            return Node();
        const Node condition = binary(1, depth + 1);
        if (!m_error.isNull() || m_token != Token::Question)
            return condition;
        next();
        const Node then = expression(depth + 1);
        if (!m_error.isNull())
            return Node();
        if (m_token != Token::Colon)
            return failed("malformed plural expression in Plural-Forms");
        next();
        const Node otherwise = expression(depth + 1);
        if (!m_error.isNull())
            return Node();
        Node node;
        node.constant = condition.constant && then.constant && otherwise.constant;
        node.value = condition.value ? then.value : otherwise.value;
        node.height = 1 + qMax(condition.height, qMax(then.height, otherwise.height));
        return made(node);
    }

    // Left-associative binary operators by precedence climbing.
    Node binary(int minPrecedence, int depth)
    {
        if (tooDeep(depth))
            return Node();
        Node left = unary(depth + 1);
        for (;;) {
            if (!m_error.isNull())
                return Node();
            const int level = precedence(m_token);
            if (level == 0 || level < minPrecedence)
                return left;
            const Token token = m_token;
            const Op op = m_op;
            next();
            const Node right = binary(level + 1, depth + 1);
            if (!m_error.isNull())
                return Node();
            left = combine(token, op, left, right);
        }
    }

    Node unary(int depth)
    {
        if (tooDeep(depth))
            return Node();
        switch (m_token) {
        case Token::Not: {
            next();
            const Node operand = unary(depth + 1);
            Node node;
            node.constant = operand.constant;
            node.value = !operand.value;
            node.height = operand.height + 1;
            return made(node);
        }
        case Token::Open: {
            next();
            const Node inner = expression(depth + 1);
            if (!m_error.isNull())
                return Node();
            if (m_token != Token::Close)
                return failed("malformed plural expression in Plural-Forms");
            next();
            return inner;
        }
        case Token::N:
            next();
            return Node();
        case Token::Number: {
            Node node;
            node.constant = true;
            node.value = m_number;
            next();
            return node;
        }
        default:
            return failed("malformed plural expression in Plural-Forms");
        }
    }

    Node combine(Token token, Op op, const Node &left, const Node &right)
    {
        const unsigned long a = left.value, b = right.value;
        Node node;
        node.constant = left.constant && right.constant;
        node.height = 1 + qMax(left.height, right.height);
        switch (token) {
        case Token::Or: node.value = a || b; break;
        case Token::And: node.value = a && b; break;
        default:
            switch (op) {
            case Op::Multiply: node.value = a * b; break;
            case Op::Divide:
            case Op::Modulo:
                // The runtime divides by whatever the divisor yields, and a division by
                // zero kills the process; only a divisor known not to be zero is safe.
                if (!right.constant || b == 0)
                    return failed("plural expression in Plural-Forms divides by zero or by a value that depends on n");
                node.value = op == Op::Divide ? a / b : a % b;
                break;
            case Op::Plus: node.value = a + b; break;
            case Op::Minus: node.value = a - b; break;
            case Op::Less: node.value = a < b; break;
            case Op::Greater: node.value = a > b; break;
            case Op::LessEqual: node.value = a <= b; break;
            case Op::GreaterEqual: node.value = a >= b; break;
            case Op::Equal: node.value = a == b; break;
            case Op::NotEqual: node.value = a != b; break;
            case Op::None: break;
            }
        }
        return made(node);
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    Token m_token = Token::End;
    Op m_op = Op::None;
    unsigned long m_number = 0;
    QString m_error;
};

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

// The runtime looks for "nplurals=" and "plural=" anywhere in the header; without
// either it uses the Germanic rule, so only a header that has both is checked.
QString checkPluralForms(QByteArrayView header)
{
    const qsizetype plural = header.indexOf(QByteArrayView("plural="));
    qsizetype count = header.indexOf(QByteArrayView("nplurals="));
    if (plural < 0 || count < 0)
        return QString();
    count += qsizetype(sizeof("nplurals=") - 1);
    while (count < header.size() && isCSpace(header[count]))
        ++count;
    bool positive = false;
    if (count < header.size() && header[count] >= '0' && header[count] <= '9') {
        for (; count < header.size() && header[count] >= '0' && header[count] <= '9'; ++count)
            positive = positive || header[count] != '0';
    }
    if (!positive)
        return fault("nplurals in Plural-Forms is not a positive number");
    return PluralExpression(header.sliced(plural + qsizetype(sizeof("plural=") - 1))).check();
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
// segments ("PRIu64"), which the runtime expands into memory of its own.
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

    // Descriptions and static segments shared between strings could make the runtime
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

// The translation the runtime takes for the header entry: it looks up the empty message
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

QString lyValidateMoCatalog(QByteArrayView data)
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

    // The runtime ignores a table of two slots or fewer and searches the sorted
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

QString lyValidateMoCatalogFile(const QString &path)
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
