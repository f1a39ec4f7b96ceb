#ifndef LYUITRENDERER_P_H
#define LYUITRENDERER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylocalizedstring_p.h"

/*!
    \internal
    The markup formatter of one language. Message resolution creates one per winning
    language and keeps it in the translation state.
*/
class LYI18N_AUTOTEST_EXPORT LyuitRenderer
{
public:
    explicit LyuitRenderer(const QString &language);

    QString render(const QByteArray &domain, const QString &context, const QString &text,
                   Lyuit::VisualFormat format) const;

private:
    QString m_language;
    QStringList m_languages;
};

/*!
    \internal
    Escapes the five markup-special characters of an argument of a markup-aware message.
*/
LYI18N_AUTOTEST_EXPORT QString escapeMarkup(const QString &text);

#endif
