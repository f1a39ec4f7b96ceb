#ifndef LYSCRIPTING_P_H
#define LYSCRIPTING_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylocalizedstring_p.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class TranslationState;

/*!
    \internal
    The engine object that the scripting plug-in's \c load_transcript returns. The
    library calls it through these two operations, in this order in the table of
    virtual functions, and never deletes it.
*/
class ScriptingEngine
{
public:
    virtual QString evaluate(const QList<QVariant> &arguments, const QString &language, const QString &country,
                             const QString &context, const QHash<QString, QString> &dynamicContext,
                             const QString &message, const QStringList &resolvedArguments,
                             const QList<QVariant> &resolvedValues, const QString &ordinaryTranslation,
                             QList<QStringList> &modulesToLoad, QString &error, bool &fallback) = 0;
    virtual QStringList listPostCalls(const QString &language) = 0;

protected:
    ~ScriptingEngine() = default;
};

struct ScriptedResult {
    QString text;
    bool fallback = false;
};

// Everything below runs under the translation state's lock.
void loadScripting(TranslationState &state);
void queueScriptModule(TranslationState &state, const QByteArray &domain, const QString &language);
LYI18N_AUTOTEST_EXPORT ScriptedResult evaluateScripted(TranslationState &state,
                                                       const LyLocalizedStringPrivate::MessageData &message,
                                                       const QString &scripted, const QString &language,
                                                       const QString &country, const QString &ordinary,
                                                       const QStringList &resolvedArguments,
                                                       const QList<QVariant> &resolvedValues);
void runPostCalls(TranslationState &state, const LyLocalizedStringPrivate::MessageData &message,
                  const QString &language, const QString &country, const QString &finalText,
                  const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues);

#endif
