#include "lyuitrenderer_p.h"

#include "lyi18n_global_p.h"
#include "lyuitmarkers_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include <QScopeGuard>
#include <QXmlStreamReader>

#include <algorithm>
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
    if (format == Lyuit::FormatRich)
        return QLatin1String("<html>") + text + QLatin1String("</html>");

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
};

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

// Pushes the element the reader is on; an unknown tag is written back at once.
void openElement(const QXmlStreamReader &reader, QList<ElementFrame> &stack, QString &out, const QString &wrapped,
                 const LyuitSetupPrivate &setup)
{
    const qsizetype enclosingIndex = stack.last().nearestFormatted;
    const QString &enclosingName = stack.at(enclosingIndex).name;
    ElementFrame frame;
    frame.name = reader.qualifiedName().toString().toLower();

    const QXmlStreamAttributes readerAttributes = reader.attributes();
    QList<std::pair<QString, QString>> attributes;
    attributes.reserve(readerAttributes.size());
    for (const QXmlStreamAttribute &attribute : readerAttributes)
        attributes.append({attribute.qualifiedName().toString().toLower(), attribute.value().toString()});

    const auto def = setup.tagDefs.constFind(frame.name);
    if (def == setup.tagDefs.constEnd()) {
        frame.handling = FrameHandling::KeepLiteral;
        frame.nearestFormatted = enclosingIndex;
        logWarning(QStringLiteral("Tag '%1' is not defined in message {%2}.").arg(frame.name, clipForLog(wrapped)));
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

    const auto enclosingDef = setup.tagDefs.constFind(enclosingName);
    const Lyuit::TagClass enclosingClass =
        enclosingDef == setup.tagDefs.constEnd() ? Lyuit::PhraseClass : enclosingDef->tagClass;
    if (def->tagClass != Lyuit::PhraseClass && enclosingClass != Lyuit::StructuringClass) {
        frame.handling = FrameHandling::ContentOnly;
        logWarning(QStringLiteral("Structuring tag ('%1') cannot be subtag of phrase tag ('%2') in message {%3}.")
                       .arg(frame.name, enclosingName, clipForLog(wrapped)));
    }

    for (const auto &[name, value] : std::as_const(attributes)) {
        if (def->acceptedAttributes.contains(name)) {
            frame.attributes.insert(name, value);
        } else {
            logWarning(QStringLiteral("Attribute '%1' not defined for tag '%2' in message {%3}.")
                           .arg(name, frame.name, clipForLog(wrapped)));
        }
    }

    frame.textStart = out.size();
    frame.enclosingFormatted = enclosingIndex;
    frame.nearestFormatted = frame.handling == FrameHandling::Format ? stack.size() : enclosingIndex;
    stack.append(std::move(frame));
}

// Closes the innermost element; its parent is still on the stack.
void closeElement(QList<ElementFrame> &stack, QString &out, Lyuit::VisualFormat format,
                  const LyuitSetupPrivate &setup, const QStringList &languages)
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
    const LyuitTagDef &def = *setup.tagDefs.constFind(element.name);
    const QString text = out.mid(element.textStart);
    out.truncate(element.textStart);
    const QString key = attributeKey(element.attributes.keys());
    const bool formatter = def.formattersByKey.value(key).value(format) != nullptr;
    const QString output =
        def.apply(languages, element.attributes, text, formatter ? tagPath(stack, element) : QStringList(), format);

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
                     const QStringList &languages)
        : m_text(text)
        , m_format(format)
        , m_setup(setup)
        , m_languages(languages)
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
                out.append(done.def->apply(m_languages, {}, content, {}, m_format));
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
                result.append(def->apply(m_languages, {}, QString(), {}, m_format));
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
    QHash<QStringView, QList<EndTag>> m_endTags;
    NextChar m_nextGt{u'>'};
    NextChar m_nextNewline{u'\n'};
};
}

LyuitRenderer::LyuitRenderer(const QString &language)
    : language(language)
{
}

LyuitRenderer::~LyuitRenderer() = default;

QString LyuitRenderer::render(const QByteArray &domain, const QString &context, const QString &text,
                              Lyuit::VisualFormat format) const
{
    const LyuitSetup &setup = LyuitSetupPrivate::forDomain(domain);
    const LyuitSetupPrivate &setupData = LyuitSetupPrivate::get(setup);
    if (format == Lyuit::FormatUndefined)
        format = resolveMarkerFormat(context, setup);

    if (!text.contains(QLatin1Char('<')))
        return finishText(text, format);

    const QString rendered = renderTree(text, format, setupData);
    if (!rendered.isEmpty())
        return rendered;
    return fallbackRender(text, format, setupData);
}

QString LyuitRenderer::renderTree(const QString &text, Lyuit::VisualFormat format,
                                  const LyuitSetupPrivate &setup) const
{
    const QString top = QLatin1String(LyuitNames::internalTopTag);
    const QString wrapped = QLatin1Char('<') + top + QLatin1Char('>') + protectAmpersands(text) + QLatin1String("</")
        + top + QLatin1Char('>');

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
    QList<ElementFrame> stack;
    QString out;
    out.reserve(text.size());
    QString lastTag;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            lastTag = reader.qualifiedName().toString();
            if (stack.isEmpty()) {
                ElementFrame frame;
                frame.name = top;
                stack.append(std::move(frame));
            } else {
                openElement(reader, stack, out, wrapped, setup);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (stack.size() == 1)
                return finishText(out, format);
            closeElement(stack, out, format, setup, languages);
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

QString LyuitRenderer::fallbackRender(const QString &text, Lyuit::VisualFormat format,
                                      const LyuitSetupPrivate &setup) const
{
    QString result = FallbackRenderer(text, format, setup, languages).run();
    if (format == Lyuit::FormatRich)
        return QLatin1String("<html>") + result + QLatin1String("</html>");
    return result;
}

QString escapeMarkup(const QString &text)
{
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
