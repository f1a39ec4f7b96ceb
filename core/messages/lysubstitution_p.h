#ifndef LYSUBSTITUTION_P_H
#define LYSUBSTITUTION_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"

#include <QString>
#include <QStringList>

/*!
    \internal
    Replaces %1, %2, ... in \a text by the matching entries of \a arguments in one
    left-to-right pass. A placeholder without an argument is written back in ASCII digits.
*/
/*!
    \internal
    Position of \a c in \a text from \a from on, or -1. Translations are short: a plain
    loop the compiler can unroll beats the call into Qt's vectorised search there.
*/
inline qsizetype findChar(QStringView text, QChar c, qsizetype from = 0)
{
    const char16_t wanted = c.unicode();
    const char16_t *chars = text.utf16();
    for (qsizetype i = from, size = text.size(); i < size; ++i) {
        if (chars[i] == wanted)
            return i;
    }
    return -1;
}

LYI18N_AUTOTEST_EXPORT QString substitutePlaceholders(const QString &text, const QStringList &arguments,
                                                      QChar placeholder = QLatin1Char('%'));

#endif
