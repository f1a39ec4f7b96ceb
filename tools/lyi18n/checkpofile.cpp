/*
 * Records where entries stand in the raw bytes of a .po file and converts its texts between the
 * file's charset and QString. Layout scans the bytes once, line by line; lineOf() and position()
 * then work from the recorded line starts and the kept bytes. Decoder opens the converters its
 * charset needs on construction, resets them before each use and holds them until destruction. Its
 * encodedSize() turns an index in a decoded text into a byte offset, the unit in which position()
 * counts.
 */
#include "checkpofile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gettext-po.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace CheckPoFile
{
namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Whether the line text (from its first non-blank byte) starts with the keyword as a
// whole word.
bool startsWithKeyword(QByteArrayView text, QByteArrayView keyword)
{
    if (!text.startsWith(keyword))
        return false;
    if (text.size() == keyword.size())
        return true;
    const char next = text[keyword.size()];
    // The character after the keyword decides: msgid_plural is not taken for msgid because '_'
    // follows, while msgstr[0] counts as msgstr.
    return isBlank(next) || next == '"' || (keyword == QByteArrayView("msgstr") && next == '[');
}

const iconv_t noConversion = iconv_t(-1);
}

Layout::Layout(const QByteArray &bytes)
    : m_bytes(bytes)
{
    QByteArray domain = QByteArrayLiteral("messages");
    EntryLayout current;
    bool inEntry = false;
    // Stores the open entry under the domain in force and starts afresh, so it has to run before
    // the domain changes. A msgstr seen outside an entry is dropped here.
    const auto finish = [&]() {
        if (inEntry)
            m_domains[domain].append(current);
        current = EntryLayout();
        inEntry = false;
    };
    qsizetype line = 0;
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++line;
        m_lineStarts.append(start);
        qsizetype first = start;
        while (first < end && isBlank(bytes[first]))
            ++first;
        const QByteArrayView text(bytes.constData() + first, end - first);
        if (startsWithKeyword(text, "domain")) {
            finish();
            const qsizetype open = text.indexOf('"');
            const qsizetype close = open < 0 ? -1 : text.indexOf('"', open + 1);
            if (close > open)
                domain = text.sliced(open + 1, close - open - 1).toByteArray();
        } else if (startsWithKeyword(text, "msgctxt")) {
            finish();
            inEntry = true;
            current.contextLine = line;
        } else if (startsWithKeyword(text, "msgid")) {
            // A msgid continues the entry only when a msgctxt opened it and no msgid has come yet;
            // otherwise it starts a new one.
            if (!(inEntry && current.contextLine && !current.msgidLine))
                finish();
            inEntry = true;
            current.msgidLine = line;
        } else if (startsWithKeyword(text, "msgstr")) {
            current.formLines.append(line);
            current.formOffsets.append(first);
        }
        start = end + 1;
    }
    finish();
}

qsizetype Layout::lineOf(qsizetype offset) const
{
    // The first start beyond the offset has as its index the number of lines begun so far. With
    // starts 0, 5 and 9, offset 5 lands on the 9 at index 2, so the line is 2.
    const auto it = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), offset);
    return qsizetype(it - m_lineStarts.cbegin());
}

std::pair<qsizetype, qsizetype> Layout::position(qsizetype keywordOffset, qsizetype valueOffset, bool utf8) const
{
    const auto at = [this](qsizetype i) { return i < m_bytes.size() ? m_bytes[i] : '\0'; };
    const auto place = [&](qsizetype offset) -> std::pair<qsizetype, qsizetype> {
        const qsizetype line = lineOf(offset);
        qsizetype column = 1;
        for (qsizetype i = m_lineStarts.at(line - 1); i < offset; ++i) {
            // UTF-8 continuation bytes (10xxxxxx) are left out, so a two-byte é moves the column
            // by one; in other charsets bytes are counted.
            if (!utf8 || (uchar(m_bytes[i]) & 0xC0) != 0x80)
                ++column;
        }
        return {line, column};
    };
    qsizetype i = m_bytes.indexOf('"', keywordOffset);
    const qsizetype lineEnd = m_bytes.indexOf('\n', keywordOffset);
    if (i < 0 || (lineEnd >= 0 && lineEnd < i))
        return {0, 0};
    qsizetype produced = 0;
    qsizetype lastClose = i;
    for (;;) {
        ++i; // past the opening quote
        while (at(i) != '"') {
            if (at(i) == '\0' || at(i) == '\n')
                return {0, 0};
            const qsizetype raw = i;
            if (at(i) == '\\') {
                ++i;
                if (at(i) >= '0' && at(i) <= '7') {
                    for (int digits = 0; digits < 3 && at(i) >= '0' && at(i) <= '7'; ++digits)
                        ++i;
                } else if (at(i) == 'x') {
                    ++i;
                    while (std::isxdigit(uchar(at(i))))
                        ++i;
                } else {
                    ++i;
                }
            } else {
                ++i;
            }
            // Compared before the increment, produced is the index of the byte just read. In
            // "a\nb" offset 2 is reached at the b, since the escape counts as one byte.
            if (produced++ == valueOffset)
                return place(raw);
        }
        // Adjacent literals, on the same or following lines, form one text, so the count goes on
        // across them until something other than a quote comes.
        lastClose = i++;
        while (isBlank(at(i)) || at(i) == '\n')
            ++i;
        if (at(i) != '"')
            break;
    }
    // An offset equal to the text's length is placed at the last closing quote; a larger one is
    // not found.
    return produced == valueOffset ? place(lastClose) : std::pair<qsizetype, qsizetype>{0, 0};
}

QByteArray headerCharset(const char *header)
{
    char *field = header ? po_header_field(header, "Content-Type") : nullptr;
    const QByteArray contentType(field);
    std::free(field);
    const qsizetype at = contentType.indexOf("charset=");
    if (at < 0)
        return QByteArray();
    QByteArray charset = contentType.mid(at + 8);
    const qsizetype end = charset.indexOf(';');
    if (end >= 0)
        charset.truncate(end);
    return charset.trimmed();
}

bool isUtf8(const QByteArray &charset)
{
    // Case, '-' and '_' ignored, as the C library matches charset names.
    QByteArray name;
    for (const char c : charset) {
        if (c != '-' && c != '_')
            name += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return name == "UTF8" || name == "ISO10646/UTF8";
}

qsizetype firstInvalidUtf8Line(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    qsizetype line = 1;
    for (qsizetype start = 0; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView lineBytes(bytes.constData() + start, end - start);
        // decode() converts only when its result is turned into a string, so this assignment has
        // to come before hasError().
        const QString decoded = decoder.decode(lineBytes);
        // NUL is valid UTF-8, so it needs a test of its own.
        if (decoder.hasError() || lineBytes.contains('\0'))
            return line;
        start = end + 1;
    }
    return 0;
}

QByteArray declaredCharset(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf("charset=");
    if (at < 0)
        return QByteArray();
    qsizetype end = at + 8;
    // In the raw bytes the header line ends with a \n escape, so the backslash must stop the name
    // as well.
    while (end < bytes.size() && !isBlank(bytes[end]) && bytes[end] != ';' && bytes[end] != '"' && bytes[end] != '\\'
           && bytes[end] != '\n')
        ++end;
    return bytes.mid(at + 8, end - at - 8);
}

Decoder::Decoder(const QByteArray &charset)
{
    if (charset.isEmpty() || CheckPoFile::isUtf8(charset))
        return;
    m_utf8 = false;
    m_toUtf8 = iconv_open("UTF-8", charset.constData());
    m_fromUtf8 = iconv_open(charset.constData(), "UTF-8");
    // decode() needs one direction and encodedSize() the other; if either fails to open, Qt takes
    // over both. A handle that did open is still closed by the destructor.
    m_valid = m_toUtf8 != noConversion && m_fromUtf8 != noConversion;
    if (!m_valid) {
        // What the C library cannot convert, Qt may (the look-up tries both).
        m_qtDecoder = std::make_unique<QStringDecoder>(charset.constData());
        m_qtEncoder = std::make_unique<QStringEncoder>(charset.constData());
        m_valid = m_qtDecoder->isValid() && m_qtEncoder->isValid();
    }
}

Decoder::~Decoder()
{
    if (m_toUtf8 && m_toUtf8 != noConversion)
        iconv_close(iconv_t(m_toUtf8));
    if (m_fromUtf8 && m_fromUtf8 != noConversion)
        iconv_close(iconv_t(m_fromUtf8));
}

namespace
{
// The whole input converted, or as much as converts.
QByteArray convert(void *handle, const QByteArray &input)
{
    const iconv_t cd = iconv_t(handle);
    // The handle is reused, and an earlier text may have left it in a shifted state or stopped
    // midway; this resets it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray output(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != E2BIG)
            break; // the reader has refused what does not convert
        // resize() may move the buffer, so the write position is kept as a count and the pointer
        // rebuilt from it.
        const qsizetype used = out - output.data();
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = size_t(output.size() - used);
    }
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.truncate(out - output.data());
    return output;
}
}

// The converters' state changes even though the method is const, so one Decoder must not serve two
// threads at once.
QString Decoder::decode(const char *text) const
{
    if (m_utf8 || !m_valid)
        return QString::fromUtf8(text);
    if (m_qtDecoder) {
        m_qtDecoder->resetState();
        return m_qtDecoder->decode(QByteArrayView(text));
    }
    return QString::fromUtf8(convert(m_toUtf8, QByteArray(text)));
}

// Converts the part before the index and counts its bytes: for index 1 of "é" that is 2 in UTF-8
// and 1 in ISO-8859-1.
qsizetype Decoder::encodedSize(const QString &text, qsizetype index) const
{
    if (m_utf8 || !m_valid)
        return text.left(index).toUtf8().size();
    if (m_qtEncoder) {
        m_qtEncoder->resetState();
        return QByteArray(m_qtEncoder->encode(QStringView(text).left(index))).size();
    }
    return convert(m_fromUtf8, text.left(index).toUtf8()).size();
}
}
