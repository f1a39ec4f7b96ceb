#ifndef LYLOCALIZEDSTRING_P_H
#define LYLOCALIZEDSTRING_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylocalizedstring.h"

#include <QHash>
#include <QList>
#include <QVariant>

#ifdef LYI18N_BUILD_AUTOTESTS
#define LYI18N_AUTOTEST_EXPORT LYI18N_EXPORT
#else
#define LYI18N_AUTOTEST_EXPORT
#endif
// Internals that the package's own lyi18n tool uses (its catalog checker reads
// translations with the library's own readers), exported from every build.
#define LYI18N_TOOL_EXPORT LYI18N_EXPORT

class LyLocalizedString::MessageData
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
};

/*!
    \internal
    Read access to the record of a message, for the resolution code of the other
    areas of the library and for the autotests.
*/
class LyLocalizedStringPrivate
{
public:
    using MessageData = LyLocalizedString::MessageData;
    static const MessageData &data(const LyLocalizedString &message) { return *message.d; }
};

#endif
