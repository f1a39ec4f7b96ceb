// The pseudo-languages en_XA and ar_XB: what they make of a source text, and the public
// questions an application asks about them. Resolution asks lyPseudoTranslate() where
// the language walk would ask a catalog; nothing else in the library knows about them.

#include "lypseudolanguage_p.h"

#include "lylocalizedstring.h"
#include "translationstate_p.h"

namespace
{
// Readable look-alikes of the ASCII letters, one UTF-16 unit each, so that a text keeps
// its length in characters and every letter can still be read as itself.
constexpr char16_t upperLookAlikes[26] = {u'Å', u'Ɓ', u'Ç', u'Ð', u'É', u'Ƒ', u'Ĝ', u'Ĥ', u'Î',
                                          u'Ĵ', u'Ķ', u'Ļ', u'Ṁ', u'Ñ', u'Ō', u'Ƥ', u'Ǫ', u'Ŕ',
                                          u'Š', u'Ţ', u'Û', u'Ṽ', u'Ŵ', u'Ẋ', u'Ý', u'Ž'};
constexpr char16_t lowerLookAlikes[26] = {u'å', u'ƀ', u'ç', u'ð', u'é', u'ƒ', u'ĝ', u'ĥ', u'î',
                                          u'ĵ', u'ķ', u'ļ', u'ɱ', u'ñ', u'ö', u'ƥ', u'ʠ', u'ŕ',
                                          u'š', u'ţ', u'û', u'ṽ', u'ŵ', u'ẋ', u'ý', u'ž'};

// Frame of an accented text: where it is cut, one of the marks is missing.
constexpr char16_t startMark = u'[';
constexpr char16_t endMark = u']';
// The lengthening: filler words, plainly not part of the text, that a layout can wrap.
constexpr char16_t filler[] = u"lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
                              u"incididunt ut labore et dolore magna aliqua";

// Unicode bidirectional controls.
constexpr char16_t rightToLeftMark = u'\u200F';
constexpr char16_t rightToLeftOverride = u'\u202E';
constexpr char16_t popDirectionalFormatting = u'\u202C';
// What is put into a mirrored text and reads left to right (a path, a number, a name, a
// key) is isolated, so that it shows as written: in a right-to-left sentence the slash of
// "to /tmp." would otherwise take the sentence's direction and show as ".tmp/".
constexpr char16_t firstStrongIsolate = u'\u2068';
constexpr char16_t popDirectionalIsolate = u'\u2069';

// Tags whose content is code, names or keys rather than words: a translator leaves it
// alone, so the pseudo-languages do too (markup tags and their rich-text relatives).
constexpr const char16_t *verbatimTags[] = {u"filename", u"icode", u"bcode", u"command", u"envar", u"shortcut",
                                            u"email",    u"code",  u"tt",    u"pre",     u"kbd",   u"samp"};
// Of those, the ones that make a block of their own: a block has its own direction, and an
// isolate around it would leave stray controls on the lines before and after it.
constexpr const char16_t *verbatimBlockTags[] = {u"bcode", u"pre"};
// Tags that make blocks (the markup's structuring tags and their rich-text relatives):
// the frame stays inside them, so that it does not stand on a line of its own.
constexpr const char16_t *blockTags[] = {u"title", u"subtitle", u"para", u"list", u"item", u"html", u"body",
                                         u"qt",    u"p",        u"div",  u"h1",   u"h2",   u"h3",   u"h4",
                                         u"h5",    u"h6",       u"ul",   u"ol",   u"li",   u"table", u"tr",
                                         u"td",    u"th",       u"blockquote"};

// How much longer an accented text gets, by the length of its translatable text: real
// translations of short labels grow most, long sentences about a third.
qsizetype lengthening(qsizetype length)
{
    int percent = 30;
    if (length <= 10)
        percent = 100;
    else if (length <= 20)
        percent = 80;
    else if (length <= 30)
        percent = 60;
    else if (length <= 50)
        percent = 50;
    else if (length <= 70)
        percent = 40;
    return (length * percent + 99) / 100;
}

QString padding(qsizetype count)
{
    QString result;
    if (count <= 0)
        return result;
    const QStringView words(filler);
    result.reserve(count + words.size() + 1);
    while (result.size() < count) {
        result += QLatin1Char(' ');
        result += words;
    }
    result.truncate(count);
    // A frame that ends in a blank would hide where the text stops.
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

inline bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The end of the markup tag that starts at from ("<" followed by a name, "/", "!" or
// "?"), or -1 when the "<" starts no tag and is a character of the text. Quoted
// attribute values may hold ">".
qsizetype tagEnd(QStringView text, qsizetype from)
{
    const qsizetype size = text.size();
    if (from + 1 >= size)
        return -1;
    const QChar next = text[from + 1];
    const bool closing = next == QLatin1Char('/');
    if (!next.isLetter() && next != QLatin1Char('!') && next != QLatin1Char('?')
        && !(closing && from + 2 < size && text[from + 2].isLetter()))
        return -1;
    QChar quote;
    for (qsizetype i = from + 1; i < size; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        } else if (c == QLatin1Char('<')) {
            return -1;
        }
    }
    return -1;
}

// The lower-case name of the tag at from, after "<" or "</".
QString tagName(QStringView text, qsizetype from)
{
    qsizetype start = from + 1;
    if (start < text.size() && text[start] == QLatin1Char('/'))
        ++start;
    qsizetype end = start;
    while (end < text.size()
           && (text[end].isLetterOrNumber() || text[end] == QLatin1Char('_') || text[end] == QLatin1Char('-')
               || text[end] == QLatin1Char(':') || text[end] == QLatin1Char('.')))
        ++end;
    return text.mid(start, end - start).toString().toLower();
}

template<std::size_t N>
bool isOneOf(const QString &name, const char16_t *const (&tags)[N])
{
    for (const char16_t *tag : tags) {
        if (name == QStringView(tag))
            return true;
    }
    return false;
}

// The end of the closing tag of name at or after from, or -1.
qsizetype closingTagEnd(QStringView text, qsizetype from, const QString &name)
{
    for (qsizetype at = text.indexOf(u"</", from); at >= 0; at = text.indexOf(u"</", at + 2)) {
        const qsizetype after = at + 2 + name.size();
        if (after > text.size() || text.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (after < text.size() && text[after] != QLatin1Char('>') && !text[after].isSpace())
            continue;
        const qsizetype end = text.indexOf(QLatin1Char('>'), after);
        if (end >= 0)
            return end + 1;
    }
    return -1;
}

// The end of the entity reference at from ("&name;", "&#123;", "&#x1F;", names in
// lower case as the markup reads them), or -1.
qsizetype entityEnd(QStringView text, qsizetype from)
{
    const qsizetype size = text.size();
    qsizetype i = from + 1;
    if (i < size && text[i] == QLatin1Char('#')) {
        ++i;
        const bool hex = i < size && text[i] == QLatin1Char('x');
        if (hex)
            ++i;
        const qsizetype digits = i;
        while (i < size
               && ((text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
                   || (hex
                       && ((text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('f'))
                           || (text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('F'))))))
            ++i;
        if (i == digits)
            return -1;
    } else {
        const qsizetype letters = i;
        while (i < size && text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('z'))
            ++i;
        if (i == letters)
            return -1;
    }
    return i < size && text[i] == QLatin1Char(';') ? i + 1 : -1;
}

// The end of the placeholder at from, or -1: %1 ... as substitution reads them, and the
// forms Qt's own arg() and translate() fill in the texts of the translator bridge
// (%L1, %n, %Ln).
qsizetype placeholderEnd(QStringView text, qsizetype from)
{
    const qsizetype size = text.size();
    qsizetype i = from + 1;
    if (i < size && text[i] == QLatin1Char('L'))
        ++i;
    if (i < size && text[i] == QLatin1Char('n'))
        return i + 1;
    if (i >= size || text[i].digitValue() < 1)
        return -1;
    while (i < size && text[i].digitValue() >= 0)
        ++i;
    return i;
}

// The pseudo-language's form of the typographic quotation marks, so that quotes that come
// from a catalog (the tag patterns') show that they do. A right single quotation mark
// between letters is an apostrophe and stays.
char16_t quoteLookAlike(QStringView text, qsizetype at)
{
    switch (text[at].unicode()) {
    case u'‘':
        return u'‹';
    case u'’':
        if (at > 0 && at + 1 < text.size() && text[at - 1].isLetter() && text[at + 1].isLetter())
            return u'’';
        return u'›';
    case u'“':
        return u'«';
    case u'”':
        return u'»';
    default:
        return text[at].unicode();
    }
}

class Transformer
{
public:
    Transformer(LyPseudoLanguage language, qsizetype size, bool fragment)
        : m_language(language)
        // A fragment's placeholders stand for texts of the message it goes into, which
        // are mirrored already, or for attribute values: they are not isolated.
        , m_isolates(language == LyPseudoLanguage::Mirrored && !fragment)
    {
        m_out.reserve(size + size / 2 + 8);
    }

    void run(QStringView text)
    {
        const qsizetype size = text.size();
        qsizetype i = 0;
        while (i < size) {
            const QChar c = text[i];
            qsizetype end = -1;
            if (c == QLatin1Char('<') && (end = tagEnd(text, i)) >= 0) {
                endWord();
                const bool opening = text[i + 1] != QLatin1Char('/') && text[end - 2] != QLatin1Char('/');
                const QString name = tagName(text, i);
                const qsizetype verbatimEnd = opening && isOneOf(name, verbatimTags) ? closingTagEnd(text, end, name) : -1;
                if (verbatimEnd >= 0) {
                    // The tags go into the isolate with their content: the library's
                    // patterns for them add quotation marks or brackets around it.
                    appendIsolated(text.mid(i, verbatimEnd - i), !isOneOf(name, verbatimBlockTags));
                    i = verbatimEnd;
                } else {
                    appendTag(text.mid(i, end - i), opening && text[i + 1].isLetter(), isOneOf(name, blockTags));
                    i = end;
                }
            } else if (c == QLatin1Char('&') && (end = entityEnd(text, i)) >= 0) {
                endWord();
                appendShown(text.mid(i, end - i));
                ++m_translatable;
                i = end;
            } else if (c == QLatin1Char('&') && i + 1 < size && text[i + 1] == QLatin1Char('&')) {
                endWord();
                appendShown(text.mid(i, 2));
                ++m_translatable;
                i += 2;
            } else if (c == QLatin1Char('&') && i + 1 < size && text[i + 1].isLetterOrNumber()) {
                // An accelerator marker keeps its character, so that the key still works;
                // a mirrored word keeps the marker inside its run.
                if (m_language == LyPseudoLanguage::Mirrored)
                    beginWord();
                else
                    beginShown();
                m_out += text.mid(i, 2);
                m_textEnd = m_out.size();
                ++m_translatable;
                i += 2;
            } else if (c == QLatin1Char('%') && (end = placeholderEnd(text, i)) >= 0) {
                endWord();
                appendIsolated(text.mid(i, end - i), true);
                i = end;
            } else {
                i = appendCharacter(text, i);
            }
        }
        endWord();
    }

    QString framed(bool fragment, QStringView rest)
    {
        if (fragment) {
            m_out += rest;
            return std::move(m_out);
        }
        // A text of tags only is framed as a whole.
        if (m_textStart < 0) {
            m_textStart = 0;
            m_textEnd = m_out.size();
        }
        encloseFrame();
        QString result;
        result.reserve(m_out.size() + rest.size() + 2 + lengthening(m_translatable));
        result += QStringView(m_out).left(m_textStart);
        if (m_language == LyPseudoLanguage::Accented) {
            result += QChar(startMark);
            result += QStringView(m_out).mid(m_textStart, m_textEnd - m_textStart);
            result += padding(lengthening(m_translatable));
            result += QChar(endMark);
        } else {
            result += QChar(rightToLeftMark);
            result += QStringView(m_out).mid(m_textStart, m_textEnd - m_textStart);
            result += QChar(rightToLeftMark);
        }
        result += QStringView(m_out).mid(m_textEnd);
        result += rest;
        return result;
    }

private:
    // One character of translatable text at i (two units for a surrogate pair); returns
    // the position after it.
    qsizetype appendCharacter(QStringView text, qsizetype i)
    {
        ++m_translatable;
        const char16_t c = text[i].unicode();
        if (m_language == LyPseudoLanguage::Accented) {
            beginShown();
            if (isAsciiLetter(c))
                m_out += QChar(c <= u'Z' ? upperLookAlikes[c - u'A'] : lowerLookAlikes[c - u'a']);
            else
                m_out += QChar(quoteLookAlike(text, i));
            m_textEnd = m_out.size();
            return i + 1;
        }
        qsizetype length = 1;
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            length = 2;
        }
        if (QChar::isLetter(code) || QChar::isMark(code)) {
            beginWord();
            m_out += text.mid(i, length);
        } else {
            endWord();
            beginShown();
            if (c == u'→')
                m_out += QChar(u'←');
            else if (c == u'←')
                m_out += QChar(u'→');
            else if (length == 1)
                m_out += QChar(quoteLookAlike(text, i));
            else
                m_out += text.mid(i, length);
        }
        m_textEnd = m_out.size();
        return i + length;
    }

    // A markup tag as written.
    void appendTag(QStringView tag, bool opening, bool block)
    {
        const TagKind kind = opening ? TagKind::Opening : tag.startsWith(u"</") ? TagKind::Closing : TagKind::Other;
        m_tags.append({m_out.size(), m_out.size() + tag.size(), kind, block});
        m_out += tag;
    }

    /*
        The frame starts before the first text and ends after the last, and moves out of
        the phrase elements there, so that it holds what they show too: the text of
        "<para><b>Bold</b> text</para>" is framed inside the paragraph, around the bold
        part and the rest; "<link url='x'>site</link>" around the link with its address.
        It never leaves a block element, where it would stand on a line of its own.
    */
    void encloseFrame()
    {
        for (qsizetype i = m_tags.size() - 1; i >= 0; --i) {
            const TagSpan &tag = m_tags.at(i);
            if (tag.end > m_textStart)
                continue;
            if (tag.end != m_textStart || tag.kind != TagKind::Opening || tag.block)
                break;
            m_textStart = tag.start;
        }
        for (const TagSpan &tag : std::as_const(m_tags)) {
            if (tag.start < m_textEnd)
                continue;
            if (tag.start != m_textEnd || tag.kind != TagKind::Closing || tag.block)
                break;
            m_textEnd = tag.end;
        }
    }

    void beginShown()
    {
        if (m_textStart < 0)
            m_textStart = m_out.size();
    }

    void appendShown(QStringView piece)
    {
        beginShown();
        m_out += piece;
        m_textEnd = m_out.size();
    }

    // A piece that keeps its own direction, isolated where the text is mirrored.
    void appendIsolated(QStringView piece, bool isolate)
    {
        if (!m_isolates || !isolate) {
            appendShown(piece);
            return;
        }
        beginShown();
        m_out += QChar(firstStrongIsolate);
        m_out += piece;
        m_out += QChar(popDirectionalIsolate);
        m_textEnd = m_out.size();
    }

    // A mirrored word is one run of letters shown right to left.
    void beginWord()
    {
        if (m_inWord)
            return;
        beginShown();
        m_out += QChar(rightToLeftOverride);
        m_inWord = true;
    }

    void endWord()
    {
        if (!m_inWord)
            return;
        m_out += QChar(popDirectionalFormatting);
        m_textEnd = m_out.size();
        m_inWord = false;
    }

    enum class TagKind { Opening, Closing, Other };
    struct TagSpan {
        qsizetype start;
        qsizetype end;
        TagKind kind;
        bool block;
    };

    LyPseudoLanguage m_language;
    bool m_isolates;
    QString m_out;
    // Where the tags are in m_out.
    QList<TagSpan> m_tags;
    // Where the text shown to the user starts and ends in m_out: the frame goes there,
    // inside the tags that enclose the whole message.
    qsizetype m_textStart = -1;
    qsizetype m_textEnd = 0;
    // Characters of translatable text, for the lengthening.
    qsizetype m_translatable = 0;
    bool m_inWord = false;
};
}

QString lyPseudoTranslate(LyPseudoLanguage language, const QString &source, bool fragment)
{
    if (language == LyPseudoLanguage::None || source.isEmpty())
        return source;
    // A scripted part after the fence is the script's business.
    const qsizetype fence = source.indexOf(LyI18nPrivate::TranslationState::instance()->scriptFence);
    if (fence == 0)
        return source;
    const QStringView ordinary = fence > 0 ? QStringView(source).left(fence) : QStringView(source);
    Transformer transformer(language, ordinary.size(), fragment);
    transformer.run(ordinary);
    return transformer.framed(fragment, QStringView(source).mid(ordinary.size()));
}

bool LyLocalizedString::isPseudoLanguage(const QString &language)
{
    return lyPseudoLanguage(language) != LyPseudoLanguage::None;
}

Qt::LayoutDirection LyLocalizedString::pseudoLanguageDirection(const QString &language)
{
    switch (lyPseudoLanguage(language)) {
    case LyPseudoLanguage::Accented:
        return Qt::LeftToRight;
    case LyPseudoLanguage::Mirrored:
        return Qt::RightToLeft;
    case LyPseudoLanguage::None:
        break;
    }
    return Qt::LayoutDirectionAuto;
}

Qt::LayoutDirection LyLocalizedString::pseudoLanguageDirection()
{
    const LyI18nPrivate::TranslationState *state = LyI18nPrivate::TranslationState::instance();
    const auto settings = state->settings();
    // The walk ends at the source language: a pseudo-language after it answers nothing.
    for (const QString &language : std::as_const(settings->languages)) {
        if (language == state->sourceLanguage)
            break;
        const Qt::LayoutDirection direction = pseudoLanguageDirection(language);
        if (direction != Qt::LayoutDirectionAuto)
            return direction;
    }
    return Qt::LayoutDirectionAuto;
}
