#include "lyscripting_p.h"

#include "lycatalogregistry_p.h"
#include "lyi18n_global_p.h"
#include "lysubstitution_p.h"
#include "translationstate_p.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>
#include <QStandardPaths>

using LyI18nPrivate::TranslationState;

namespace
{

const QString &transcriptPluginName()
{
    static const QString name = QStringLiteral("oru6/lytranscript");
    return name;
}

const QString &scriptModulePattern()
{
    static const QString pattern = QStringLiteral("locale/%1/%2/%3/%3.js");
    return pattern;
}

// Resolves a relative plug-in name over QCoreApplication::libraryPaths() exactly as
// Qt's plug-in loader does (platform prefixes and suffixes included). The loader only
// reads the file's metadata here; the library itself is opened with QLibrary.
QString locatePlugin(const QString &name)
{
    const QPluginLoader loader(name);
    return loader.fileName();
}

// An installation under a prefix of its own keeps the plug-in in its own plug-in
// directory, which Qt's library paths do not name; it is found relative to the
// installed library instead, so that no QT_PLUGIN_PATH is needed.
QString locateInstalledPlugin(const QString &name)
{
    const QString libraryDir = installedLibraryDirectory();
    if (libraryDir.isEmpty())
        return QString();
    const QFileInfo relative(name);
    const QDir dir(libraryDir + QLatin1Char('/') + QLatin1String(LYI18N_PLUGINS_FROM_LIBDIR) + QLatin1Char('/')
                   + relative.path());
    const QFileInfoList entries = dir.entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        if (entry.completeBaseName() == relative.fileName() && QLibrary::isLibrary(entry.fileName()))
            return entry.absoluteFilePath();
    }
    return QString();
}

// One parse of a scripted text: the inputs every interpolation hands to the engine.
class ScriptParser
{
public:
    ScriptParser(TranslationState &state, const ScriptContext &context, const QString &scripted,
                 const QString &ordinary)
        : m_state(state)
        , m_context(context)
        , m_text(scripted)
        , m_ordinary(ordinary)
    {
    }

    ScriptedResult run();
    // Parses without calling the engine: interpolations yield empty texts.
    bool syntaxOnly = false;
    // Parses the interpolation at start; the position after it, or -1 when it does not parse.
    qsizetype check(qsizetype start)
    {
        const Interpolation interp = interpolation(start, 1);
        return interp.ok ? interp.end : -1;
    }

private:
    struct Interpolation {
        bool ok = false;
        bool fallback = false;
        QString text;
        qsizetype end = 0;
    };

    Interpolation interpolation(qsizetype start, int depth);
    bool readArguments(qsizetype start, int depth, qsizetype &pos, QList<QVariant> &arguments, bool &fallback);
    bool readArgument(qsizetype start, int depth, qsizetype &pos, QVariant &argument, bool &fallback);
    void evaluate(qsizetype start, const QList<QVariant> &arguments, Interpolation &result) const;
    bool readQuoted(qsizetype &pos, QString &text) const;
    void readWord(qsizetype &pos, QString &text) const;
    bool isReference(const QString &word, QVariant &value) const;
    bool startsWithMarker(qsizetype pos, const QString &marker) const
    {
        return QStringView(m_text).mid(pos).startsWith(marker);
    }
    QString substitute(const QString &text) const
    {
        return substitutePlaceholders(text, m_context.resolvedArguments, m_state.placeholderChar);
    }
    QString tail(qsizetype start) const { return m_text.mid(start); }
    // Every parse error is reported the same way: what went wrong, the rest of the text
    // from the interpolation on, and the message.
    void warnParseError(const char *problem, qsizetype start) const
    {
        qCWarning(LYI18N_LOG) << problem << tail(start) << "in message" << shortenMessage(m_text);
    }

    TranslationState &m_state;
    const ScriptContext m_context;
    const QString &m_text;
    const QString &m_ordinary;
};

ScriptedResult ScriptParser::run()
{
    ScriptedResult result;
    QString text;
    qsizetype segmentStart = 0;
    const QString &start = m_state.interpolationStart;
    for (qsizetype p = m_text.indexOf(start); p >= 0; p = m_text.indexOf(start, segmentStart)) {
        text += substitute(m_text.mid(segmentStart, p - segmentStart));
        const Interpolation interp = interpolation(p, 1);
        if (!interp.ok)
            return {QString(), result.fallback};
        if (interp.fallback)
            result.fallback = true;
        text += interp.text;
        segmentStart = interp.end;
    }
    text += substitute(m_text.mid(segmentStart));
    if (!result.fallback)
        result.text = text;
    return result;
}

ScriptParser::Interpolation ScriptParser::interpolation(qsizetype start, int depth)
{
    Interpolation result;
    if (depth > maxInterpolationDepth) {
        warnParseError("Unclosed interpolation", start);
        return result;
    }
    QList<QVariant> arguments;
    qsizetype pos = start + m_state.interpolationStart.size();
    if (!readArguments(start, depth, pos, arguments, result.fallback))
        return result;
    result.end = pos + m_state.interpolationEnd.size();
    result.ok = true;
    if (!syntaxOnly)
        evaluate(start, arguments, result);
    return result;
}

// Reads the arguments of the interpolation at start, leaving pos on its end marker;
// false, with the parse error reported, when the text ends first.
bool ScriptParser::readArguments(qsizetype start, int depth, qsizetype &pos, QList<QVariant> &arguments,
                                 bool &fallback)
{
    const qsizetype size = m_text.size();
    for (;;) {
        while (pos < size && m_text.at(pos).isSpace())
            ++pos;
        if (pos == size) {
            warnParseError("Unclosed interpolation", start);
            return false;
        }
        if (startsWithMarker(pos, m_state.interpolationEnd))
            return true;
        QVariant argument;
        if (!readArgument(start, depth, pos, argument, fallback))
            return false;
        arguments.append(argument);
    }
}

// Reads one argument: segments written next to each other up to white space or the end
// marker. An argument that is a single reference ^n passes the argument's value, with
// its type; anything else passes the text.
bool ScriptParser::readArgument(qsizetype start, int depth, qsizetype &pos, QVariant &argument, bool &fallback)
{
    const QString &close = m_state.interpolationEnd;
    const qsizetype size = m_text.size();
    QString argumentText;
    int segments = 0;
    bool onlyReference = false;
    QVariant referenceValue;
    while (pos < size && !m_text.at(pos).isSpace() && !startsWithMarker(pos, close)) {
        ++segments;
        onlyReference = false;
        if (m_text.at(pos) == QLatin1Char('\'')) {
            QString quoted;
            if (!readQuoted(pos, quoted)) {
                warnParseError("Unclosed quote in interpolation", start);
                return false;
            }
            argumentText += substitute(quoted);
        } else if (startsWithMarker(pos, m_state.interpolationStart)) {
            const Interpolation nested = interpolation(pos, depth + 1);
            if (!nested.ok)
                return false;
            if (nested.fallback)
                fallback = true;
            argumentText += nested.text;
            pos = nested.end;
        } else {
            QString word;
            readWord(pos, word);
            if (isReference(word, referenceValue)) {
                onlyReference = segments == 1;
                argumentText += word;
            } else {
                argumentText += substitute(word);
            }
        }
    }
    if (pos == size) {
        warnParseError("Non-terminated interpolation", start);
        return false;
    }
    argument = segments == 1 && onlyReference ? referenceValue : QVariant(argumentText);
    return true;
}

// Hands the parsed arguments to the engine. An error, or a script that asks for the
// ordinary translation, marks the result as a fallback.
void ScriptParser::evaluate(qsizetype start, const QList<QVariant> &arguments, Interpolation &result) const
{
    const LyLocalizedStringPrivate &message = m_context.message;
    QString error;
    bool fallback = false;
    result.text = m_state.scriptingEngine.load(std::memory_order_acquire)->evaluate(
        arguments, m_context.language, m_context.country, QString::fromUtf8(message.context),
        message.dynamicContext, QString::fromUtf8(message.text), m_context.resolvedArguments,
        m_context.resolvedValues, m_ordinary, m_state.scriptModulesToLoad, error, fallback);
    if (fallback)
        result.fallback = true;
    if (!error.isEmpty()) {
        result.fallback = true;
        qCWarning(LYI18N_LOG) << "Interpolation" << m_text.mid(start, result.end - start) << "in"
                              << shortenMessage(m_text) << "failed:" << error;
    }
}

// Reads a quoted segment starting at the apostrophe at pos; false when the text ends
// first (also right after a backslash).
bool ScriptParser::readQuoted(qsizetype &pos, QString &text) const
{
    const qsizetype size = m_text.size();
    ++pos;
    while (pos < size) {
        const QChar c = m_text.at(pos++);
        if (c == QLatin1Char('\''))
            return true;
        if (c == QLatin1Char('\\')) {
            if (pos == size)
                return false;
            text += m_text.at(pos++);
        } else {
            text += c;
        }
    }
    return false;
}

// Reads a word up to white space, an apostrophe or either marker; a backslash takes the
// next character into the word. A backslash at the very end is dropped and leaves pos at
// the end, which the caller reports.
void ScriptParser::readWord(qsizetype &pos, QString &text) const
{
    const qsizetype size = m_text.size();
    while (pos < size) {
        const QChar c = m_text.at(pos);
        if (c.isSpace() || c == QLatin1Char('\'') || startsWithMarker(pos, m_state.interpolationStart)
            || startsWithMarker(pos, m_state.interpolationEnd))
            return;
        ++pos;
        if (c == QLatin1Char('\\')) {
            if (pos == size)
                return;
            text += m_text.at(pos++);
        } else {
            text += c;
        }
    }
}

bool ScriptParser::isReference(const QString &word, QVariant &value) const
{
    if (word.size() < 2 || word.at(0) != m_state.scriptArgumentChar)
        return false;
    const QChar first = word.at(1);
    if (first < QLatin1Char('1') || first > QLatin1Char('9'))
        return false;
    bool ok = false;
    const int n = QStringView(word).mid(1).toInt(&ok, 10);
    if (!ok || n - 1 >= m_context.message.argumentValues.size())
        return false;
    value = m_context.message.argumentValues.at(n - 1);
    return true;
}
}

void loadScripting(TranslationState &state)
{
    QMutexLocker locker(&state.scriptingLock);
    // Another thread may have tried while this one waited for the lock.
    if (state.scriptingLoadAttempted.load(std::memory_order_acquire))
        return;
    state.scriptingEngine.store(nullptr, std::memory_order_release);
    state.scriptingLoadAttempted.store(true, std::memory_order_release);

    QString fileName = locatePlugin(transcriptPluginName());
    if (fileName.isEmpty())
        fileName = locateInstalledPlugin(transcriptPluginName());
    if (fileName.isEmpty()) {
        qCWarning(LYI18N_LOG) << "Cannot find Transcript plugin.";
        return;
    }
    // The QLibrary object may go away; the library stays loaded for the life of the process.
    QLibrary library(fileName);
    if (!library.load()) {
        qCWarning(LYI18N_LOG) << "Cannot load Transcript plugin:" << library.errorString();
        return;
    }
    const auto entry = reinterpret_cast<LoadTranscriptFunction>(library.resolve(LYI18N_TRANSCRIPT_ENTRY_POINT));
    if (!entry) {
        library.unload();
        qCWarning(LYI18N_LOG) << "Cannot find function load_transcript in Transcript plugin.";
        return;
    }
    state.scriptingEngine.store(entry(), std::memory_order_release);
}

void queueScriptModule(TranslationState &state, const QByteArray &domain, const QString &language)
{
    QMutexLocker locker(&state.scriptingLock);
    const QString relative = scriptModulePattern().arg(language, state.scriptDirectory, QString::fromLatin1(domain));
    // A domain that brings its own locale directory keeps its modules beside its
    // catalogs: <dir>/<lang>/LC_SCRIPTS/<domain>/<domain>.js, before the data locations.
    QString path;
    const QString registered = registeredLocaleDir(domain);
    if (!registered.isEmpty()) {
        const QString beside = registered + QLatin1Char('/') + relative.mid(int(sizeof("locale/") - 1));
        if (QFileInfo(beside).isFile())
            path = beside;
    }
    if (path.isEmpty())
        path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (path.isEmpty())
        return;
    QList<QByteArray> &domains = state.scriptModules[language];
    if (domains.contains(domain))
        return;
    domains.append(domain);
    state.scriptModulesToLoad.append(QStringList{path, language});
}

ScriptedResult evaluateScripted(TranslationState &state, const ScriptContext &context, const QString &scripted,
                                const QString &ordinary)
{
    if (!state.scriptingEngine.load(std::memory_order_acquire))
        return {};
    // The engine runs on one thread at a time; a script calling back into conversions
    // takes the lock again on the same thread.
    QMutexLocker locker(&state.scriptingLock);
    return ScriptParser(state, context, scripted, ordinary).run();
}

void runPostCalls(TranslationState &state, const ScriptContext &context, const QString &finalText)
{
    ScriptingEngine *engine = state.scriptingEngine.load(std::memory_order_acquire);
    if (!engine)
        return;
    QMutexLocker locker(&state.scriptingLock);
    const QStringList postCalls = engine->listPostCalls(context.language);
    if (postCalls.isEmpty())
        return;
    const QString messageContext = QString::fromUtf8(context.message.context);
    const QString text = QString::fromUtf8(context.message.text);
    for (const QString &name : postCalls) {
        QString error;
        bool fallback = false;
        engine->evaluate(QList<QVariant>{QVariant(name)}, context.language, context.country, messageContext,
                         context.message.dynamicContext, text, context.resolvedArguments, context.resolvedValues,
                         finalText, state.scriptModulesToLoad, error, fallback);
        if (!error.isEmpty()) {
            qCWarning(LYI18N_LOG) << "Post call" << name << "for message" << shortenMessage(text) << "failed:"
                                  << error;
        }
    }
}

bool LyI18nPrivate::checkScriptedSyntax(const QString &scripted)
{
    TranslationState &state = *TranslationState::instance();
    const LyLocalizedStringPrivate message;
    const QString none;
    const QStringList noArguments;
    const QList<QVariant> noValues;
    ScriptParser parser(state, ScriptContext{message, none, none, noArguments, noValues}, scripted, none);
    parser.syntaxOnly = true;
    bool parsed = true;
    // run() reports a failed parse only as an empty text; look at each interpolation.
    const QString &start = state.interpolationStart;
    for (qsizetype p = scripted.indexOf(start); p >= 0 && parsed;) {
        const auto interpolation = parser.check(p);
        if (interpolation < 0)
            parsed = false;
        else
            p = scripted.indexOf(start, interpolation);
    }
    return parsed;
}
