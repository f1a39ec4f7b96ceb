#ifndef CHECKPOFILE_H
#define CHECKPOFILE_H

// What `lyi18n check` needs of a .po file besides gettext's own reading of it: where each
// entry's keywords stand in the file (the reader keeps no positions), and the texts
// decoded from the file's charset as the catalog look-up decodes them.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class QStringDecoder;
class QStringEncoder;

namespace CheckPoFile
{
// The keyword lines of one live entry (line numbers from 1; 0 when absent) and the byte
// offsets in the file of its msgstr keywords, one per form.
struct EntryLayout {
    qsizetype contextLine = 0;
    qsizetype msgidLine = 0;
    QList<qsizetype> formLines;
    QList<qsizetype> formOffsets;
};

// The live entries of every domain in file order (each domain's header entry included),
// as gettext's reader lists them. A scan for positions only: lines are told apart by
// their first word, and string literals are followed to map a text position back to
// the file.
class Layout
{
public:
    explicit Layout(const QByteArray &bytes);

    // The entries of a domain ("messages" for those before any domain directive).
    QList<EntryLayout> entries(const QByteArray &domain) const { return m_domains.value(domain); }
    QList<QByteArray> domains() const { return m_domains.keys(); }
    qsizetype lineOf(qsizetype offset) const;
    // The line and column (in characters, from 1) in the file of the byte at
    // valueOffset of the text that the msgstr keyword at keywordOffset gives, read
    // through its string literals and their escapes; {0, 0} when it cannot be found.
    std::pair<qsizetype, qsizetype> position(qsizetype keywordOffset, qsizetype valueOffset, bool utf8) const;

private:
    QByteArray m_bytes;
    QList<qsizetype> m_lineStarts;
    QHash<QByteArray, QList<EntryLayout>> m_domains;
};

// The value of "charset=" in a header's Content-Type, or an empty string.
QByteArray headerCharset(const char *header);
bool isUtf8(const QByteArray &charset);
// The first line holding a byte that is not UTF-8 (or a NUL byte); 0 when all is sound.
qsizetype firstInvalidUtf8Line(const QByteArray &bytes);
// The charset named by the first "charset=" anywhere in the bytes, as a guess before
// the file is read.
QByteArray declaredCharset(const QByteArray &bytes);

// Decodes texts of a file from its charset as the catalog look-up decodes them: no
// charset or UTF-8 as they are, any other through the C library's iconv, else through
// Qt's decoders.
class Decoder
{
public:
    // A decoder for the charset; isValid() is false when iconv cannot read it.
    explicit Decoder(const QByteArray &charset);
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    bool isValid() const { return m_valid; }
    bool isUtf8() const { return m_utf8; }
    QString decode(const char *text) const;
    // The number of bytes that text.left(index) takes in the charset.
    qsizetype encodedSize(const QString &text, qsizetype index) const;

private:
    bool m_utf8 = true;
    bool m_valid = true;
    void *m_toUtf8 = nullptr;
    void *m_fromUtf8 = nullptr;
    std::unique_ptr<QStringDecoder> m_qtDecoder;
    std::unique_ptr<QStringEncoder> m_qtEncoder;
};
}

#endif
