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

namespace LyI18nPrivate
{
class TranslationState;
}

struct ScriptedResult {
    QString text;
    bool fallback = false;
};

// Deepest nesting of interpolations the parser follows; a deeper one is reported as
// unclosed. Real translations nest two or three levels; the cap keeps hostile
// catalog text from exhausting the stack.
constexpr int maxInterpolationDepth = 64;

// Loading the engine, queueing modules and running the engine take the state's
// scripting lock.
LYI18N_AUTOTEST_EXPORT void loadScripting(LyI18nPrivate::TranslationState &state);
LYI18N_AUTOTEST_EXPORT void queueScriptModule(LyI18nPrivate::TranslationState &state, const QByteArray &domain,
                                              const QString &language);
/*!
    \internal
    The message a scripted translation belongs to, as scripts see it: its record, the
    language whose catalog answered, the country of the languages, and the arguments as
    resolved for this conversion (texts and values).
*/
struct ScriptContext {
    const LyLocalizedStringPrivate &message;
    const QString &language;
    const QString &country;
    const QStringList &resolvedArguments;
    const QList<QVariant> &resolvedValues;
};

LYI18N_AUTOTEST_EXPORT ScriptedResult evaluateScripted(LyI18nPrivate::TranslationState &state, const ScriptContext &context,
                                                       const QString &scripted, const QString &ordinary);
LYI18N_AUTOTEST_EXPORT void runPostCalls(LyI18nPrivate::TranslationState &state, const ScriptContext &context,
                                         const QString &finalText);

/*!
    \internal
    Reads a scripted text the way evaluation reads it, without calling any engine, for
    checking translations. False when it does not parse; the reason is logged on
    "oru.i18n" with the same warning as at run time.
*/
namespace LyI18nPrivate
{
LYI18N_TOOL_EXPORT bool checkScriptedSyntax(const QString &scripted);
}
using LyI18nPrivate::checkScriptedSyntax;

#endif
