// The parser of scripted translations: interpolations "$[ ... ]" with quoted segments,
// escapes, nested interpolations and argument references "^1".
//
// Input fields: the scripted text, then up to eight arguments. An argument that reads
// as a number is handed over as an int value, so that references have typed values.
// The engine here only echoes what it gets; it asks for the fallback when an
// interpolation's first argument is "fallback" and reports an error for "error".
#include "fuzzinput.h"

#include "lyscripting_p.h"
#include "translationstate_p.h"

#include <QMutexLocker>

namespace
{
class EchoEngine final : public ScriptingEngine
{
public:
    QString evaluate(const QList<QVariant> &arguments, const QString &, const QString &, const QString &,
                     const QHash<QString, QString> &, const QString &, const QStringList &,
                     const QList<QVariant> &, const QString &, QList<QStringList> &modulesToLoad,
                     QString &error, bool &fallback) override
    {
        modulesToLoad.clear();
        QString result;
        for (const QVariant &argument : arguments)
            result += argument.toString() + QLatin1Char('|');
        const QString first = arguments.isEmpty() ? QString() : arguments.first().toString();
        if (first == QLatin1String("fallback"))
            fallback = true;
        else if (first == QLatin1String("error"))
            error = QStringLiteral("asked for");
        return result;
    }
    QStringList listPostCalls(const QString &) override { return {QStringLiteral("post")}; }
};

EchoEngine engine;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    LyI18nPrivate::TranslationState &state = *LyI18nPrivate::TranslationState::instance();
    state.scriptingLoadAttempted = true;
    state.scriptingEngine = &engine;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    LyLocalizedStringPrivate message;
    message.context = "fuzz";
    message.text = "source %1";
    QStringList resolved;
    for (qsizetype i = 1; i < qMin<qsizetype>(input.count(), 9); ++i) {
        const QString argument = input.text(i);
        bool isNumber = false;
        const int number = argument.toInt(&isNumber);
        message.arguments.append(argument);
        message.argumentValues.append(isNumber ? QVariant(number) : QVariant(argument));
        resolved.append(argument);
    }

    LyI18nPrivate::TranslationState &state = *LyI18nPrivate::TranslationState::instance();
    const QString language = QStringLiteral("de");
    const ScriptContext context{message, language, language, resolved, message.argumentValues};
    const ScriptedResult result = evaluateScripted(state, context, input.text(0), QStringLiteral("ordinary"));
    runPostCalls(state, context, result.text);
    return 0;
}
