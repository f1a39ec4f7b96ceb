#include "lysubstitution_p.h"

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
    int position = text.indexOf(placeholder);
    if (position < 0)
        return text;

    QString result;
    result.reserve(length);
    int segmentStart = 0;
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
            result.append(chars + segmentStart, position - segmentStart);
            if (!overflow && number - 1 < arguments.size()) {
                result.append(arguments.at(int(number - 1)));
            } else {
                result.append(placeholder);
                if (overflow) {
                    for (int i = position + 1; i < next; ++i)
                        result.append(QLatin1Char(char('0' + digitValue(chars[i]))));
                } else {
                    result.append(QString::number(number));
                }
            }
            segmentStart = next;
        }
        position = text.indexOf(placeholder, next);
    }
    result.append(chars + segmentStart, length - segmentStart);
    return result;
}
