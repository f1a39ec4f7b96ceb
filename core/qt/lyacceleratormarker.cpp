#include "lyacceleratormarker_p.h"

#include "lylocalizedstring.h"

namespace
{
const QChar ampersand = QLatin1Char('&');
const QChar openParenthesis = QLatin1Char('(');
const QChar closeParenthesis = QLatin1Char(')');

// Chinese, Japanese and Korean, among others, start at U+2E00; translations written in
// them put the accelerator beside the label, as in "文件(&F)".
constexpr char16_t firstEastAsianCodeUnit = 0x2E00;

bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
    return c.isLetterOrNumber();
}

bool hasEastAsianText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= firstEastAsianCodeUnit)
            return true;
    }
    return false;
}

// Removes a marker "(X)" whose letter is at pos, together with the separator that ties
// it to the label, when it stands before or after all words of the label. A marker
// between words is part of the text and stays.
QString stripParenthesisedMarker(const QString &text, qsizetype pos)
{
    if (pos < 1 || pos + 1 >= text.size() || text.at(pos - 1) != openParenthesis
        || text.at(pos + 1) != closeParenthesis || !isLetterOrDigit(text.at(pos)))
        return text;

    qsizetype wordEnd = pos - 1; // just after the last letter or digit before "("
    while (wordEnd > 0 && !isLetterOrDigit(text.at(wordEnd - 1)))
        --wordEnd;
    qsizetype nextWord = pos + 2; // the first letter or digit after ")"
    while (nextWord < text.size() && !isLetterOrDigit(text.at(nextWord)))
        ++nextWord;

    if (wordEnd == 0)
        return text.left(pos - 1) + text.mid(nextWord);
    if (nextWord < text.size())
        return text;
    return text.left(wordEnd) + text.mid(pos + 2);
}
}

QString removeAcceleratorMarker(const QString &label)
{
    QString text = label;
    bool acceleratorFound = false;
    for (qsizetype p = text.indexOf(ampersand); p >= 0; p = text.indexOf(ampersand, p + 1)) {
        if (p + 1 >= text.size())
            break;
        const QChar c = text.at(p + 1);
        if (isLetterOrDigit(c)) {
            text.remove(p, 1);
            text = stripParenthesisedMarker(text, p);
            acceleratorFound = true;
        } else if (c == ampersand) {
            // "&&" is a literal ampersand; the one that stays is not looked at again.
            text.remove(p, 1);
        }
    }
    if (acceleratorFound || !hasEastAsianText(text))
        return text;

    for (qsizetype q = text.indexOf(openParenthesis); q >= 0; q = text.indexOf(openParenthesis, q + 1))
        text = stripParenthesisedMarker(text, q + 1);
    return text;
}

QString LyLocalizedString::removeAcceleratorMarker(const QString &label)
{
    return ::removeAcceleratorMarker(label);
}
