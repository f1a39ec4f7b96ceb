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

namespace
{
using MessageData = LyLocalizedStringPrivate::MessageData;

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
    ScriptParser(TranslationState &state, const MessageData &message, const QString &scripted,
                 const QString &language, const QString &country, const QString &ordinary,
                 const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues)
        : m_state(state)
        , m_message(message)
        , m_text(scripted)
        , m_language(language)
        , m_country(country)
        , m_ordinary(ordinary)
        , m_resolvedArguments(resolvedArguments)
        , m_resolvedValues(resolvedValues)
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
    bool readQuoted(qsizetype &pos, QString &text) const;
    void readWord(qsizetype &pos, QString &text) const;
    bool isReference(const QString &word, QVariant &value) const;
    bool startsWithMarker(qsizetype pos, const QString &marker) const
    {
        return QStringView(m_text).mid(pos).startsWith(marker);
    }
    QString substitute(const QString &text) const
    {
        return substitutePlaceholders(text, m_resolvedArguments, m_state.placeholderChar);
    }
    QString tail(qsizetype start) const { return m_text.mid(start); }

    TranslationState &m_state;
    const MessageData &m_message;
    const QString &m_text;
    const QString &m_language;
    const QString &m_country;
    const QString &m_ordinary;
    const QStringList &m_resolvedArguments;
    const QList<QVariant> &m_resolvedValues;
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
        qCWarning(LYI18N_LOG) << "Unclosed interpolation" << tail(start) << "in message" << shortenMessage(m_text);
        return result;
    }

    const QString &close = m_state.interpolationEnd;
    const qsizetype size = m_text.size();
    qsizetype pos = start + m_state.interpolationStart.size();
    QList<QVariant> arguments;
    for (;;) {
        while (pos < size && m_text.at(pos).isSpace())
            ++pos;
        if (pos == size) {
            qCWarning(LYI18N_LOG) << "Unclosed interpolation" << tail(start) << "in message"
                                  << shortenMessage(m_text);
            return result;
        }
        if (startsWithMarker(pos, close))
            break;

        // One argument: segments written next to each other up to white space or the end marker.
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
                    qCWarning(LYI18N_LOG) << "Unclosed quote in interpolation" << tail(start) << "in message"
                                          << shortenMessage(m_text);
                    return result;
                }
                argumentText += substitute(quoted);
            } else if (startsWithMarker(pos, m_state.interpolationStart)) {
                const Interpolation nested = interpolation(pos, depth + 1);
                if (!nested.ok)
                    return result;
                if (nested.fallback)
                    result.fallback = true;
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
            qCWarning(LYI18N_LOG) << "Non-terminated interpolation" << tail(start) << "in message"
                                  << shortenMessage(m_text);
            return result;
        }
        arguments.append(segments == 1 && onlyReference ? referenceValue : QVariant(argumentText));
    }
    result.end = pos + close.size();
    result.ok = true;
    if (syntaxOnly)
        return result;

    QString error;
    bool fallback = false;
    result.text = m_state.scriptingEngine->evaluate(
        arguments, m_language, m_country, QString::fromUtf8(m_message.context), m_message.dynamicContext,
        QString::fromUtf8(m_message.text), m_resolvedArguments, m_resolvedValues, m_ordinary,
        m_state.scriptModulesToLoad, error, fallback);
    if (fallback)
        result.fallback = true;
    if (!error.isEmpty()) {
        result.fallback = true;
        qCWarning(LYI18N_LOG) << "Interpolation" << m_text.mid(start, result.end - start) << "in"
                              << shortenMessage(m_text) << "failed:" << error;
    }
    return result;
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
    if (!ok || n - 1 >= m_message.argumentValues.size())
        return false;
    value = m_message.argumentValues.at(n - 1);
    return true;
}
}

void loadScripting(TranslationState &state)
{
    QMutexLocker locker(&state.lock);
    state.scriptingEngine = nullptr;
    state.scriptingLoadAttempted = true;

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
    state.scriptingEngine = entry();
}

void queueScriptModule(TranslationState &state, const QByteArray &domain, const QString &language)
{
    QMutexLocker locker(&state.lock);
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

ScriptedResult evaluateScripted(TranslationState &state, const MessageData &message, const QString &scripted,
                                const QString &language, const QString &country, const QString &ordinary,
                                const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues)
{
    if (!state.scriptingEngine)
        return {};
    return ScriptParser(state, message, scripted, language, country, ordinary, resolvedArguments, resolvedValues)
        .run();
}

void runPostCalls(TranslationState &state, const MessageData &message, const QString &language,
                  const QString &country, const QString &finalText, const QStringList &resolvedArguments,
                  const QList<QVariant> &resolvedValues)
{
    ScriptingEngine *engine = state.scriptingEngine;
    if (!engine)
        return;
    const QStringList postCalls = engine->listPostCalls(language);
    if (postCalls.isEmpty())
        return;
    const QString context = QString::fromUtf8(message.context);
    const QString text = QString::fromUtf8(message.text);
    for (const QString &name : postCalls) {
        QString error;
        bool fallback = false;
        engine->evaluate(QList<QVariant>{QVariant(name)}, language, country, context, message.dynamicContext, text,
                         resolvedArguments, resolvedValues, finalText, state.scriptModulesToLoad, error, fallback);
        if (!error.isEmpty()) {
            qCWarning(LYI18N_LOG) << "Post call" << name << "for message" << shortenMessage(text) << "failed:"
                                  << error;
        }
    }
}

bool checkScriptedSyntax(const QString &scripted)
{
    TranslationState &state = *TranslationState::instance();
    QMutexLocker locker(&state.lock);
    const MessageData message;
    const QString none;
    const QStringList noArguments;
    const QList<QVariant> noValues;
    ScriptParser parser(state, message, scripted, none, none, none, noArguments, noValues);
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
