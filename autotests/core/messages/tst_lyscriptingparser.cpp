/*
 * Checks how scripted text with "$[...]" interpolations is split into typed arguments, passed to a
 * scripting engine and joined back into a result. A data row goes through run() into
 * evaluateScripted(), which calls the FakeEngine installed in m_state. The fake records its inputs
 * and returns its arguments as text, so the expected strings show exactly how the parser cut them.
 * The other tests check engine inputs, nesting limits, post calls and the queue of script modules.
 * m_state and m_engine are shared by the test functions, so init() restores part of them before
 * each run, while the two module tests use a local state.
 */
#include "lyscripting_p.h"
#include "lytestutil.h"
#include "translationstate_p.h"

#include <QTest>

using LyI18nPrivate::TranslationState;

// The scripted-text parser and the calls into the engine, driven with an in-test
// engine that records every call and answers from the function name it is given.

namespace
{
// Puts the type name before the text, so a number and its string form stay distinguishable:
// qlonglong 5 becomes "qlonglong:5", the string "5" becomes "QString:5".
QString describe(const QVariant &value)
{
    return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
}

// An empty list gives "{}". Values are not escaped, so a nested result passed as an argument shows
// up as braces within braces.
QString describe(const QList<QVariant> &values)
{
    QStringList parts;
    for (const QVariant &value : values)
        parts.append(describe(value));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The first argument, the function name, selects the reply, so a row picks the engine's behaviour
// through its own scripted text. Post calls arrive through the same evaluate().
class FakeEngine final : public ScriptingEngine
{
public:
    // Filled by aggregate initialisation in evaluate(), so the fields must keep the order of the
    // values listed there.
    struct Call {
        QList<QVariant> arguments;
        QString language;
        QString country;
        QString context;
        QHash<QString, QString> dynamicContext;
        QString message;
        QStringList resolvedArguments;
        QList<QVariant> resolvedValues;
        QString ordinary;
        QList<QStringList> modules;
    };

    // "fail" reports an error, "fallback" asks for the ordinary translation, "empty"
    // returns nothing; any other call returns its typed arguments.
    QString evaluate(const QList<QVariant> &arguments, const QString &language, const QString &country,
                     const QString &context, const QHash<QString, QString> &dynamicContext, const QString &message,
                     const QStringList &resolvedArguments, const QList<QVariant> &resolvedValues,
                     const QString &ordinary, QList<QStringList> &modulesToLoad, QString &error,
                     bool &fallback) override
    {
        // Must come before the clear() below: modules would otherwise be recorded as empty and
        // engineInputs() could not compare the queue.
        calls.append({arguments, language, country, context, dynamicContext, message, resolvedArguments,
                      resolvedValues, ordinary, modulesToLoad});
        // The list is a reference to the caller's, so clearing it here empties the caller's queue.
        modulesToLoad.clear();
        // value(0) gives an invalid QVariant when there are no arguments, so "$[]" has an empty
        // name and ends in describe(), which returns "{}".
        const QString name = arguments.value(0).toString();
        if (name == QLatin1String("fail")) {
            // The text returned beside the error is a marker: "ignored" turning up in a result
            // would mean the error was not honoured.
            error = QStringLiteral("boom");
            return QStringLiteral("ignored");
        }
        if (name == QLatin1String("fallback")) {
            // "F" plays the same part for the fallback: the rows that use it expect no text at
            // all.
            fallback = true;
            return QStringLiteral("F");
        }
        // An empty answer without the fallback flag is a valid result: "a$[empty]b" becomes "ab".
        if (name == QLatin1String("empty"))
            return QString();
        return describe(arguments);
    }
    QStringList listPostCalls(const QString &language) override
    {
        // Kept so that postCalls() can check that the names are asked for once, with the language
        // of the message.
        postCallLanguages.append(language);
        return postCalls;
    }

    // In order of evaluation, so a nested interpolation comes before the one that encloses it.
    QList<Call> calls;
    // init() does not reset this list or the next one; a test that fills them has to tidy up
    // itself.
    QStringList postCalls;
    QStringList postCallLanguages;
};

// A function-local static, so the message outlives the run() call that passes on its private data.
const LyLocalizedString &message()
{
    // Argument 1 is the integer 5, argument 2 the string "two"; the resolved strings
    // handed in below differ from both so the test sees which one arrives.
    static const LyLocalizedString m = lyi18n("Source text").subs(5).subs(QStringLiteral("two"));
    return m;
}

// With these values "^1" gives the integer 5 but "%1" gives "X", which tells the two kinds of
// reference apart.
const QStringList &resolvedArguments()
{
    static const QStringList arguments{QStringLiteral("X"), QStringLiteral("Y")};
    return arguments;
}
}

class tst_LyScriptingParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void evaluate_data();
    void evaluate();
    void engineInputs();
    void nestingDepth();
    void withoutEngine();
    void postCalls();
    void moduleQueue();
    // Has to stay after moduleQueue(). Qt Test runs the slots in declaration order, and this one
    // registers a locale directory for "lyscript" through a static call, whereas moduleQueue()
    // expects the module of that domain under the data directory.
    void moduleBesideRegisteredDir();

private:
    ScriptedResult run(const QString &scripted);

    TranslationState m_state;
    FakeEngine m_engine;
};

// Qt Test calls this before each test function and each data row, so the call counts start from
// zero.
void tst_LyScriptingParser::init()
{
    m_engine.calls.clear();
    // Set again each time because withoutEngine() leaves the pointer null.
    m_state.scriptingEngine = &m_engine;
    m_state.scriptingLoadAttempted = true;
}

ScriptedResult tst_LyScriptingParser::run(const QString &scripted)
{
    // The braces hold message, language, country, resolved strings and resolved values, in that
    // order. Language and country are both "de" here; engineInputs() uses different ones to catch
    // a mix-up.
    return evaluateScripted(m_state,
                            {LyLocalizedStringPrivate::data(message()), QStringLiteral("de"), QStringLiteral("de"),
                             resolvedArguments(), {QVariant(qlonglong(5)), QVariant(QStringLiteral("two"))}},
                            scripted, QStringLiteral("Ordinary"));
}

void tst_LyScriptingParser::evaluate_data()
{
    QTest::addColumn<QString>("scripted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("warnings");

// The trailing arguments become the expected warnings, and a row without them expects silence. The
// text goes through QString(), so a row can pass QString() for "no text".
#define ROW(tag, scripted, text, fallback, calls, ...)                                                      \
    QTest::newRow(tag) << QStringLiteral(scripted) << QString(text) << fallback << calls << QStringList{__VA_ARGS__}

    // valid: literal text, argument typing, quoting and escapes
    ROW("no interpolation", "%1 and %2, 100% %3", QStringLiteral("X and Y, 100% %3"), false, 0);
    // Empty brackets are still a call, made with an empty argument list.
    ROW("empty interpolation", "<$[]>", QStringLiteral("<{}>"), false, 1);
    ROW("white space only", "$[ \t\n ]", QStringLiteral("{}"), false, 1);
    ROW("words", "a $[f b] c", QStringLiteral("a {QString:f,QString:b} c"), false, 1);
    // Separators are not limited to ASCII: U+00A0 and U+2003 split arguments and are trimmed at
    // both ends.
    ROW("unicode white space separates", "$[\u00a0f\u2003b\u00a0]", QStringLiteral("{QString:f,QString:b}"), false,
        1);
    // A lone "^1" stands for the first supplied value and keeps its type instead of becoming a
    // string.
    ROW("reference is typed", "$[f ^1]", QStringLiteral("{QString:f,qlonglong:5}"), false, 1);
    ROW("reference is the supplied value", "$[f ^2]", QStringLiteral("{QString:f,QString:two}"), false, 1);
    // A reference counts only as a whole argument. Joined to a quote it is plain text, so "^2" and
    // "x" give "^2x".
    ROW("reference joined with a quote", "$[f ^2'x']", QStringLiteral("{QString:f,QString:^2x}"), false, 1);
    // The message has two arguments, so "^3" refers to nothing and stays a string.
    ROW("reference beyond the count", "$[f ^3]", QStringLiteral("{QString:f,QString:^3}"), false, 1);
    // Numbering starts at 1 and a leading zero is not accepted, so both stay strings.
    ROW("reference zero", "$[f ^0 ^01]", QStringLiteral("{QString:f,QString:^0,QString:^01}"), false, 1);
    ROW("reference with trailing letters", "$[f ^1x]", QStringLiteral("{QString:f,QString:^1x}"), false, 1);
    ROW("placeholder in a quote", "$[f '%1 %2']", QStringLiteral("{QString:f,QString:X Y}"), false, 1);
    ROW("placeholder in a word", "$[f %2]", QStringLiteral("{QString:f,QString:Y}"), false, 1);
    ROW("quote with spaces and brackets", "$[f 'a ] b' c]", QStringLiteral("{QString:f,QString:a ] b,QString:c}"),
        false, 1);
    // The C++ literal doubles the backslash; the parser sees 'it\'s' and drops the single one.
    ROW("escaped apostrophe in a quote", "$[f 'it\\'s']", QStringLiteral("{QString:f,QString:it's}"), false, 1);
    ROW("escaped bracket in a word", "$[f a\\]b]", QStringLiteral("{QString:f,QString:a]b}"), false, 1);
    ROW("escaped space in a word", "$[f a\\ b]", QStringLiteral("{QString:f,QString:a b}"), false, 1);
    // The apostrophe ends the word but not the argument: "ab" and "cd" are segments of one
    // argument, "abcd".
    ROW("apostrophe ends a word", "$[f ab'cd']", QStringLiteral("{QString:f,QString:abcd}"), false, 1);
    // An empty quote still produces an argument, unlike plain white space.
    ROW("empty quote", "$[f '']", QStringLiteral("{QString:f,QString:}"), false, 1);
    // A space between "$" and "[" breaks the marker, so no call is made, and quotes or brackets
    // outside an interpolation have no meaning.
    ROW("markers outside are literal", "'$ [x] ]'", QStringLiteral("'$ [x] ]'"), false, 0);
    ROW("adjacent interpolations", "$[f]$[g]", QStringLiteral("{QString:f}{QString:g}"), false, 2);
    ROW("empty result", "a$[empty]b", QStringLiteral("ab"), false, 1);

    // nested interpolations
    ROW("nested argument", "$[f $[g x]]", QStringLiteral("{QString:f,QString:{QString:g,QString:x}}"), false, 2);
    // The inner result is joined with the text around it into one string argument.
    ROW("nested among segments", "$[f pre$[g]post]", QStringLiteral("{QString:f,QString:pre{QString:g}post}"),
        false, 2);
    // The inner call receives the integer; the outer one receives the inner result, which is a
    // string.
    ROW("nested reference stays typed inside", "$[f $[g ^1]]",
        QStringLiteral("{QString:f,QString:{QString:g,qlonglong:5}}"), false, 2);

    // fallback and errors
    ROW("fallback", "a $[fallback] b", QString(), true, 1);
    // Two calls are expected: the second interpolation still runs although the result is already
    // decided.
    ROW("fallback does not stop the walk", "$[fallback] $[f]", QString(), true, 2);
    // The outer function is called as well, and the inner request still makes the whole result a
    // fallback.
    ROW("nested fallback", "$[f $[fallback]]", QString(), true, 2);
    // FakeEngine leaves the fallback flag alone for "fail", so the true expected here follows from
    // the error.
    ROW("error falls back", "a $[fail x] b", QString(), true, 1,
        QStringLiteral("Interpolation \"$[fail x]\" in \"a $[fail x] b\" failed: \"boom\""));

    // malformed: the scripted part yields nothing
    ROW("ends after the marker", "$[", QString(), false, 0,
        QStringLiteral("Unclosed interpolation \"$[\" in message \"$[\""));
    // "Unclosed" is expected when the text ends where another argument could begin,
    // "Non-terminated" when it ends in or right after an argument, as in the next row.
    ROW("ends in white space", "a $[f ", QString(), false, 0,
        QStringLiteral("Unclosed interpolation \"$[f \" in message \"a $[f \""));
    ROW("ends after a word", "a $[f", QString(), false, 0,
        QStringLiteral("Non-terminated interpolation \"$[f\" in message \"a $[f\""));
    // The text holds one backslash and the warning two, because the logged strings are quoted and
    // escaped.
    ROW("ends after a backslash in a word", "$[f x\\", QString(), false, 0,
        QStringLiteral("Non-terminated interpolation \"$[f x\\\\\" in message \"$[f x\\\\\""));
    ROW("ends inside a quote", "$[f 'x", QString(), false, 0,
        QStringLiteral("Unclosed quote in interpolation \"$[f 'x\" in message \"$[f 'x\""));
    ROW("ends after a backslash in a quote", "$[f 'x\\", QString(), false, 0,
        QStringLiteral("Unclosed quote in interpolation \"$[f 'x\\\\\" in message \"$[f 'x\\\\\""));
    ROW("ends right after a closed quote", "$[f 'x'", QString(), false, 0,
        QStringLiteral("Non-terminated interpolation \"$[f 'x'\" in message \"$[f 'x'\""));
    // The inner interpolation was complete, so it has been called once; the outer one never gets
    // that far.
    ROW("ends after a nested interpolation", "$[f $[g]", QString(), false, 1,
        QStringLiteral("Non-terminated interpolation \"$[f $[g]\" in message \"$[f $[g]\""));
    // The warning quotes the text from the innermost open marker, but names the whole message.
    ROW("inner one reports", "$[f $[g", QString(), false, 0,
        QStringLiteral("Non-terminated interpolation \"$[g\" in message \"$[f $[g\""));
    ROW("earlier results are dropped", "ok $[f] then $[g", QString(), false, 1,
        QStringLiteral("Non-terminated interpolation \"$[g\" in message \"ok $[f] then $[g\""));
    // The message is cut to 20 characters plus "...": five for "$[f '" and fifteen for "a" to "o".
    // The interpolation itself is quoted in full.
    ROW("long message is shortened", "$[f 'abcdefghijklmnopqrstuvwxyz", QString(), false, 0,
        QStringLiteral("Unclosed quote in interpolation \"$[f 'abcdefghijklmnopqrstuvwxyz\" "
                       "in message \"$[f 'abcdefghijklmno...\""));
#undef ROW
}

void tst_LyScriptingParser::evaluate()
{
    QFETCH(QString, scripted);
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    QFETCH(int, calls);
    QFETCH(QStringList, warnings);

    LogCapture log;
    const ScriptedResult result = run(scripted);
    // QString treats null and empty as equal, so this comparison does not separate them;
    // nestingDepth() and withoutEngine() test isNull() instead.
    QCOMPARE(result.text, text);
    QCOMPARE(result.fallback, fallback);
    QCOMPARE(int(m_engine.calls.size()), calls);
    QCOMPARE(log.texts("oru.i18n"), warnings);
}

void tst_LyScriptingParser::engineInputs()
{
    const LyLocalizedString msg =
        lyi18nc("the context", "Grüße").subs(5).inContext(QStringLiteral("case"), QStringLiteral("acc"));
    const QList<QStringList> queued{{QStringLiteral("/data/de.js"), QStringLiteral("de")}};
    m_state.scriptModulesToLoad = queued;
    // Deliberately unlike the message's own argument, 5. The expected "qlonglong:5" shows that
    // "^1" reads the message, while 7 and "v" reach the engine as resolvedValues.
    const QList<QVariant> values{QVariant(7), QVariant(QStringLiteral("v"))};

    const ScriptedResult result =
        evaluateScripted(m_state,
                         {LyLocalizedStringPrivate::data(msg), QStringLiteral("de"), QStringLiteral("at"),
                          {QStringLiteral("X"), QStringLiteral("Y")}, values},
                         QStringLiteral("$[f ^1 '%2']"), QStringLiteral("Ordinary"));
    QCOMPARE(result.text, QStringLiteral("{QString:f,qlonglong:5,QString:Y}"));

    QCOMPARE(m_engine.calls.size(), 1);
    const FakeEngine::Call &call = m_engine.calls.first();
    QCOMPARE(call.language, QStringLiteral("de"));
    QCOMPARE(call.country, QStringLiteral("at"));
    QCOMPARE(call.context, QStringLiteral("the context"));
    QCOMPARE(call.dynamicContext, (QHash<QString, QString>{{QStringLiteral("case"), QStringLiteral("acc")}}));
    QCOMPARE(call.message, QStringLiteral("Grüße"));
    QCOMPARE(call.resolvedArguments, (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    QCOMPARE(call.resolvedValues, values);
    QCOMPARE(call.ordinary, QStringLiteral("Ordinary"));
    // The engine gets the library's own queue and may empty it.
    QCOMPARE(call.modules, queued);
    QVERIFY(m_state.scriptModulesToLoad.isEmpty());
}

void tst_LyScriptingParser::nestingDepth()
{
    // nested(2) gives "$[f $[f ]]". Each opening is four characters long, which the offset further
    // down relies on.
    auto nested = [](int depth) {
        return QStringLiteral("$[f ").repeated(depth) + QStringLiteral("]").repeated(depth);
    };

    // The deepest nesting followed still evaluates, innermost first.
    {
        LogCapture log;
        const ScriptedResult result = run(nested(maxInterpolationDepth));
        QVERIFY(!result.text.isEmpty());
        QCOMPARE(int(m_engine.calls.size()), maxInterpolationDepth);
        // The first recorded call is the innermost, which has no nested argument; the space before
        // its bracket adds none.
        QCOMPARE(describe(m_engine.calls.first().arguments), QStringLiteral("{QString:f}"));
        QVERIFY(log.texts("oru.i18n").isEmpty());
    }

    // One level more is reported as unclosed at the level that is not followed.
    m_engine.calls.clear();
    {
        LogCapture log;
        const QString scripted = nested(maxInterpolationDepth + 1);
        const ScriptedResult result = run(scripted);
        QVERIFY(result.text.isNull());
        QVERIFY(!result.fallback);
        QVERIFY(m_engine.calls.isEmpty());
        // Skips the four-character openings of the levels that are followed, leaving the extra
        // "$[f " and all closing brackets.
        const QString innermost = scripted.mid(4 * maxInterpolationDepth);
        QCOMPARE(log.texts("oru.i18n"),
                 QStringList{QStringLiteral("Unclosed interpolation \"%1\" in message \"%2...\"")
                                 .arg(innermost, scripted.left(20))});
    }

    // Hostile catalog text: a very deep unclosed nesting costs one warning, not the stack.
    m_engine.calls.clear();
    {
        LogCapture log;
        const QString scripted = QStringLiteral("$[").repeated(200000);
        const ScriptedResult result = run(scripted);
        QVERIFY(result.text.isNull());
        const QStringList warnings = log.texts("oru.i18n");
        QCOMPARE(warnings.size(), 1);
        // An opening is just "$[" here, so the offset is two characters per level.
        const QString tail = scripted.mid(2 * maxInterpolationDepth);
        QCOMPARE(warnings.first(), QStringLiteral("Unclosed interpolation \"%1\" in message \"%2...\"")
                                       .arg(tail, scripted.left(20)));
    }
}

void tst_LyScriptingParser::withoutEngine()
{
    // The text has both a good and a broken interpolation; without an engine not even the broken
    // one is reported.
    m_state.scriptingEngine = nullptr;
    LogCapture log;
    const ScriptedResult result = run(QStringLiteral("text $[f] and a broken $["));
    QVERIFY(result.text.isNull());
    QVERIFY(!result.fallback);
    QVERIFY(log.entries().isEmpty());
}

void tst_LyScriptingParser::postCalls()
{
    // "fail" makes evaluate() report an error, so one run covers a silent post call and a failing
    // one.
    m_engine.postCalls = QStringList{QStringLiteral("first"), QStringLiteral("fail")};
    m_engine.postCallLanguages.clear();
    const LyLocalizedString msg = lyi18n("A source text that is long");

    LogCapture log;
    runPostCalls(m_state,
                 {LyLocalizedStringPrivate::data(msg), QStringLiteral("de"), QStringLiteral("de"),
                  {QStringLiteral("X")}, {QVariant(1)}},
                 QStringLiteral("Final"));
    // Emptied before the first QCOMPARE, which returns from the function on failure and would
    // leave the names behind for later tests.
    m_engine.postCalls.clear();

    QCOMPARE(m_engine.postCallLanguages, QStringList{QStringLiteral("de")});
    QCOMPARE(m_engine.calls.size(), 2);
    // The name listed by the engine comes back as the sole argument.
    QCOMPARE(describe(m_engine.calls.at(0).arguments), QStringLiteral("{QString:first}"));
    QCOMPARE(describe(m_engine.calls.at(1).arguments), QStringLiteral("{QString:fail}"));
    for (const FakeEngine::Call &call : std::as_const(m_engine.calls)) {
        // A post call gets the finished text in the parameter that carries the ordinary
        // translation during an interpolation.
        QCOMPARE(call.ordinary, QStringLiteral("Final"));
        QCOMPARE(call.message, QStringLiteral("A source text that is long"));
    }
    QCOMPARE(log.texts("oru.i18n"),
             QStringList{QStringLiteral(
                 "Post call \"fail\" for message \"A source text that i...\" failed: \"boom\"")});
}

void tst_LyScriptingParser::moduleQueue()
{
    // XDG_DATA_DIRS points at the fixture data, which has modules for (lyscript, de),
    // (lyi18n6, de) and (lyscript, fr).
    TranslationState state;
    const QString dataDir = QStringLiteral(LYTEST_SCRIPT_DATA_DIR);
    const QStringList deModule{dataDir + QStringLiteral("/locale/de/LC_SCRIPTS/lyscript/lyscript.js"),
                               QStringLiteral("de")};

    // Creating a catalog queues its module once; a domain without one queues nothing.
    state.getCatalog("lyscript", QStringLiteral("de"));
    state.getCatalog("lyscript", QStringLiteral("de"));
    state.getCatalog("nomodule", QStringLiteral("de"));
    state.getCatalog("lyscript", QStringLiteral("it"));
    // A single entry after four requests: the repeat adds nothing, and neither "nomodule" nor
    // Italian has a module.
    QCOMPARE(state.scriptModulesToLoad, QList<QStringList>{deModule});
    QCOMPARE(state.scriptModules.value(QStringLiteral("de")), QList<QByteArray>{"lyscript"});

    // Queueing the same pair again, even directly, is ignored; another language is not.
    queueScriptModule(state, "lyscript", QStringLiteral("de"));
    // Appended after the German entry, so the queue keeps the order of the requests.
    queueScriptModule(state, "lyscript", QStringLiteral("fr"));
    QCOMPARE(state.scriptModulesToLoad,
             (QList<QStringList>{deModule,
                                 {dataDir + QStringLiteral("/locale/fr/LC_SCRIPTS/lyscript/lyscript.js"),
                                  QStringLiteral("fr")}}));
}

void tst_LyScriptingParser::moduleBesideRegisteredDir()
{
    // A domain that brings its own locale directory finds its module there first; a
    // language the directory has no module for falls back to the data locations.
    TranslationState state;
    const QString registered = QStringLiteral(LYTEST_SCRIPT_REGISTERED_DIR);
    const QString dataDir = QStringLiteral(LYTEST_SCRIPT_DATA_DIR);
    LyLocalizedString::addDomainLocaleDir("lyscript", registered);
    queueScriptModule(state, "lyscript", QStringLiteral("de"));
    queueScriptModule(state, "lyscript", QStringLiteral("fr"));
    // A registered directory is itself the locale root, so the language follows directly; under a
    // data location "/locale" comes first.
    QCOMPARE(state.scriptModulesToLoad,
             (QList<QStringList>{{registered + QStringLiteral("/de/LC_SCRIPTS/lyscript/lyscript.js"), QStringLiteral("de")},
                                 {dataDir + QStringLiteral("/locale/fr/LC_SCRIPTS/lyscript/lyscript.js"),
                                  QStringLiteral("fr")}}));
}

// Supplies a main() with a QCoreApplication, which suffices without a GUI. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_LyScriptingParser)
#include "tst_lyscriptingparser.moc"
