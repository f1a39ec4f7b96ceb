#ifndef LYSCRIPTING_P_H
#define LYSCRIPTING_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lylocalizedstring_p.h"
#include "lyscriptingengine_p.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class TranslationState;

struct ScriptedResult {
    QString text;
    bool fallback = false;
};

// Deepest nesting of interpolations the parser follows; a deeper one is reported as
// unclosed. Real translations nest two or three levels; the cap keeps hostile
// catalog text from exhausting the stack.
constexpr int maxInterpolationDepth = 64;

// Everything below runs under the translation state's lock.
LYI18N_AUTOTEST_EXPORT void loadScripting(TranslationState &state);
LYI18N_AUTOTEST_EXPORT void queueScriptModule(TranslationState &state, const QByteArray &domain,
                                              const QString &language);
LYI18N_AUTOTEST_EXPORT ScriptedResult evaluateScripted(TranslationState &state,
                                                       const LyLocalizedStringPrivate::MessageData &message,
                                                       const QString &scripted, const QString &language,
                                                       const QString &country, const QString &ordinary,
                                                       const QStringList &resolvedArguments,
                                                       const QList<QVariant> &resolvedValues);
LYI18N_AUTOTEST_EXPORT void runPostCalls(TranslationState &state, const LyLocalizedStringPrivate::MessageData &message,
                                         const QString &language, const QString &country,
                                         const QString &finalText, const QStringList &resolvedArguments,
                                         const QList<QVariant> &resolvedValues);

/*!
    \internal
    Reads a scripted text the way evaluation reads it, without calling any engine, for
    checking translations. False when it does not parse; the reason is logged on
    "oru.i18n" with the same warning as at run time.
*/
LYI18N_TOOL_EXPORT bool checkScriptedSyntax(const QString &scripted);

#endif
