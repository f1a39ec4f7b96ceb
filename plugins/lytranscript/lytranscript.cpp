// The scripting engine of scripted translations, built on QJSEngine.
//
// Translators write one script module per language and domain (a .js file). The
// library queues the modules it finds; this engine loads the modules of a language
// the first time that language evaluates something, each module body running as a
// function that receives the language's `transcript` object. Modules register
// functions by name; an interpolation calls the function named by its first argument
// with a message object and the remaining arguments. docs/scripted-translations.md
// is the translators' reference; keep it in step with the prelude below.

#include "lyscriptingengine_p.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QMetaType>

#include <memory>

namespace
{
// The JavaScript half of the engine: the per-language registries, the `transcript`
// object of each language, and the guarded call that turns exceptions into texts.
const char preludeSource[] = R"js((function () {
    "use strict";
    var preludeFile = "lytranscript:prelude";
    var languages = Object.create(null);

    function entry(language) {
        var e = languages[language];
        if (!e) {
            e = { functions: Object.create(null), postCalls: [], api: null };
            languages[language] = e;
        }
        return e;
    }

    function checkDefinition(what, name, fn) {
        if (typeof name !== "string" || name === "")
            throw new TypeError(what + ": the name must be a non-empty string");
        if (typeof fn !== "function")
            throw new TypeError(what + ": " + name + " must be given a function");
    }

    function api(language) {
        var e = entry(language);
        if (!e.api) {
            e.api = Object.freeze({
                language: language,
                define: function (name, fn) {
                    checkDefinition("transcript.define", name, fn);
                    e.functions[name] = fn;
                },
                definePostCall: function (name, fn) {
                    checkDefinition("transcript.definePostCall", name, fn);
                    e.functions[name] = fn;
                    if (e.postCalls.indexOf(name) < 0)
                        e.postCalls.push(name);
                }
            });
        }
        return e.api;
    }

    // "file:line: error" for the innermost frame outside this prelude.
    function describe(x) {
        var text = String(x);
        if (x === null || typeof x !== "object")
            return text;
        var frames = String(x.stack || "").split("\n");
        for (var i = 0; i < frames.length; ++i) {
            var m = /@(.*):(\d+)$/.exec(frames[i]);
            if (!m || m[1].indexOf(preludeFile) >= 0)
                continue;
            var file = m[1].replace(/^file:\/\//, "");
            try { file = decodeURI(file); } catch (ignored) { }
            return file + ":" + m[2] + ": " + text;
        }
        return text;
    }

    return {
        describe: describe,
        load: function (language, body) {
            try {
                body(api(language));
                return "";
            } catch (x) {
                return describe(x);
            }
        },
        call: function (language, name, data, args) {
            var e = languages[language];
            var fn = e ? e.functions[name] : undefined;
            if (typeof fn !== "function")
                return { error: "no function " + name + " is defined for language " + language };
            var requested = false;
            var msg = Object.freeze({
                language: data.language,
                country: data.country,
                context: data.context,
                dynamicContext: Object.freeze(data.dynamicContext),
                source: data.source,
                arguments: Object.freeze(data.arguments),
                values: Object.freeze(data.values),
                translation: data.translation,
                fallback: function () { requested = true; return ""; }
            });
            try {
                var value = fn.apply(null, [msg].concat(args));
                var text = value === undefined || value === null ? "" : String(value);
                return { value: text, fallback: requested };
            } catch (x) {
                return { error: describe(x) };
            }
        },
        postCalls: function (language) {
            var e = languages[language];
            return e ? e.postCalls.slice() : [];
        }
    };
})())js";

const QString &preludeFileName()
{
    static const QString name = QStringLiteral("lytranscript:prelude");
    return name;
}

QJSValue toScript(QJSEngine &js, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QJSValue(QJSValue::UndefinedValue);
    case QMetaType::Bool:
        return QJSValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return QJSValue(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        return QJSValue(value.toString());
    default:
        return js.toScriptValue(value);
    }
}

QJSValue stringArray(QJSEngine &js, const QStringList &list)
{
    QJSValue array = js.newArray(uint(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        array.setProperty(quint32(i), list.at(i));
    return array;
}

QJSValue valueArray(QJSEngine &js, const QList<QVariant> &list, qsizetype from = 0)
{
    QJSValue array = js.newArray(uint(list.size() - from));
    for (qsizetype i = from; i < list.size(); ++i)
        array.setProperty(quint32(i - from), toScript(js, list.at(i)));
    return array;
}

// One JavaScript engine with the modules loaded into it. QJSEngine is bound to the
// thread that created it (its stack guard is measured on that thread's stack), so
// every thread that evaluates scripted translations gets its own runtime and loads
// the same modules into it.
class Runtime
{
public:
    Runtime()
    {
        m_js.installExtensions(QJSEngine::ConsoleExtension);
        m_support = m_js.evaluate(QString::fromUtf8(preludeSource), preludeFileName(), 1);
    }

    // Loads the modules of the language handed over since the last call; returns the
    // error texts of those that failed.
    QStringList loadModules(const QList<QStringList> &modules, const QString &language);
    QStringList postCalls(const QString &language);
    QJSValue call(const QString &language, const QString &name, const QJSValue &data, const QJSValue &args)
    {
        return m_support.property(QStringLiteral("call"))
            .call({QJSValue(language), QJSValue(name), data, args});
    }
    QJSEngine &js() { return m_js; }

private:
    QString loadModule(const QString &path, const QString &language);

    QJSEngine m_js;
    QJSValue m_support;
    qsizetype m_seen = 0; // modules of the engine's list already sorted into m_pending
    QHash<QString, QStringList> m_pending;
};

QStringList Runtime::loadModules(const QList<QStringList> &modules, const QString &language)
{
    for (; m_seen < modules.size(); ++m_seen) {
        const QStringList &module = modules.at(m_seen);
        if (module.size() == 2)
            m_pending[module.at(1)].append(module.at(0));
    }
    QStringList errors;
    const QStringList paths = m_pending.take(language);
    for (const QString &path : paths) {
        const QString error = loadModule(path, language);
        if (!error.isEmpty())
            errors.append(error);
    }
    return errors;
}

QString Runtime::loadModule(const QString &path, const QString &language)
{
    const QString failure = QStringLiteral("cannot load script module %1: %2");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure.arg(path, file.errorString());
    // The prefix stays on the module's first line so that reported line numbers are
    // the file's own.
    const QString program = QStringLiteral("(function (transcript) {") + QString::fromUtf8(file.readAll())
        + QStringLiteral("\n})");
    const QJSValue body = m_js.evaluate(program, path, 1);
    if (body.isError() || !body.isCallable()) {
        const QString text = m_support.property(QStringLiteral("describe")).call({body}).toString();
        return failure.arg(path, text);
    }
    const QString error =
        m_support.property(QStringLiteral("load")).call({QJSValue(language), body}).toString();
    return error.isEmpty() ? QString() : failure.arg(path, error);
}

QStringList Runtime::postCalls(const QString &language)
{
    const QJSValue names = m_support.property(QStringLiteral("postCalls")).call({QJSValue(language)});
    QStringList result;
    const quint32 length = names.property(QStringLiteral("length")).toUInt();
    for (quint32 i = 0; i < length; ++i)
        result.append(names.property(i).toString());
    return result;
}

thread_local std::unique_ptr<Runtime> threadRuntime;

class TranscriptEngine final : public ScriptingEngine
{
public:
    QString evaluate(const QList<QVariant> &arguments, const QString &language, const QString &country,
                     const QString &context, const QHash<QString, QString> &dynamicContext, const QString &message,
                     const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues,
                     const QString &ordinaryTranslation, QList<QStringList> &modulesToLoad, QString &error,
                     bool &fallback) override;
    QStringList listPostCalls(const QString &language) override { return m_postCalls.value(language); }

private:
    // The library serialises every call under its translation lock, so these need
    // no lock of their own.
    QList<QStringList> m_modules; // every module handed over, in order
    QHash<QString, QStringList> m_postCalls; // as registered by the modules loaded so far
};

QString TranscriptEngine::evaluate(const QList<QVariant> &arguments, const QString &language,
                                   const QString &country, const QString &context,
                                   const QHash<QString, QString> &dynamicContext, const QString &message,
                                   const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues,
                                   const QString &ordinaryTranslation, QList<QStringList> &modulesToLoad,
                                   QString &error, bool &fallback)
{
    m_modules.append(modulesToLoad);
    modulesToLoad.clear();

    if (!threadRuntime)
        threadRuntime = std::make_unique<Runtime>();
    Runtime &runtime = *threadRuntime;

    const QStringList loadErrors = runtime.loadModules(m_modules, language);
    m_postCalls.insert(language, runtime.postCalls(language));
    if (!loadErrors.isEmpty()) {
        error = loadErrors.join(QStringLiteral("; "));
        return QString();
    }
    if (arguments.isEmpty()) {
        error = QStringLiteral("the interpolation names no function");
        return QString();
    }

    QJSEngine &js = runtime.js();
    QJSValue data = js.newObject();
    data.setProperty(QStringLiteral("language"), language);
    data.setProperty(QStringLiteral("country"), country);
    data.setProperty(QStringLiteral("context"), context);
    QJSValue dynamic = js.newObject();
    for (auto it = dynamicContext.cbegin(); it != dynamicContext.cend(); ++it)
        dynamic.setProperty(it.key(), it.value());
    data.setProperty(QStringLiteral("dynamicContext"), dynamic);
    data.setProperty(QStringLiteral("source"), message);
    data.setProperty(QStringLiteral("arguments"), stringArray(js, resolvedArguments));
    data.setProperty(QStringLiteral("values"), valueArray(js, resolvedValues));
    data.setProperty(QStringLiteral("translation"), ordinaryTranslation);

    const QJSValue result =
        runtime.call(language, arguments.first().toString(), data, valueArray(js, arguments, 1));
    const QJSValue failure = result.property(QStringLiteral("error"));
    if (!failure.isUndefined()) {
        error = failure.toString();
        return QString();
    }
    fallback = result.property(QStringLiteral("fallback")).toBool();
    return result.property(QStringLiteral("value")).toString();
}
}

extern "C" Q_DECL_EXPORT ScriptingEngine *load_transcript()
{
    // Owned by the plug-in for the life of the process; the library never deletes it.
    static TranscriptEngine *const engine = new TranscriptEngine;
    return engine;
}
