// The pseudo-languages' transformation: tags, entity references, accelerator markers,
// placeholders and script fences in any arrangement, unclosed and nested.
//
// Input fields: the text, a choice (fragment or not, plain or markup-aware message),
// then any number of arguments (at most 9 are used). The text is transformed directly
// and converted as a message in both pseudo-languages.
#include "fuzzinput.h"

#include "lypseudolanguage_p.h"

#include <LyLocalizedString>

#include <QRegularExpression>

#include <cstdlib>

namespace
{
// The placeholders of a text, in order.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]+"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

bool hasAny(const QString &text, const char16_t *characters)
{
    for (const char16_t *c = characters; *c; ++c) {
        if (text.contains(QChar(*c)))
            return true;
    }
    return false;
}
}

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
    const int choice = input.choice(1, 4);
    const bool fragment = choice & 1;

    const QString accented = lyPseudoTranslate(LyPseudoLanguage::Accented, text, fragment);
    const QString mirrored = lyPseudoTranslate(LyPseudoLanguage::Mirrored, text, fragment);
    // Placeholders are kept, all of them and in their order.
    if (placeholders(accented) != placeholders(text) || placeholders(mirrored) != placeholders(text))
        std::abort();
    // Mirroring only adds bidirectional controls (and turns quotation marks and arrows).
    if (!hasAny(text, u"\u200F\u202E\u202C\u2068\u2069‘’“”→←")) {
        QString stripped = mirrored;
        stripped.remove(QChar(u'\u200F')).remove(QChar(u'\u202E')).remove(QChar(u'\u202C'));
        stripped.remove(QChar(u'\u2068')).remove(QChar(u'\u2069'));
        if (stripped != text)
            std::abort();
    }
    if (text.isEmpty() && (!accented.isEmpty() || !mirrored.isEmpty()))
        std::abort();

    const QByteArray bytes = input.bytes(0);
    LyLocalizedString message = choice & 2 ? lyxi18n(bytes.constData()) : lyi18n(bytes.constData());
    for (qsizetype i = 2; i < qMin<qsizetype>(input.count(), 11); ++i)
        message = message.subs(input.text(i));
    message.toString(QStringList{QStringLiteral("en_XA")});
    message.toString(QStringList{QStringLiteral("ar_XB")});
    return 0;
}
