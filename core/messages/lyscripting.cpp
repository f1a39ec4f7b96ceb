#include "lyscripting_p.h"

#include "translationstate_p.h"

// The scripting engine is not wired yet: every scripted part yields nothing and the
// ordinary translation stands.

void loadScripting(TranslationState &state)
{
    QMutexLocker locker(&state.lock);
    state.scriptingEngine = nullptr;
    state.scriptingLoadAttempted = true;
}

void queueScriptModule(TranslationState &state, const QByteArray &domain, const QString &language)
{
    Q_UNUSED(state);
    Q_UNUSED(domain);
    Q_UNUSED(language);
}

ScriptedResult evaluateScripted(TranslationState &state, const LyLocalizedStringPrivate::MessageData &message,
                                const QString &scripted, const QString &language, const QString &country,
                                const QString &ordinary, const QStringList &resolvedArguments,
                                const QList<QVariant> &resolvedValues)
{
    Q_UNUSED(state);
    Q_UNUSED(message);
    Q_UNUSED(scripted);
    Q_UNUSED(language);
    Q_UNUSED(country);
    Q_UNUSED(ordinary);
    Q_UNUSED(resolvedArguments);
    Q_UNUSED(resolvedValues);
    return {};
}

void runPostCalls(TranslationState &state, const LyLocalizedStringPrivate::MessageData &message,
                  const QString &language, const QString &country, const QString &finalText,
                  const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues)
{
    Q_UNUSED(state);
    Q_UNUSED(message);
    Q_UNUSED(language);
    Q_UNUSED(country);
    Q_UNUSED(finalText);
    Q_UNUSED(resolvedArguments);
    Q_UNUSED(resolvedValues);
}
