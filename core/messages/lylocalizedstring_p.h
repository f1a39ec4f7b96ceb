#ifndef LYLOCALIZEDSTRING_P_H
#define LYLOCALIZEDSTRING_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lylocalizedstring.h"

#include <QHash>
#include <QList>
#include <QVariant>

/*!
    \internal
    The record of a message: everything a message value holds. Each value owns one
    record; copies copy it. The resolution code of the other areas of the library and
    the autotests read it through data().
*/
class LyLocalizedStringPrivate
{
public:
    QByteArray domain;
    QStringList languages;
    Lyuit::VisualFormat format = Lyuit::FormatUndefined;
    QByteArray context;
    QByteArray text;
    QByteArray plural;
    QStringList arguments;
    QList<QVariant> argumentValues;
    QHash<int, LyLocalizedString> nestedMessages;
    QHash<int, int> nestedFieldWidths;
    QHash<int, QChar> nestedFillChars;
    bool pluralNumberSet = false;
    quint64 pluralNumber = 0;
    int pluralArgumentIndex = 0;
    QHash<QString, QString> dynamicContext;
    bool markupAware = false;
    bool relaxedSubs = false;

    static const LyLocalizedStringPrivate &data(const LyLocalizedString &message) { return *message.d; }
};

/*!
    \internal
    A message text as quoted in the warnings of message resolution and scripting: at
    most 20 UTF-16 units, then "...".
*/
inline QString shortenMessage(const QString &text)
{
    constexpr int maxLength = 20;
    if (text.size() > maxLength)
        return text.left(maxLength) + QLatin1String("...");
    return text;
}

#endif
