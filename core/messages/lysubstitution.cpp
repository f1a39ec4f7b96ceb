#include "lysubstitution_p.h"

#include <QVarLengthArray>

#include <cstring>
#include <limits>

namespace
{
// Unicode decimal-digit value; ASCII digits, by far the most common, without a table lookup.
inline int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'0' && u <= u'9' ? int(u - u'0') : -1;
    return c.digitValue();
}
}

QString substitutePlaceholders(const QString &text, const QStringList &arguments, QChar placeholder)
{
    const int length = int(text.size());
    int position = int(findChar(text, placeholder));
    if (position < 0)
        return text;

    // First pass: where the placeholders are and what replaces each; then one block of
    // the exact size and plain copies, instead of growing the result append by append.
    struct Placeholder {
        int start;    // of the placeholder character; the literal segment ends here
        int end;      // after the last digit; the next segment starts here
        int argument; // index into arguments, or -1 to write the placeholder back
    };
    QVarLengthArray<Placeholder, 8> found;
    qsizetype resultLength = length;
    const QChar *chars = text.constData();
    while (position >= 0) {
        if (position == length - 1)
            break;
        int next = position + 1;
        const int first = digitValue(chars[next]);
        if (first >= 1 && first <= 9) {
            // Read the whole run of digits; a number past 32 bits is remembered as such
            // so that it can never select an argument and is written back as found.
            qint64 number = 0;
            bool overflow = false;
            while (next < length) {
                const int digit = digitValue(chars[next]);
                if (digit < 0 || digit > 9)
                    break;
                if (!overflow) {
                    number = number * 10 + digit;
                    if (number - 1 > std::numeric_limits<qint32>::max())
                        overflow = true;
                }
                ++next;
            }
            const int argument = !overflow && number - 1 < arguments.size() ? int(number - 1) : -1;
            // A placeholder written back is as long as found: the digits only change script.
            if (argument >= 0)
                resultLength += arguments.at(argument).size() - (next - position);
            found.append(Placeholder{position, next, argument});
        }
        position = int(findChar(text, placeholder, next));
    }
    if (found.isEmpty())
        return text;

    QString result(resultLength, Qt::Uninitialized);
    QChar *out = result.data();
    const auto copy = [&out](const QChar *from, qsizetype count) {
        std::memcpy(static_cast<void *>(out), from, size_t(count) * sizeof(QChar));
        out += count;
    };
    int segmentStart = 0;
    for (const Placeholder &p : found) {
        copy(chars + segmentStart, p.start - segmentStart);
        if (p.argument >= 0) {
            const QString &argument = arguments.at(p.argument);
            copy(argument.constData(), argument.size());
        } else {
            // Written back in ASCII digits, whatever script the translation used.
            *out++ = placeholder;
            for (int i = p.start + 1; i < p.end; ++i)
                *out++ = QLatin1Char(char('0' + digitValue(chars[i])));
        }
        segmentStart = p.end;
    }
    copy(chars + segmentStart, length - segmentStart);
    return result;
}
