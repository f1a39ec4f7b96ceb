#include "lyuitrenderer_p.h"

#include "lyi18n_global_p.h"
#include "lylocalizedstring_p.h"
#include "lysubstitution_p.h"
#include "lyuitmarkers_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"
#include "translationstate_p.h"

#include <QMutexLocker>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
inline bool isAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isAsciiHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "\w" and "\s" of a regular expression without Unicode properties.
inline bool isWordChar(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

inline bool isSpaceChar(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

/*
    Length of the entity name at \a pos when the text there reads as one of the entity
    forms "name;", "#digits;" or "#xhexdigits;" (names in lower case, "x" in lower
    case); 0 otherwise. The ";" is not counted.
*/
qsizetype entityNameLength(QStringView text, qsizetype pos)
{
    const qsizetype size = text.size();
    qsizetype end = pos;
    if (end < size && isAsciiLower(text[end].unicode())) {
        while (end < size && isAsciiLower(text[end].unicode()))
            ++end;
    } else if (end < size && text[end] == u'#') {
        ++end;
        const bool hex = end < size && text[end] == u'x';
        if (hex)
            ++end;
        const qsizetype digits = end;
        while (end < size && (hex ? isAsciiHexDigit(text[end].unicode()) : isAsciiDigit(text[end].unicode())))
            ++end;
        if (end == digits)
            return 0;
    } else {
        return 0;
    }
    return end < size && text[end] == u';' ? end - pos : 0;
}

// Every ampersand that does not start an entity reference becomes "&amp;", so that
// accelerator markers and stray ampersands survive the XML reader.
QString protectAmpersands(const QString &text)
{
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    QString result;
    result.reserve(text.size() + 16);
    qsizetype from = 0;
    while (amp >= 0) {
        result.append(QStringView(text).mid(from, amp + 1 - from));
        if (entityNameLength(text, amp + 1) == 0)
            result.append(QLatin1String("amp;"));
        from = amp + 1;
        amp = text.indexOf(QLatin1Char('&'), from);
    }
    result.append(QStringView(text).mid(from));
    return result;
}

/*
    The character a numeric reference stands for, appended to \a out. Only Unicode
    scalar values are accepted: a value above U+FFFF becomes its surrogate pair, and
    zero, surrogates, values above U+10FFFF and numbers that do not fit 32 bits are
    refused (the caller keeps the reference as written).
*/
bool appendCharacterReference(QString &out, QStringView digits, bool hex)
{
    const int base = hex ? 16 : 10;
    quint32 value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        const quint32 digit = isAsciiDigit(u) ? u - u'0' : (u | 0x20) - u'a' + 10;
        if (value > (std::numeric_limits<quint32>::max() - digit) / quint32(base))
            return false;
        value = value * quint32(base) + digit;
    }
    if (value == 0 || value > 0x10FFFF || QChar::isSurrogate(value))
        return false;
    if (QChar::requiresSurrogates(value)) {
        out.append(QChar(QChar::highSurrogate(value)));
        out.append(QChar(QChar::lowSurrogate(value)));
    } else {
        out.append(QChar(char16_t(value)));
    }
    return true;
}

// The last step of every rendering: the html wrapper for rich text, resolved
// references for everything else.
QString finishText(const QString &text, Lyuit::VisualFormat format)
{
    if (format == Lyuit::FormatRich) {
        const QLatin1String open("<html>");
        const QLatin1String close("</html>");
        QString result;
        result.reserve(open.size() + text.size() + close.size());
        result.append(open).append(text).append(close);
        return result;
    }

    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    const QHash<QString, QString> &entityTexts = LyuitSharedData::instance().entityTexts;
    const QStringView view(text);
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (amp >= 0) {
        const qsizetype length = entityNameLength(view, amp + 1);
        if (length > 0) {
            result.append(view.mid(from, amp - from));
            const QStringView name = view.mid(amp + 1, length);
            const QStringView reference = view.mid(amp, length + 2);
            if (name.front() == u'#') {
                const bool hex = name.size() > 1 && name[1] == u'x';
                if (!appendCharacterReference(result, name.mid(hex ? 2 : 1), hex))
                    result.append(reference);
            } else {
                const auto replacement = entityTexts.constFind(name.toString());
                if (replacement != entityTexts.constEnd())
                    result.append(*replacement);
                else
                    result.append(reference);
            }
            from = amp + length + 2;
        }
        amp = text.indexOf(QLatin1Char('&'), length > 0 ? from : amp + 1);
    }
    result.append(view.mid(from));
    return result;
}

qsizetype countLeadingNewlines(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == u'\n')
        ++n;
    return n;
}

qsizetype countTrailingNewlines(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == u'\n')
        ++n;
    return n;
}

enum class FrameHandling { Format = 0, KeepLiteral = 1, ContentOnly = 2 };

/*
    One open element. All elements write into one output buffer: an element's text is
    the part of the buffer from textStart on. Unknown tags write their opening tag
    when they open and their end tag when they close, elements kept for their content
    write nothing of their own, and only formatted elements take their text out of
    the buffer to put their pattern's output back. Giving every element a string of
    its own would copy each text once per enclosing element, quadratic in the depth.
*/
struct ElementFrame {
    QString name;
    QHash<QString, QString> attributes;
    FrameHandling handling = FrameHandling::Format;
    qsizetype textStart = 0;
    // The tag path (names of the enclosing formatted elements, innermost first) is a
    // chain through the stack, for the same reason. enclosingFormatted is the stack
    // index of the enclosing formatted element (-1 for the top element and unknown
    // tags); nearestFormatted is this element's index when it is formatted, else that
    // of its enclosing formatted element.
    qsizetype enclosingFormatted = -1;
    qsizetype nearestFormatted = 0;
    // The element's definition, null for an unknown tag, looked up once when it opens.
    const LyuitTagDef *def = nullptr;
};

/*
    The definition of a tag on the stack. The pointer taken when the element opened
    holds while no setup changes; a formatting function of the application could
    change one in the middle of a rendering, and then the name is looked up again.
*/
const LyuitTagDef *frameDef(const ElementFrame &frame, const LyuitSetupPrivate &setup, quint64 generation)
{
    if (generation == lyuitStateGeneration())
        return frame.def;
    const auto def = setup.tagDefs.constFind(frame.name);
    return def == setup.tagDefs.constEnd() ? nullptr : &*def;
}

// The frame of the internal top element.
ElementFrame topFrame(const QString &name, const LyuitSetupPrivate &setup)
{
    ElementFrame frame;
    frame.name = name;
    const auto def = setup.tagDefs.constFind(name);
    frame.def = def == setup.tagDefs.constEnd() ? nullptr : &*def;
    return frame;
}

// The tag path of an element, built only for the formatting functions that take it.
QStringList tagPath(const QList<ElementFrame> &stack, const ElementFrame &element)
{
    QStringList path;
    for (qsizetype i = element.enclosingFormatted; i >= 0; i = stack.at(i).enclosingFormatted)
        path.append(stack.at(i).name);
    return path;
}

void logWarning(const QString &text)
{
    qCWarning(LYUIT_LOG).noquote() << text;
}

/*
    The message as the warnings quote it: the rendered text wrapped in the internal top
    element. Built only when a warning needs it, which a kept structure mostly does not.
*/
class WrappedText
{
public:
    explicit WrappedText(const QString &text)
        : m_text(text)
    {
    }
    static WrappedText ready(const QString &wrapped)
    {
        WrappedText result(wrapped);
        result.m_wrapped = wrapped;
        result.m_built = true;
        return result;
    }
    const QString &get() const
    {
        if (!m_built) {
            m_wrapped = wrap(m_text);
            m_built = true;
        }
        return m_wrapped;
    }
    static QString wrap(const QString &text)
    {
        const QLatin1String top(LyuitNames::internalTopTag);
        return QLatin1Char('<') + top + QLatin1Char('>') + protectAmpersands(text) + QLatin1String("</") + top
            + QLatin1Char('>');
    }

private:
    const QString &m_text;
    mutable QString m_wrapped;
    mutable bool m_built = false;
};

using AttributeList = QList<std::pair<QString, QString>>;

// The attributes of the element the reader is on, names in lower case.
AttributeList readerAttributes(const QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    AttributeList result;
    result.reserve(attributes.size());
    for (const QXmlStreamAttribute &attribute : attributes)
        result.append({attribute.qualifiedName().toString().toLower(), attribute.value().toString()});
    return result;
}

// Pushes an element (name and attribute names in lower case, attributes in document
// order); an unknown tag is written back at once.
void openElement(QString name, const AttributeList &attributes, QList<ElementFrame> &stack, QString &out,
                 const WrappedText &wrappedText, const LyuitSetupPrivate &setup, quint64 generation)
{
    const qsizetype enclosingIndex = stack.last().nearestFormatted;
    const QString &enclosingName = stack.at(enclosingIndex).name;
    ElementFrame frame;
    frame.name = std::move(name);
    const auto wrapped = [&wrappedText]() -> const QString & { return wrappedText.get(); };

    const auto def = setup.tagDefs.constFind(frame.name);
    if (def == setup.tagDefs.constEnd()) {
        frame.handling = FrameHandling::KeepLiteral;
        frame.nearestFormatted = enclosingIndex;
        logWarning(QStringLiteral("Tag '%1' is not defined in message {%2}.").arg(frame.name, clipForLog(wrapped())));
        out.append(QLatin1Char('<') + frame.name);
        for (const auto &[name, value] : std::as_const(attributes)) {
            const QChar quote = value.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
            out.append(QLatin1Char(' ') + name + QLatin1Char('=') + quote + value + quote);
        }
        out.append(QLatin1Char('>'));
        frame.textStart = out.size();
        stack.append(std::move(frame));
        return;
    }

    frame.def = &*def;
    // The enclosing formatted element, or the top element.
    const LyuitTagDef *enclosingDef = frameDef(stack.at(enclosingIndex), setup, generation);
    const Lyuit::TagClass enclosingClass = enclosingDef ? enclosingDef->tagClass : Lyuit::PhraseClass;
    if (def->tagClass != Lyuit::PhraseClass && enclosingClass != Lyuit::StructuringClass) {
        frame.handling = FrameHandling::ContentOnly;
        logWarning(QStringLiteral("Structuring tag ('%1') cannot be subtag of phrase tag ('%2') in message {%3}.")
                       .arg(frame.name, enclosingName, clipForLog(wrapped())));
    }

    for (const auto &[name, value] : std::as_const(attributes)) {
        if (def->acceptedAttributes.contains(name)) {
            frame.attributes.insert(name, value);
        } else {
            logWarning(QStringLiteral("Attribute '%1' not defined for tag '%2' in message {%3}.")
                           .arg(name, frame.name, clipForLog(wrapped())));
        }
    }

    frame.textStart = out.size();
    frame.enclosingFormatted = enclosingIndex;
    frame.nearestFormatted = frame.handling == FrameHandling::Format ? stack.size() : enclosingIndex;
    stack.append(std::move(frame));
}

// Closes the innermost element; its parent is still on the stack.
void closeElement(QList<ElementFrame> &stack, QString &out, Lyuit::VisualFormat format,
                  const LyuitSetupPrivate &setup, const QStringList &languages, LyuitResolvedTexts *resolved,
                  quint64 generation)
{
    const ElementFrame element = stack.takeLast();
    switch (element.handling) {
    case FrameHandling::KeepLiteral:
        out.append(QLatin1String("</") + element.name + QLatin1Char('>'));
        return;
    case FrameHandling::ContentOnly:
        return;
    case FrameHandling::Format:
        break;
    }

    // Only elements with a definition are formatted (see openElement()).
    const LyuitTagDef &def = *frameDef(element, setup, generation);
    const QString text = out.mid(element.textStart);
    out.truncate(element.textStart);
    const QString key = attributeKey(element.attributes.keys());
    const Lyuit::TagFormatFunction formatter = def.formattersByKey.value(key).value(format);
    // The built-in formatting functions do not look at the tag path.
    const bool needsPath = formatter && formatter != &formatShortcut && formatter != &formatGuiPath
        && formatter != &formatFilename;
    const QString output =
        def.apply(languages, element.attributes, text, needsPath ? tagPath(stack, element) : QStringList(), format,
                  resolved);

    // The parent's text so far is what precedes the element.
    const QStringView preceding = QStringView(out).mid(stack.last().textStart);
    if (!preceding.isEmpty() && def.newlinesBefore > 0) {
        const qsizetype present = countTrailingNewlines(preceding) + countLeadingNewlines(output);
        if (present < def.newlinesBefore)
            out.append(QString(def.newlinesBefore - present, QLatin1Char('\n')));
    }
    out.append(output);
}

// Rendered text goes back into references for the five XML specials; the final step
// resolves them again for the formats that are not rich text.
void appendEscapedCharacters(QString &out, QStringView text)
{
    const QHash<QString, QString> &entityNames = LyuitSharedData::instance().entityNames;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'<' && c != u'>' && c != u'&' && c != u'\'' && c != u'"')
            continue;
        out.append(text.mid(from, i - from));
        out.append(QLatin1Char('&') + entityNames.value(QString(QChar(c))) + QLatin1Char(';'));
        from = i + 1;
    }
    out.append(text.mid(from));
}

/*
    The forgiving renderer used after a markup error. It finds the elements a regular
    expression with inverted greediness and without dot-matches-newline would find:
    elements with content "(<\s*(\w+)\b([^>]*)>)(.*)(<\s*\/\s*\2\s*>)", left to right,
    each closed by the nearest end tag of its name on the same line, then empty
    elements "<\s*(\w+)\b([^>]*)\/\s*>". A backtracking engine needs quadratic time (or
    gives up) on long lines with many unclosed tags, so the same matches are found with
    an index of the end tags, and nested contents are handled on an explicit stack.

    As on the XML path, everything is written into one buffer. An unknown element is
    written back around its content, and the search for empty elements is left to the
    nearest enclosing known element (or the end): no empty element can start inside
    the content of an unknown element and end outside it, because its end tag has no
    "/" before its ">", nor start before it and end inside, because its opening tag
    ends in ">". One search over the known element's text therefore finds what a
    search on every level would, without scanning the same text once per level.
*/
class FallbackRenderer
{
public:
    FallbackRenderer(const QString &text, Lyuit::VisualFormat format, const LyuitSetupPrivate &setup,
                     const QStringList &languages, LyuitResolvedTexts *resolved)
        : m_text(text)
        , m_format(format)
        , m_setup(setup)
        , m_languages(languages)
        , m_resolved(resolved)
    {
        indexEndTags();
    }

    QString run()
    {
        struct Level {
            qsizetype pos;
            qsizetype end;
            qsizetype outStart;
            Element element;           // the element whose content this level renders
            const LyuitTagDef *def;    // its definition; null for an unknown tag
        };
        QString out;
        QList<Level> stack;
        stack.append(Level{0, m_text.size(), 0, Element(), nullptr});
        for (;;) {
            Level &level = stack.last();
            Element element;
            if (findElement(level.pos, level.end, element)) {
                out.append(m_text.mid(level.pos, element.openStart - level.pos));
                level.pos = element.closeEnd;
                const QString name =
                    m_text.mid(element.nameStart, element.nameEnd - element.nameStart).toString().toLower();
                const auto def = m_setup.tagDefs.constFind(name);
                const LyuitTagDef *known = def != m_setup.tagDefs.constEnd() ? &*def : nullptr;
                if (!known)
                    out.append(m_text.mid(element.openStart, element.contentStart - element.openStart));
                stack.append(Level{element.contentStart, element.closeStart, out.size(), element, known});
                continue;
            }
            out.append(m_text.mid(level.pos, level.end - level.pos));
            if (stack.size() == 1)
                return renderEmptyElements(out);

            const Level done = stack.takeLast();
            if (done.def) {
                const QString content = renderEmptyElements(QStringView(out).mid(done.outStart));
                out.truncate(done.outStart);
                out.append(done.def->apply(m_languages, {}, content, {}, m_format, m_resolved));
            } else {
                out.append(m_text.mid(done.element.closeStart, done.element.closeEnd - done.element.closeStart));
            }
        }
    }

private:
    struct Element {
        qsizetype openStart = 0;
        qsizetype nameStart = 0;
        qsizetype nameEnd = 0;
        qsizetype contentStart = 0;
        qsizetype closeStart = 0;
        qsizetype closeEnd = 0;
    };
    struct EndTag {
        qsizetype start;
        qsizetype end;
    };

    // The first occurrence of a character at or after a position, remembered: the
    // scan asks with positions that only grow, so each character is looked at once.
    struct NextChar {
        char16_t c;
        qsizetype from = -1;
        qsizetype found = -1;
    };
    qsizetype next(NextChar &cache, qsizetype from) const
    {
        if (cache.from < 0 || from < cache.from || (cache.found >= 0 && from > cache.found)) {
            cache.found = m_text.indexOf(QChar(cache.c), from);
            cache.from = from;
        }
        return cache.found;
    }

    // Every "<\s*/\s*(\w+)\s*>", by name as written, in text order.
    void indexEndTags()
    {
        const qsizetype size = m_text.size();
        for (qsizetype i = m_text.indexOf(u'<'); i >= 0; i = m_text.indexOf(u'<', i + 1)) {
            qsizetype j = i + 1;
            while (j < size && isSpaceChar(m_text[j].unicode()))
                ++j;
            if (j >= size || m_text[j] != u'/')
                continue;
            ++j;
            while (j < size && isSpaceChar(m_text[j].unicode()))
                ++j;
            const qsizetype nameStart = j;
            while (j < size && isWordChar(m_text[j].unicode()))
                ++j;
            if (j == nameStart)
                continue;
            const qsizetype nameEnd = j;
            while (j < size && isSpaceChar(m_text[j].unicode()))
                ++j;
            if (j < size && m_text[j] == u'>')
                m_endTags[m_text.mid(nameStart, nameEnd - nameStart)].append(EndTag{i, j + 1});
        }
    }

    // The leftmost element with content inside [from, end).
    bool findElement(qsizetype from, qsizetype end, Element &element)
    {
        for (qsizetype i = m_text.indexOf(u'<', from); i >= 0 && i < end; i = m_text.indexOf(u'<', i + 1)) {
            qsizetype j = i + 1;
            while (j < end && isSpaceChar(m_text[j].unicode()))
                ++j;
            const qsizetype nameStart = j;
            while (j < end && isWordChar(m_text[j].unicode()))
                ++j;
            if (j == nameStart)
                continue;
            const qsizetype gt = next(m_nextGt, j);
            if (gt < 0 || gt >= end)
                return false; // no later opening tag can be closed inside the range either
            const qsizetype contentStart = gt + 1;

            const auto endTags = m_endTags.constFind(m_text.mid(nameStart, j - nameStart));
            if (endTags == m_endTags.constEnd())
                continue;
            const auto close = std::lower_bound(endTags->cbegin(), endTags->cend(), contentStart,
                                                [](const EndTag &tag, qsizetype pos) { return tag.start < pos; });
            if (close == endTags->cend() || close->end > end)
                continue;
            const qsizetype newline = next(m_nextNewline, contentStart);
            if (newline >= 0 && newline < close->start)
                continue;
            element = Element{i, nameStart, j, contentStart, close->start, close->end};
            return true;
        }
        return false;
    }

    QString renderEmptyElements(QStringView text) const
    {
        const qsizetype size = text.size();
        QString result;
        qsizetype from = 0;
        qsizetype gt = -1;
        for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
            qsizetype j = i + 1;
            while (j < size && isSpaceChar(text[j].unicode()))
                ++j;
            const qsizetype nameStart = j;
            while (j < size && isWordChar(text[j].unicode()))
                ++j;
            if (j == nameStart)
                continue;
            if (gt < j)
                gt = text.indexOf(u'>', j);
            if (gt < 0)
                break;
            qsizetype slash = gt - 1;
            while (slash >= j && isSpaceChar(text[slash].unicode()))
                --slash;
            if (slash < j || text[slash] != u'/')
                continue;

            result.append(text.mid(from, i - from));
            const QString name = text.mid(nameStart, j - nameStart).toString().toLower();
            const auto def = m_setup.tagDefs.constFind(name);
            if (def != m_setup.tagDefs.constEnd())
                result.append(def->apply(m_languages, {}, QString(), {}, m_format, m_resolved));
            else
                result.append(text.mid(i, gt + 1 - i));
            from = gt + 1;
            i = gt;
        }
        result.append(text.mid(from));
        return result;
    }

    const QStringView m_text;
    const Lyuit::VisualFormat m_format;
    const LyuitSetupPrivate &m_setup;
    const QStringList &m_languages;
    LyuitResolvedTexts *const m_resolved;
    QHash<QStringView, QList<EndTag>> m_endTags;
    NextChar m_nextGt{u'>'};
    NextChar m_nextNewline{u'\n'};
};
}

/*
    The structure of a translation, read once. The arguments of a markup-aware message
    are escaped before substitution, so they cannot change the elements of the text:
    the translation is read with each placeholder replaced by a private-use character
    standing for its argument, and the reader's tokens are kept with those characters
    as pieces of their own. A rendering then runs the same element logic over the kept
    tokens, with the arguments filled in where the reader would have handed them over.
*/
struct LyuitRenderer::Structure {
    struct Piece {
        QString text;            // literal text; in character data already escaped again
        qsizetype argument = -1; // or the index of the argument that stands here
    };
    enum class Kind { Start, End, Characters };
    struct Token {
        Kind kind = Kind::Characters;
        QString name;
        QList<std::pair<QString, QList<Piece>>> attributes;
        QList<Piece> pieces;
    };
    // False when the translation must be read with its arguments every time: it does
    // not parse, or a placeholder sits where an argument could change what the reader
    // sees (in a name, a comment, a CDATA section, next to "&", "]" or a carriage
    // return).
    bool usable = false;
    QList<Token> tokens;

    // The rendering as pieces, per setup and format, built from these tokens when no
    // element needs more than resolved texts (see LyuitRenderer::compiled()).
    struct Compiled {
        const LyuitSetupPrivate *setup = nullptr;
        Lyuit::VisualFormat format = Lyuit::FormatUndefined;
        quint64 epoch = 0;
        bool usable = false;
        LyuitPieces pieces;
    };
    mutable QList<Compiled> compiled;
};

namespace
{
using Structure = LyuitRenderer::Structure;

constexpr char16_t firstSentinel = 0xE000;
constexpr qsizetype maxSentinels = 0x1000;

inline bool isSentinel(char16_t c, qsizetype count)
{
    return c >= firstSentinel && qsizetype(c - firstSentinel) < count;
}

// Both are read and written under the translation lock, except that the generation
// is also bumped by addDomainLocaleDir(), which holds only the catalog lock.
bool cachesEnabled = true;
std::atomic<quint64> stateGeneration{1};

/*
    An argument the reader would hand back as it is (bar the five references that
    escapeMarkup() writes) wherever the structure puts it, without an error and without
    joining the text around it: no markup-special character other than those
    references, no carriage return, no character XML forbids, and no "]" at the end
    (which could make "]]>" with a following ">").
*/
bool isPlainArgument(const QString &argument)
{
    static const QLatin1String references[] = {QLatin1String("amp;"), QLatin1String("lt;"), QLatin1String("gt;"),
                                               QLatin1String("apos;"), QLatin1String("quot;")};
    const QStringView view(argument);
    const qsizetype size = view.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = view[i].unicode();
        switch (c) {
        case u'&': {
            const QStringView rest = view.mid(i + 1);
            bool known = false;
            for (const QLatin1String &reference : references) {
                if (rest.startsWith(reference)) {
                    i += reference.size();
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
            continue;
        }
        case u'<':
        case u'>':
        case u'"':
        case u'\'':
        case u'\r':
        case 0xFFFE:
        case 0xFFFF:
            return false;
        default:
            break;
        }
        if (c < 0x20 && c != u'\t' && c != u'\n')
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= size || !QChar::isLowSurrogate(view[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return size == 0 || view[size - 1] != u']';
}

// What the reader gives for a plain argument inside an attribute value: the
// references resolved, tabs and line feeds normalised to spaces.
QString attributeText(const QString &argument)
{
    if (!argument.contains(QLatin1Char('&')) && !argument.contains(QLatin1Char('\t'))
        && !argument.contains(QLatin1Char('\n')))
        return argument;
    const QHash<QString, QString> &entityTexts = LyuitSharedData::instance().entityTexts;
    QString result;
    result.reserve(argument.size());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument.at(i);
        if (c == u'&') {
            const qsizetype semicolon = argument.indexOf(QLatin1Char(';'), i);
            result.append(entityTexts.value(argument.mid(i + 1, semicolon - i - 1)));
            i = semicolon;
        } else if (c == u'\t' || c == u'\n') {
            result.append(QLatin1Char(' '));
        } else {
            result.append(c);
        }
    }
    return result;
}

// Splits reader text at the private-use characters standing for arguments; literal
// text in character data is escaped again as the renderer writes it.
void appendPieces(QList<Structure::Piece> &pieces, QStringView text, qsizetype count, bool characterData,
                  qsizetype &seen)
{
    const auto appendLiteral = [&](QStringView literal) {
        if (literal.isEmpty())
            return;
        if (pieces.isEmpty() || pieces.last().argument >= 0)
            pieces.append(Structure::Piece());
        if (characterData)
            appendEscapedCharacters(pieces.last().text, literal);
        else
            pieces.last().text.append(literal);
    };
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isSentinel(c, count))
            continue;
        appendLiteral(text.mid(from, i - from));
        pieces.append(Structure::Piece{QString(), qsizetype(c - firstSentinel)});
        ++seen;
        from = i + 1;
    }
    appendLiteral(text.mid(from));
}

std::shared_ptr<const Structure> readStructure(const LyuitTemplate &source)
{
    auto structure = std::make_shared<Structure>();
    const qsizetype count = source.arguments.size();
    if (count > maxSentinels)
        return structure;
    for (const QChar c : source.text) {
        if (isSentinel(c.unicode(), count))
            return structure;
    }
    // A character reference could stand for one of the private-use characters.
    if (source.text.contains(QLatin1String("&#")))
        return structure;

    QStringList sentinels;
    sentinels.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        sentinels.append(QString(QChar(char16_t(firstSentinel + i))));
    const QString marked = substitutePlaceholders(source.text, sentinels, source.placeholder);

    qsizetype expected = 0;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i].unicode();
        if (isSentinel(c, count)) {
            ++expected;
            // An argument (or an empty one) after "\r" or "]" could join a line break
            // or make "]]>".
            if (i > 0 && (marked[i - 1] == u'\r' || marked[i - 1] == u']'))
                return structure;
        } else if (c == u'&') {
            // An argument inside what could be a reference decides whether it is one.
            qsizetype j = i + 1;
            while (j < marked.size() && (isWordChar(marked[j].unicode()) || marked[j] == u'#'))
                ++j;
            if (j < marked.size() && isSentinel(marked[j].unicode(), count))
                return structure;
        }
    }

    QXmlStreamReader reader(WrappedText::wrap(marked));
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);
    qsizetype seen = 0;
    QList<Structure::Token> &tokens = structure->tokens;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Structure::Token token;
            token.kind = Structure::Kind::Start;
            token.name = reader.qualifiedName().toString().toLower();
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                QList<Structure::Piece> pieces;
                appendPieces(pieces, attribute.value(), count, false, seen);
                token.attributes.append({attribute.qualifiedName().toString().toLower(), std::move(pieces)});
            }
            tokens.append(std::move(token));
            break;
        }
        case QXmlStreamReader::EndElement: {
            Structure::Token token;
            token.kind = Structure::Kind::End;
            tokens.append(std::move(token));
            break;
        }
        case QXmlStreamReader::Characters: {
            const QStringView text = reader.text();
            if (reader.isCDATA()) {
                for (const QChar c : text) {
                    if (isSentinel(c.unicode(), count))
                        return structure;
                }
            }
            if (tokens.isEmpty() || tokens.last().kind != Structure::Kind::Characters)
                tokens.append(Structure::Token());
            appendPieces(tokens.last().pieces, text, count, true, seen);
            break;
        }
        default:
            break;
        }
    }
    // Placeholders anywhere but in character data and attribute values (names,
    // comments, processing instructions) are not seen here.
    if (reader.hasError() || seen != expected)
        return structure;
    structure->usable = true;
    return structure;
}
}

quint64 lyuitStateGeneration()
{
    return stateGeneration.load(std::memory_order_relaxed);
}

void invalidateLyuitState()
{
    stateGeneration.fetch_add(1, std::memory_order_relaxed);
}

void setLyuitCachesEnabled(bool enabled)
{
    QMutexLocker locker(&TranslationState::instance()->lock);
    cachesEnabled = enabled;
}

bool lyuitCachesEnabled()
{
    return cachesEnabled;
}

LyuitResolvedTexts::Entry *LyuitResolvedTexts::entry(const LyLocalizedString &message)
{
    const void *key = &LyLocalizedStringPrivate::data(message);
    auto found = entries.find(key);
    if (found == entries.end()) {
        Entry resolved;
        resolved.resolved = resolvePlainTranslation(message, QStringList(), resolved.text);
        found = entries.insert(key, std::move(resolved));
    }
    return &*found;
}

const QString *LyuitResolvedTexts::resolve(const LyLocalizedString &message)
{
    Entry *found = entry(message);
    return found->resolved ? &found->text : nullptr;
}

const LyuitPieces *LyuitResolvedTexts::knownPieces(const LyLocalizedString &pattern, qsizetype count) const
{
    const auto found = entries.constFind(&LyLocalizedStringPrivate::data(pattern));
    if (found == entries.constEnd() || !found->resolved || found->pieceArguments != count)
        return nullptr;
    return &found->pieces;
}

bool LyuitResolvedTexts::fill(const LyLocalizedString &pattern, const QString *arguments, qsizetype count,
                              QString &result)
{
    Entry *found = entry(pattern);
    if (!found->resolved)
        return false;
    const QChar placeholder = TranslationState::instance()->placeholderChar;
    if (found->pieceArguments != count && found->pieceArguments != -2) {
        // Split once where the substitution puts the arguments, by substituting
        // private-use characters that stand for them.
        found->pieces.clear();
        found->pieceArguments = -2;
        if (count <= maxSentinels
            && std::none_of(found->text.cbegin(), found->text.cend(),
                            [count](QChar c) { return isSentinel(c.unicode(), count); })) {
            QStringList sentinels;
            for (qsizetype i = 0; i < count; ++i)
                sentinels.append(QString(QChar(char16_t(firstSentinel + i))));
            const QString marked = substitutePlaceholders(found->text, sentinels, placeholder);
            qsizetype from = 0;
            for (qsizetype i = 0; i < marked.size(); ++i) {
                const char16_t c = marked[i].unicode();
                if (!isSentinel(c, count))
                    continue;
                if (i > from)
                    found->pieces.append({marked.mid(from, i - from), -1});
                found->pieces.append({QString(), qsizetype(c - firstSentinel)});
                from = i + 1;
            }
            if (from < marked.size())
                found->pieces.append({marked.mid(from), -1});
            found->pieceArguments = count;
        }
    }
    if (found->pieceArguments == -2) {
        result = substitutePlaceholders(found->text, QStringList(arguments, arguments + count), placeholder);
        return true;
    }
    const QList<std::pair<QString, qsizetype>> &pieces = found->pieces;
    if (pieces.size() == 1) {
        // The pattern is one argument or one text: nothing to put together.
        result = pieces.front().second < 0 ? pieces.front().first : arguments[pieces.front().second];
        return true;
    }
    qsizetype size = 0;
    for (const auto &[text, argument] : pieces)
        size += argument < 0 ? text.size() : arguments[argument].size();
    result.clear();
    result.reserve(size);
    for (const auto &[text, argument] : pieces)
        result.append(argument < 0 ? text : arguments[argument]);
    return true;
}

LyuitRenderer::LyuitRenderer(const QString &language)
    : language(language)
{
}

LyuitRenderer::~LyuitRenderer() = default;

QString LyuitRenderer::render(const QByteArray &domain, const QString &context, const QString &text,
                              Lyuit::VisualFormat format, const LyuitTemplate *source) const
{
    const LyuitSetup &setup = LyuitSetupPrivate::forDomain(domain);
    const LyuitSetupPrivate &setupData = LyuitSetupPrivate::get(setup);
    if (format == Lyuit::FormatUndefined)
        format = resolveMarkerFormat(context, setup);

    if (!text.contains(QLatin1Char('<')))
        return finishText(text, format);

    if (source && cachesEnabled
        && std::all_of(source->arguments.cbegin(), source->arguments.cend(), isPlainArgument)) {
        const std::shared_ptr<const Structure> structure = structureFor(*source);
        if (structure && structure->usable) {
            const LyuitResolvedTexts *resolved = resolvedTexts();
            if (const LyuitPieces *pieces = resolved ? compiled(*structure, setupData, format, *resolved, false)
                                                     : nullptr) {
                qsizetype size = 0;
                for (const auto &[literal, argument] : *pieces)
                    size += argument < 0 ? literal.size() : source->arguments.at(argument).size();
                QString out;
                out.reserve(size);
                for (const auto &[literal, argument] : *pieces)
                    out.append(argument < 0 ? literal : source->arguments.at(argument));
                // As after reading the text: an empty rendering goes to the fallback.
                QString finished = finishText(out, format);
                if (!finished.isEmpty())
                    return finished;
                return fallbackRender(text, format, setupData);
            }
            const QString rendered = replay(*structure, *source, text, format, setupData);
            // The rendering has resolved what the elements need: the next one can be
            // filled in directly, if nothing in it warns.
            if (const LyuitResolvedTexts *resolved = resolvedTexts())
                compiled(*structure, setupData, format, *resolved, true);
            if (!rendered.isEmpty())
                return rendered;
            return fallbackRender(text, format, setupData);
        }
    }

    const QString rendered = renderTree(text, format, setupData);
    if (!rendered.isEmpty())
        return rendered;
    return fallbackRender(text, format, setupData);
}

QString LyuitRenderer::renderTree(const QString &text, Lyuit::VisualFormat format,
                                  const LyuitSetupPrivate &setup) const
{
    const QString top = QLatin1String(LyuitNames::internalTopTag);
    const QString wrapped = WrappedText::wrap(text);
    const WrappedText wrappedText = WrappedText::ready(wrapped);

    std::unique_ptr<QXmlStreamReader> ownReader;
    QXmlStreamReader *readerInUse;
    if (readerBusy) {
        ownReader = std::make_unique<QXmlStreamReader>();
        readerInUse = ownReader.get();
    } else {
        if (!this->reader)
            this->reader = std::make_unique<QXmlStreamReader>();
        readerInUse = this->reader.get();
        readerBusy = true;
    }
    // Frees the shared reader on every way out.
    const auto release = qScopeGuard([this, readerInUse] {
        if (readerInUse == this->reader.get())
            readerBusy = false;
    });
    QXmlStreamReader &reader = *readerInUse;
    reader.clear();
    reader.addData(wrapped);
    // Prefixed names are kept as written instead of being checked against namespaces.
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);

    // An explicit stack: nesting depth is bounded by memory, not by the call stack.
    const quint64 generation = lyuitStateGeneration();
    QList<ElementFrame> stack;
    QString out;
    out.reserve(text.size());
    QString lastTag;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            lastTag = reader.qualifiedName().toString();
            if (stack.isEmpty()) {
                stack.append(topFrame(top, setup));
            } else {
                openElement(reader.qualifiedName().toString().toLower(), readerAttributes(reader), stack, out,
                            wrappedText, setup, generation);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (stack.size() == 1)
                return finishText(out, format);
            closeElement(stack, out, format, setup, languages, resolvedTexts(), generation);
            break;
        case QXmlStreamReader::Characters:
            appendEscapedCharacters(out, reader.text());
            break;
        default:
            break;
        }
    }

    if (reader.hasError()) {
        logWarning(QStringLiteral("Markup error in message {%1}: %2. Last tag parsed: %3. Complete message "
                                  "follows:\n%4")
                       .arg(clipForLog(wrapped), reader.errorString(), lastTag, wrapped));
    }
    return QString();
}

std::shared_ptr<const LyuitRenderer::Structure> LyuitRenderer::structureFor(const LyuitTemplate &source) const
{
    // Conversions of one message in a row are common: the last structure is checked
    // first, without hashing the text.
    if (lastStructure && lastKey.argumentCount == source.arguments.size() && lastKey.text == source.text)
        return lastStructure;
    StructureKey key{source.text, source.arguments.size()};
    auto found = structures.find(key);
    if (found == structures.end()) {
        // Many translations are converted once only (a window built once): the first
        // conversion only notes the translation and renders it as before, and the
        // structure is read on the second, so a text seen once costs no second reading.
        structures.insert(std::move(key), nullptr);
        return nullptr;
    }
    if (!*found)
        *found = readStructure(source);
    lastKey = std::move(key);
    lastStructure = *found;
    return lastStructure;
}

LyuitResolvedTexts *LyuitRenderer::resolvedTexts() const
{
    if (!cachesEnabled)
        return nullptr;
    const TranslationState &state = *TranslationState::instance();
    if (state.scriptingEngine)
        return nullptr;
    const quint64 generation = lyuitStateGeneration();
    if (resolved.generation != generation || resolved.languages != state.languages) {
        resolved.entries.clear();
        resolved.formatted.clear();
        ++resolved.epoch;
        resolved.generation = generation;
        resolved.languages = state.languages;
    }
    return &resolved;
}

QString LyuitRenderer::replay(const Structure &structure, const LyuitTemplate &source, const QString &text,
                              Lyuit::VisualFormat format, const LyuitSetupPrivate &setup) const
{
    const WrappedText wrappedText(text);
    LyuitResolvedTexts *const resolvedTexts = this->resolvedTexts();
    const quint64 generation = lyuitStateGeneration();
    QList<ElementFrame> stack;
    stack.reserve(8);
    QString out;
    // Patterns add to the text; room for that saves growing the buffer on the way.
    out.reserve(text.size() + text.size() / 2 + 32);
    for (const Structure::Token &token : structure.tokens) {
        switch (token.kind) {
        case Structure::Kind::Start:
            if (stack.isEmpty()) {
                stack.append(topFrame(token.name, setup));
            } else {
                AttributeList attributes;
                attributes.reserve(token.attributes.size());
                for (const auto &[name, pieces] : token.attributes) {
                    QString value;
                    for (const Structure::Piece &piece : pieces)
                        value += piece.argument < 0 ? piece.text : attributeText(source.arguments.at(piece.argument));
                    attributes.append({name, std::move(value)});
                }
                openElement(token.name, attributes, stack, out, wrappedText, setup, generation);
            }
            break;
        case Structure::Kind::End:
            if (stack.size() == 1)
                return finishText(out, format);
            closeElement(stack, out, format, setup, languages, resolvedTexts, generation);
            break;
        case Structure::Kind::Characters:
            // A plain argument is already written the way the renderer writes text.
            for (const Structure::Piece &piece : token.pieces)
                out.append(piece.argument < 0 ? piece.text : source.arguments.at(piece.argument));
            break;
        }
    }
    return QString();
}

const LyuitPieces *LyuitRenderer::compiled(const Structure &structure, const LyuitSetupPrivate &setup,
                                           Lyuit::VisualFormat format, const LyuitResolvedTexts &resolved,
                                           bool build) const
{
    Structure::Compiled *entry = nullptr;
    for (Structure::Compiled &candidate : structure.compiled) {
        if (candidate.setup == &setup && candidate.format == format) {
            entry = &candidate;
            break;
        }
    }
    if (entry && entry->epoch == resolved.epoch)
        return entry->usable ? &entry->pieces : nullptr;
    if (!build)
        return nullptr;
    if (!entry) {
        structure.compiled.append(Structure::Compiled{&setup, format, 0, false, {}});
        entry = &structure.compiled.last();
    }
    entry->epoch = resolved.epoch;
    entry->usable = false;
    entry->pieces.clear();

    // The element logic of openElement() and closeElement() over pieces, giving up
    // wherever it would warn or the text of an argument would decide something.
    struct Frame {
        const LyuitTagDef *def = nullptr;
        QHash<QString, QString> attributes;
        qsizetype start = 0;
    };
    QList<Frame> stack;
    LyuitPieces out;
    // Literal text is joined to the piece before it only inside the same element.
    const auto appendPiece = [&out, &stack](const QString &literal, qsizetype argument) {
        if (argument < 0 && out.size() > stack.last().start && out.last().second < 0)
            out.last().first += literal;
        else if (argument >= 0 || !literal.isEmpty())
            out.append({literal, argument});
    };
    for (const Structure::Token &token : structure.tokens) {
        switch (token.kind) {
        case Structure::Kind::Start: {
            const auto def = setup.tagDefs.constFind(token.name);
            if (stack.isEmpty()) {
                stack.append(Frame{def == setup.tagDefs.constEnd() ? nullptr : &*def, {}, 0});
                break;
            }
            if (def == setup.tagDefs.constEnd())
                return nullptr;
            // Every frame below the top is a formatted element: the enclosing one is last.
            const LyuitTagDef *enclosing = stack.last().def;
            const Lyuit::TagClass enclosingClass = enclosing ? enclosing->tagClass : Lyuit::PhraseClass;
            if (def->tagClass != Lyuit::PhraseClass && enclosingClass != Lyuit::StructuringClass)
                return nullptr;
            Frame frame{&*def, {}, out.size()};
            for (const auto &[name, pieces] : token.attributes) {
                if (!def->acceptedAttributes.contains(name))
                    return nullptr;
                QString value;
                for (const Structure::Piece &piece : pieces) {
                    if (piece.argument >= 0)
                        return nullptr;
                    value += piece.text;
                }
                frame.attributes.insert(name, value);
            }
            stack.append(std::move(frame));
            break;
        }
        case Structure::Kind::End: {
            if (stack.size() == 1) {
                entry->pieces = std::move(out);
                entry->usable = true;
                return &entry->pieces;
            }
            const Frame element = stack.takeLast();
            const LyuitPieces content = out.mid(element.start);
            out.resize(element.start);
            LyuitPieces output;
            if (!element.def->applyToPieces(element.attributes, content, format, resolved, output))
                return nullptr;
            // The newlines before the element, where what precedes it is not empty:
            // counted only over literal text.
            const qsizetype parentStart = stack.last().start;
            if (out.size() > parentStart && element.def->newlinesBefore > 0) {
                qsizetype present = 0;
                for (qsizetype i = out.size() - 1; i >= parentStart; --i) {
                    if (out.at(i).second >= 0)
                        return nullptr;
                    const qsizetype trailing = countTrailingNewlines(out.at(i).first);
                    present += trailing;
                    if (trailing < out.at(i).first.size())
                        break;
                }
                for (const auto &[literal, argument] : std::as_const(output)) {
                    if (argument >= 0)
                        return nullptr;
                    const qsizetype leading = countLeadingNewlines(literal);
                    present += leading;
                    if (leading < literal.size())
                        break;
                }
                if (present < element.def->newlinesBefore)
                    appendPiece(QString(element.def->newlinesBefore - present, QLatin1Char('\n')), -1);
            }
            for (const auto &[literal, argument] : std::as_const(output))
                appendPiece(literal, argument);
            break;
        }
        case Structure::Kind::Characters:
            for (const Structure::Piece &piece : token.pieces)
                appendPiece(piece.text, piece.argument);
            break;
        }
    }
    return nullptr;
}

QString LyuitRenderer::fallbackRender(const QString &text, Lyuit::VisualFormat format,
                                      const LyuitSetupPrivate &setup) const
{
    QString result = FallbackRenderer(text, format, setup, languages, resolvedTexts()).run();
    if (format == Lyuit::FormatRich)
        return QLatin1String("<html>") + result + QLatin1String("</html>");
    return result;
}

QString escapeMarkup(const QString &text)
{
    // Most arguments have nothing to escape and are handed back shared.
    const auto special = [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'\'' || c == u'"';
    };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '\'': result += QLatin1String("&apos;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        default: result += c;
        }
    }
    return result;
}

LyuitOutline outlineMarkup(const QString &text)
{
    const QString top = QLatin1String(LyuitNames::internalTopTag);
    const QString wrapped = QLatin1Char('<') + top + QLatin1Char('>') + protectAmpersands(text) + QLatin1String("</")
        + top + QLatin1Char('>');
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);
    LyuitOutline outline;
    bool inTop = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!inTop) {
            inTop = true;
            continue;
        }
        LyuitOutline::Element element;
        element.name = reader.qualifiedName().toString().toLower();
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute &attribute : attributes)
            element.attributes.append(attribute.qualifiedName().toString().toLower());
        outline.elements.append(std::move(element));
    }
    if (reader.hasError())
        outline.error = reader.errorString();
    return outline;
}
