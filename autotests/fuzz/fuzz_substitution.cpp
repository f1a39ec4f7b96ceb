// Placeholder substitution: %1, %2, ... with any digits of any script, numbers too
// large for an int, trailing and doubled placeholder characters.
//
// Input fields: the text, then any number of arguments (at most 16 are used). The text
// is substituted directly and through a plain message.
#include "fuzzinput.h"

#include "lysubstitution_p.h"

#include <LyLocalizedString>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    LyLocalizedString::setApplicationDomain("lyi18n-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QString text = input.text(0);
    QStringList arguments;
    for (qsizetype i = 1; i < qMin<qsizetype>(input.count(), 17); ++i)
        arguments.append(input.text(i));

    const QString result = substitutePlaceholders(text, arguments);
    // Without a placeholder character there is nothing to replace.
    if (!text.contains(QLatin1Char('%')) && result != text)
        std::abort();
    // Without arguments every placeholder is written back, digit for digit.
    if (substitutePlaceholders(text, {}).size() != text.size())
        std::abort();

    LyLocalizedString message = lyi18n(input.bytes(0).constData());
    for (const QString &argument : std::as_const(arguments))
        message = message.subs(argument);
    message.toString();
    return 0;
}
