#include "lyuitrenderer_p.h"

// Placeholder until the markup processor lands: markup comes back unrendered.

LyuitRenderer::LyuitRenderer(const QString &language)
    : m_language(language)
{
}

QString LyuitRenderer::render(const QByteArray &domain, const QString &context, const QString &text,
                              Lyuit::VisualFormat format) const
{
    Q_UNUSED(domain);
    Q_UNUSED(context);
    Q_UNUSED(format);
    return text;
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
