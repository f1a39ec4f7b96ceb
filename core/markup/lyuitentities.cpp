// Character references of marked-up text: protecting stray ampersands before the XML
// reader sees them, resolving entity and numeric references in the finished text, and
// escaping the markup-special characters of arguments and rendered text. Every path of
// the renderer (XML reader, kept structures, fallback) writes and reads references the
// same way, so the rules live here once.

#include "lyuitentities_p.h"

#include "lyuitrenderer_p.h"
#include "lyuitshareddata_p.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace
{
using namespace LyuitRendering;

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
}

namespace LyuitRendering
{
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
}

QString LyI18nPrivate::protectMarkupAmpersands(const QString &text)
{
    return LyuitRendering::protectAmpersands(text);
}

namespace LyuitRendering
{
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

bool isSafeLinkTarget(QStringView html)
{
    static const QLatin1String safeSchemes[] = {QLatin1String("http"), QLatin1String("https"),
                                                QLatin1String("ftp"), QLatin1String("mailto"),
                                                QLatin1String("file")};
    const QHash<QString, QString> &entityTexts = LyuitSharedData::instance().entityTexts;
    // The target up to the first ":", "/", "?" or "#", as the browser reads it.
    QString prefix;
    QChar end;
    for (qsizetype i = 0; i < html.size() && end.isNull(); ++i) {
        QString decoded(html[i]);
        if (html[i] == u'&') {
            const qsizetype length = entityNameLength(html, i + 1);
            if (length == 0)
                return false;
            const QStringView name = html.mid(i + 1, length);
            decoded.clear();
            if (name.front() == u'#') {
                const bool hex = name.size() > 1 && name[1] == u'x';
                if (!appendCharacterReference(decoded, name.mid(hex ? 2 : 1), hex))
                    return false;
            } else {
                const auto replacement = entityTexts.constFind(name.toString());
                if (replacement == entityTexts.constEnd())
                    return false;
                decoded = *replacement;
            }
            i += length + 1;
        }
        for (const QChar c : std::as_const(decoded)) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                continue;
            if (prefix.isEmpty() && c.unicode() <= 0x20)
                continue;
            if (c == u':' || c == u'/' || c == u'?' || c == u'#') {
                end = c;
                break;
            }
            prefix.append(c);
        }
    }
    if (end != u':')
        return true;
    if (!std::all_of(prefix.cbegin(), prefix.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    return std::any_of(std::begin(safeSchemes), std::end(safeSchemes), [&prefix](QLatin1String scheme) {
        return prefix.compare(scheme, Qt::CaseInsensitive) == 0;
    });
}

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
}

QString escapeMarkupArgument(const QString &text, Lyuit::VisualFormat format)
{
    if (format != Lyuit::FormatTerm)
        return escapeMarkup(text);
    // Control characters a terminal would act on: C0 but tab and line feed, DEL, C1.
    const auto control = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u <= 0x9f);
    };
    if (std::none_of(text.cbegin(), text.cend(), control))
        return escapeMarkup(text);
    QString visible;
    visible.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (control(c))
            visible += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            visible += c;
    }
    return escapeMarkup(visible);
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
