// The markup renderer with its arguments, in the three formats (and the context's).
//
// Input fields (see fuzzinput.h): format choice, message context, markup text, then
// up to four arguments. The text goes through the renderer directly and through a
// markup-aware message, whose arguments are escaped and substituted before rendering.
#include "fuzzinput.h"

#include "lyuitrenderer_p.h"
#include "translationstate_p.h"

#include <LyLocalizedString>
#include <Lyuit>

#include <QMutexLocker>

#include <cstdlib>

namespace
{
const Lyuit::VisualFormat formats[] = {Lyuit::FormatUndefined, Lyuit::FormatPlain, Lyuit::FormatRich,
                                       Lyuit::FormatTerm};
const QByteArray domain = QByteArrayLiteral("lyi18n-fuzz");
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    LyLocalizedString::setApplicationDomain(domain);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const Lyuit::VisualFormat format = formats[input.choice(0, 4)];
    const QByteArray context = input.bytes(1);
    const QByteArray text = input.bytes(2);

    {
        static const LyuitRenderer renderer(QStringLiteral("en_US"));
        const QString rich = renderer.render(domain, QString::fromUtf8(context), QString::fromUtf8(text),
                                             Lyuit::FormatRich);
        // Rich text always comes wrapped, whatever the markup did.
        if (!rich.startsWith(QLatin1String("<html>")) || !rich.endsWith(QLatin1String("</html>")))
            std::abort();
        renderer.render(domain, QString::fromUtf8(context), QString::fromUtf8(text), format);
    }

    LyLocalizedString message = lyxi18nc(context.constData(), text.constData());
    for (qsizetype i = 3; i < qMin<qsizetype>(input.count(), 7); ++i)
        message = message.subs(input.text(i));
    message.toString(format);
    return 0;
}
