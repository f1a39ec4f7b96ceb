// lyi18n check: the rules of this library applied to translations in .po files, before
// they are compiled. The files are read with gettext's own PO reader (libgettextpo);
// markup, UI markers and scripted parts are read with the library's own readers, so a
// translation passes here exactly when the library reads it as intended.

#include "lyi18ntool.h"

#include "lyscripting_p.h"
#include "lyuitmarkers_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include <LyLocalizedString>
#include <LyuitSetup>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <limits>
#include <vector>
#include <gettext-po.h>
#include <map>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// libgettextpo's grammar keeps a few strings of each file read (gettext 0.21) that
// po_file_free() does not release. The library has no frame pointers, so the leak
// check sees only its allocator: everything it allocates is let through (what it
// hands to us is freed above all the same).
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:libgettextpo.so\n";
}
#endif

namespace
{
// Longer texts are not translations but damaged or hostile files.
constexpr qsizetype maxTextBytes = 64 * 1024;
// Plural forms are told apart by evaluating the header's formula for the counts up to
// here; every formula in use repeats its pattern well before.
constexpr unsigned long pluralProbeLimit = 1000;
// Kept as an array so that sizeof counts its characters: 4 bytes less the terminating null gives
// 3. In "a|/|b" the fence is found at 1 and the scripted part starts at 1 + 3 = 4.
const char scriptFence[] = "|/|";

// One finding. Line numbers count from 1; 0 means that no line is known, and run() then prints the
// path alone.
struct Problem {
    qsizetype line;
    bool error;
    QString text;
};

// The result for one file. When unreadable is set, checking stopped before any entry was visited,
// so the three counters are still 0 and run() refuses to downgrade the errors.
struct FileReport {
    QString file;
    // Counts entries, not forms. A plural entry with at least one non-empty form that is not fuzzy
    // counts here, even if other forms are empty or a text turns out too long.
    int translated = 0;
    int fuzzy = 0;
    int untranslated = 0;
    QList<Problem> problems;
    bool unreadable = false;
};

// The C expression of a Plural-Forms header ("n != 1", "n==1 ? 0 : n%10>=2 && ...").
class PluralFormula
{
public:
    // Recursive descent over the text, building a tree in m_nodes. All state is reset first, so an
    // object can parse again. Success needs both a root and the whole text consumed: "n != 1)"
    // yields a root but leaves ")" unread, so it is refused.
    bool parse(const QByteArray &expression)
    {
        m_text = expression;
        m_pos = 0;
        m_nodes.clear();
        m_depth = 0;
        m_root = ternary();
        skipSpace();
        return m_root >= 0 && m_pos == m_text.size();
    }

    // Call this only after parse() has returned true. A failed parse can leave m_root at -1, which
    // eval() would use as an index.
    unsigned long evaluate(unsigned long n) const { return eval(m_root, n); }

private:
    // Children are indexes into m_nodes rather than pointers, because push_back may move the
    // vector's storage. A child is always stored before its parent, so the tree cannot contain a
    // cycle.
    struct Node {
        char op; // 'n', '#', '?', or the operator's first character (with '=' '!' '<' '>' 'l' 'g' '&' '|')
        unsigned long value = 0;
        int a = -1, b = -1, c = -1;
    };

    void skipSpace()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'))
            ++m_pos;
    }
    // Consumes the token if it comes next after white space. On a mismatch only the white space is
    // skipped, so the caller can go on to try another token from the same place. Near the end of
    // the text mid() returns fewer characters, which simply fails to match.
    bool take(const char *token)
    {
        skipSpace();
        const qsizetype length = qsizetype(qstrlen(token));
        if (m_text.mid(m_pos, length) != token)
            return false;
        m_pos += length;
        return true;
    }
    // Adds an operator node and passes failure upwards: a missing operand (-1) makes the result
    // -1, so callers can nest parse calls without testing each one. Only '!' may lack b, and only
    // '?' needs c.
    int node(char op, int a, int b = -1, int c = -1)
    {
        if (a < 0 || (op != '!' && b < 0) || (op == '?' && c < 0))
            return -1;
        m_nodes.push_back({op, 0, a, b, c});
        return int(m_nodes.size()) - 1;
    }
    // Headers come from files: a pathological nesting must not exhaust the stack.
    static constexpr int maxDepth = 64;
    struct DepthGuard {
        // A reference to the parser's counter, so the destructor lowers it on every way out of a
        // function, including the early returns for errors.
        int &depth;
        explicit DepthGuard(int &d) : depth(++d) {}
        ~DepthGuard() { --depth; }
    };
    // Parses a condition with an optional "? :" pair. Both branches call ternary() again, which
    // makes it group to the right: "n==1 ? 0 : n==2 ? 1 : 2" becomes n==1 ? 0 : (n==2 ? 1 : 2).
    int ternary()
    {
        const DepthGuard guard(m_depth);
        if (m_depth > maxDepth)
            return -1;
        const int condition = binary(0);
        // Without a "?" the condition is the whole expression, so a plain "n != 1" comes back from
        // here unchanged, and so does a failure.
        if (condition < 0 || !take("?"))
            return condition;
        const int yes = ternary();
        if (yes < 0 || !take(":"))
            return -1;
        const int no = ternary();
        return node('?', condition, yes, no);
    }
    // Precedence levels from loosest to tightest.
    int binary(int level)
    {
        // The order inside a level matters as well: take() matches prefixes, so "<=" has to be
        // tried before "<", or "n<=1" would be read as "n<" followed by a stray "=". The code for
        // "!=" is 'N' because '!' already stands for negation.
        static const std::vector<std::vector<std::pair<const char *, char>>> levels = {
            {{"||", '|'}},
            {{"&&", '&'}},
            {{"==", '='}, {"!=", 'N'}},
            {{"<=", 'l'}, {">=", 'g'}, {"<", '<'}, {">", '>'}},
            {{"+", '+'}, {"-", '-'}},
            {{"*", '*'}, {"/", '/'}, {"%", '%'}},
        };
        if (level == int(levels.size()))
            return unary();
        // Reads the tighter level first, then folds each further operator into the left side,
        // which groups to the left: "10-3-2" becomes (10-3)-2 = 5 and not 10-(3-2) = 9.
        int left = binary(level + 1);
        for (;;) {
            if (left < 0)
                return -1;
            char op = 0;
            for (const auto &[token, code] : levels[size_t(level)]) {
                skipSpace();
                // "!=" must not be read as the unary "!" and "<" not as the start of "<=".
                if (take(token)) {
                    op = code;
                    break;
                }
            }
            // No operator of this level follows. What comes next belongs to a looser level, a
            // closing parenthesis, a "?" or ":", or the end, and is left for the caller.
            if (!op)
                return left;
            left = node(op, left, binary(level + 1));
        }
    }
    // Parses a negation, a parenthesised expression, the variable n or a number. It carries its
    // own depth guard because a run of "!" recurses here without passing through ternary().
    int unary()
    {
        const DepthGuard guard(m_depth);
        if (m_depth > maxDepth)
            return -1;
        if (take("!"))
            return node('!', unary());
        if (take("(")) {
            const int inner = ternary();
            return take(")") ? inner : -1;
        }
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == 'n') {
            ++m_pos;
            m_nodes.push_back({'n'});
            return int(m_nodes.size()) - 1;
        }
        // At most nine digits are read, so the value stays within 999999999 and fits even a 32-bit
        // unsigned long. A tenth digit remains unread and makes the parse fail as trailing text.
        unsigned long value = 0;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9' && m_pos - start < 9)
            value = value * 10 + unsigned(m_text[m_pos++] - '0');
        if (m_pos == start)
            return -1;
        m_nodes.push_back({'#', value});
        return int(m_nodes.size()) - 1;
    }
    // Walks the tree for one count. Example for "n%10==1 && n%100!=11" with n = 21: 21%10 is 1,
    // equal to 1, and 21%100 is 21, not 11, so the result is 1. With n = 11 the second test fails
    // and the result is 0.
    unsigned long eval(int i, unsigned long n) const
    {
        const Node &x = m_nodes[size_t(i)];
        switch (x.op) {
        case 'n': return n;
        case '#': return x.value;
        case '?': return eval(x.a, n) ? eval(x.b, n) : eval(x.c, n);
        case '!': return !eval(x.a, n);
        default: break;
        }
        // Both operands are computed before the operator is looked at, also for "||" and "&&". The
        // result is the same as with short-circuiting, since evaluation has no side effects and a
        // zero divisor is handled below.
        const unsigned long a = eval(x.a, n);
        const unsigned long b = eval(x.b, n);
        switch (x.op) {
        case '|': return a || b;
        case '&': return a && b;
        case '=': return a == b;
        case 'N': return a != b;
        case 'l': return a <= b;
        case 'g': return a >= b;
        case '<': return a < b;
        case '>': return a > b;
        case '+': return a + b;
        // Unsigned arithmetic: 0 - 1 wraps to a huge value. If that is the final result, the range
        // check in Checker::check() refuses the formula.
        case '-': return a - b;
        case '*': return a * b;
        // Division by zero is undefined in C++ and the divisor comes from the file, so it is
        // defined as 0 here, and likewise for the remainder.
        case '/': return b ? a / b : 0;
        case '%': return b ? a % b : 0;
        default: return 0;
        }
    }

    QByteArray m_text;
    qsizetype m_pos = 0;
    std::vector<Node> m_nodes;
    int m_root = -1;
    int m_depth = 0;
};

// The numbers of the placeholders in a text, read as substitution reads them: the
// placeholder character, a first digit 1 to 9, then digits of any script.
QSet<int> placeholders(const QString &text)
{
    QSet<int> found;
    const qsizetype size = text.size();
    // The bound p + 1 < size ensures there is a character after the percent sign; a "%" at the
    // very end is no placeholder.
    for (qsizetype p = text.indexOf(QLatin1Char('%')); p >= 0 && p + 1 < size; p = text.indexOf(QLatin1Char('%'), p + 1)) {
        const int first = text.at(p + 1).digitValue();
        if (first < 1 || first > 9)
            continue;
        // The number is capped while it is built, so a long run of digits cannot overflow qint64,
        // and is then clamped to the int range. Such a number still counts as a placeholder and
        // can be reported.
        qint64 number = 0;
        qsizetype q = p + 1;
        for (; q < size && text.at(q).digitValue() >= 0; ++q)
            number = qMin<qint64>(number * 10 + text.at(q).digitValue(), qint64(1) << 40);
        found.insert(int(qMin<qint64>(number, std::numeric_limits<int>::max())));
        // Places p on the last digit, so the next search starts right behind the number. In
        // "%12%3" the search resumes at the second "%", giving 12 and 3.
        p = q - 1;
    }
    return found;
}

QString placeholderList(QList<int> numbers)
{
    // The numbers come from a QSet, whose order is not fixed; sorting keeps messages the same from
    // run to run.
    std::sort(numbers.begin(), numbers.end());
    QStringList names;
    for (int n : numbers)
        names.append(QLatin1Char('%') + QString::number(n));
    return names.join(QLatin1String(", "));
}

QString sortedJoin(QStringList names)
{
    // The names come from hashes and sets without a dependable order, so they are sorted to keep
    // the messages stable.
    names.sort();
    return names.join(QLatin1String(", "));
}

// An accelerator marker is an ampersand before a letter or digit. A doubled ampersand
// is a literal one, and an entity reference (&lt; &#160;) is no marker either.
bool hasAcceleratorMarker(const QString &text)
{
    // \G ties the match to the offset given, so the pattern tests the ampersand at i and not some
    // entity further on.
    static const QRegularExpression entity(QStringLiteral("\\G&([a-z]+|#[0-9]+|#x[0-9a-fA-F]+);"));
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('&'), i + 1)) {
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('&')) {
            // Steps over the second ampersand of the pair. Otherwise "&&File" would be read as a
            // literal ampersand followed by a marker before "F".
            ++i;
            continue;
        }
        if (entity.match(text, i).hasMatch())
            continue;
        if (next.isLetterOrNumber())
            return true;
    }
    return false;
}

// The lines of the msgstr keywords of each live entry, in file order: a plain scan for
// line numbers only (libgettextpo does not give them); the reading itself is gettext's.
QList<QList<qsizetype>> msgstrLines(const QByteArray &bytes)
{
    // One inner list per entry, indexed by plural form; an entry without plural has a single line
    // in it. The header is an entry too, and check() counts its messages the same way to stay in
    // step.
    QList<QList<qsizetype>> entries;
    qsizetype line = 0;
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++line;
        // Obsolete entries begin with "#~", so their msgstr does not match below. Continuation
        // lines begin with a quotation mark and do not match either.
        const QByteArray text = bytes.mid(start, end - start).trimmed();
        if (text.startsWith("msgstr[")) {
            // "msgstr[0]" opens a new entry and higher forms join the last one. The isEmpty() test
            // keeps last() valid when a damaged file starts with a higher form.
            if (text.startsWith("msgstr[0]") || entries.isEmpty())
                entries.append(QList<qsizetype>());
            entries.last().append(line);
        } else if (text.startsWith("msgstr")) {
            entries.append(QList<qsizetype>{line});
        }
        start = end + 1;
    }
    return entries;
}

// The PO reader reports through these; a fatal report must not return to it.
thread_local QList<Problem> *readerProblems = nullptr;
// The jump target lives in the stack frame of readPoFile(), so it is set only while that function
// is running and cleared before it returns.
thread_local std::jmp_buf *readerAbort = nullptr;

// Notes everything above a warning as an error. One such note is enough for check() to treat the
// file as unreadable, even if the reader went on and returned a file.
void readerError(int severity, po_message_t, const char *, size_t lineno, size_t, int, const char *text)
{
    if (readerProblems && severity != PO_SEVERITY_WARNING) {
        // The reader passes (size_t)-1 when it has no line number; that becomes 0, the value for
        // "no line" in Problem.
        const qsizetype line = lineno == size_t(-1) ? 0 : qsizetype(lineno);
        readerProblems->append({line, true, QString::fromLocal8Bit(text ? text : "unreadable").trimmed()});
    }
    // gettext requires that the handler does not return after a fatal error, hence the jump back
    // to the setjmp() in readPoFile().
    if (severity == PO_SEVERITY_FATAL_ERROR && readerAbort)
        std::longjmp(*readerAbort, 1);
}

// Called for a problem that involves two places, such as a duplicate definition. Both texts are
// joined into one report at the first place; the second position is dropped.
void readerError2(int severity, po_message_t m1, const char *f1, size_t l1, size_t c1, int ml1, const char *t1,
                  po_message_t, const char *, size_t, size_t, int, const char *t2)
{
    const QByteArray both = QByteArray(t1) + ' ' + QByteArray(t2);
    readerError(severity, m1, f1, l1, c1, ml1, both.constData());
}

const po_xerror_handler readerHandler = {readerError, readerError2};

// Kept apart from C++ objects with destructors: a fatal report jumps out of the reader.
po_file_t readPoFile(const char *path, QList<Problem> &problems)
{
    std::jmp_buf abortPoint;
    readerProblems = &problems;
    readerAbort = &abortPoint;
    // Set before setjmp() and not changed before a jump, so after a fatal report it still holds
    // null and the caller sees a failed read.
    po_file_t file = nullptr;
    if (setjmp(abortPoint) == 0)
        file = po_file_read(path, &readerHandler);
    // Reached after a normal read and after a jump alike, so neither pointer outlives the objects
    // it refers to.
    readerProblems = nullptr;
    readerAbort = nullptr;
    return file;
}

// Collects the warnings the library's readers log while a scripted part is parsed.
thread_local QStringList *capturedWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

// Message handlers are global to the process, whereas capturedWarnings is per thread. Warnings
// from other threads, and messages of other types, therefore still go to the handler that was
// installed before.
void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (capturedWarnings && type == QtWarningMsg) {
        capturedWarnings->append(message);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

class Checker
{
public:
    // Tags accepted in addition to tagDefs. Nothing is known about their attributes, so those are
    // not checked.
    QSet<QString> extraTags;
    // Borrowed, not owned. It must be set before check() is called and stay valid as long as the
    // checker is used, since it is dereferenced without a null test.
    const QHash<QString, LyuitTagDef> *tagDefs = nullptr;

    FileReport check(const QString &path);

private:
    void problem(qsizetype line, bool error, const QString &text) { m_report.problems.append({line, error, text}); }
    void checkMarker(const QString &context, qsizetype line);
    bool isMarkup(const QString &source, QSet<QString> &tags) const;
    void checkForm(const QString &translation, qsizetype line, const QSet<int> &sourcePlaceholders,
                   bool mayDropPlaceholders, bool markup, const QSet<QString> &sourceTags, bool sourceAccelerator);

    FileReport m_report;
};

void Checker::checkMarker(const QString &context, qsizetype line)
{
    // A context is a UI marker only if it starts with "@"; any other msgctxt is ordinary
    // disambiguation and is left alone.
    if (!context.trimmed().startsWith(QLatin1Char('@')))
        return;
    const UiMarker marker = splitUiMarker(context);
    const LyuitSharedData &data = LyuitSharedData::instance();
    if (marker.role.isEmpty())
        return;
    // value() gives 0 for a name not in the table, so 0 serves as "unknown". Without a valid role
    // the cue cannot be judged, which is why the function returns after reporting.
    const int role = data.markerRoles.value(marker.role);
    if (!role) {
        problem(line, true,
                QStringLiteral("unknown UI marker role '@%1'; valid roles: %2")
                    .arg(marker.role, sortedJoin(data.markerRoles.keys())));
        return;
    }
    if (!marker.cue.isEmpty()) {
        const int cue = data.markerCues.value(marker.cue);
        const QSet<int> cues = data.roleCues.value(role);
        // Two cases share this report: a cue unknown to the library (0) is called "unknown", and
        // one that exists but does not belong to this role is called "misplaced". The suggestions
        // list only the cues of the role.
        if (!cue || !cues.contains(cue)) {
            QStringList names;
            for (auto it = data.markerCues.cbegin(); it != data.markerCues.cend(); ++it) {
                if (cues.contains(it.value()))
                    names.append(it.key());
            }
            problem(line, true,
                    QStringLiteral("%1 UI marker cue ':%2' for role '@%3'; valid cues: %4")
                        .arg(cue ? QStringLiteral("misplaced") : QStringLiteral("unknown"), marker.cue, marker.role,
                             sortedJoin(names)));
        }
    }
    if (!marker.format.isEmpty() && data.markerFormats.value(marker.format) == Lyuit::FormatUndefined) {
        QStringList names;
        for (auto it = data.markerFormats.cbegin(); it != data.markerFormats.cend(); ++it) {
            if (it.value() != Lyuit::FormatUndefined)
                names.append(it.key());
        }
        problem(line, true,
                QStringLiteral("unknown UI marker format '/%1'; valid formats: %2").arg(marker.format, sortedJoin(names)));
    }
}

// A source text is marked up when the markup reader reads it and every tag in it belongs
// to the vocabulary; a source with other tags (HTML for a Qt label) is left alone.
bool Checker::isMarkup(const QString &source, QSet<QString> &tags) const
{
    if (!source.contains(QLatin1Char('<')))
        return false;
    // A source that the markup reader cannot read is not reported: it is treated as plain text,
    // and the markup checks are skipped for its translations.
    const LyuitOutline outline = outlineMarkup(source);
    if (!outline.error.isEmpty() || outline.elements.isEmpty())
        return false;
    for (const LyuitOutline::Element &element : outline.elements) {
        if (!tagDefs->contains(element.name) && !extraTags.contains(element.name))
            return false;
        tags.insert(element.name);
    }
    return true;
}

void Checker::checkForm(const QString &translation, qsizetype line, const QSet<int> &sourcePlaceholders,
                        bool mayDropPlaceholders, bool markup, const QSet<QString> &sourceTags,
                        bool sourceAccelerator)
{
    // Everything before the first fence is the ordinary text, everything after it the script.
    // Markup and accelerator checks look at the ordinary part only.
    const qsizetype fence = translation.indexOf(QLatin1String(scriptFence));
    const QString ordinary = fence < 0 ? translation : translation.left(fence);
    const QString scripted = fence < 0 ? QString() : translation.mid(fence + qsizetype(sizeof(scriptFence) - 1));

    const QSet<int> used = placeholders(ordinary);
    // Extra placeholders are sought in both parts, missing ones only in the ordinary text. With %1
    // and %2 in the source, "%1|/|%3" gives extra %3 and missing %2; a %2 used only in the script
    // would still count as missing.
    const QList<int> extra = (used | placeholders(scripted)).subtract(sourcePlaceholders).values();
    if (!extra.isEmpty()) {
        problem(line, true,
                QStringLiteral("placeholder %1 not in the source text (users would see it as written)")
                    .arg(placeholderList(extra)));
    }
    const QList<int> missing = QSet<int>(sourcePlaceholders).subtract(used).values();
    if (!missing.isEmpty() && !mayDropPlaceholders)
        problem(line, false, QStringLiteral("placeholder %1 of the source text is missing").arg(placeholderList(missing)));

    if (markup) {
        const LyuitOutline outline = outlineMarkup(ordinary);
        if (!outline.error.isEmpty()) {
            problem(line, true, QStringLiteral("markup does not parse: %1").arg(outline.error));
        } else {
            QSet<QString> tags;
            for (const LyuitOutline::Element &element : outline.elements) {
                tags.insert(element.name);
                const auto def = tagDefs->constFind(element.name);
                if (def == tagDefs->cend()) {
                    if (!extraTags.contains(element.name))
                        problem(line, true, QStringLiteral("unknown markup tag <%1>").arg(element.name));
                    // There is no definition to compare attributes with, whether the tag is an
                    // extra one or unknown.
                    continue;
                }
                for (const QString &attribute : element.attributes) {
                    if (!def->acceptedAttributes.contains(attribute)) {
                        const QStringList valid = def->acceptedAttributes.values();
                        problem(line, true,
                                QStringLiteral("markup tag <%1> has no attribute '%2'%3")
                                    .arg(element.name, attribute,
                                         valid.isEmpty() ? QStringLiteral(" (it takes none)")
                                                         : QStringLiteral("; valid: ") + sortedJoin(valid)));
                    }
                }
            }
            // Compares sets of names, so the order and number of uses may differ from the source.
            // This runs only if the markup parsed, since an incomplete outline would produce false
            // reports of missing tags.
            for (const QString &tag : sourceTags) {
                if (!tags.contains(tag))
                    problem(line, true, QStringLiteral("markup tag <%1> of the source text is missing").arg(tag));
            }
        }
    }

    if (fence >= 0) {
        QStringList warnings;
        // The pointer is set before the handler is installed and cleared after the old handler is
        // back. It refers to a local list, so it must not remain set when this function returns.
        capturedWarnings = &warnings;
        previousHandler = qInstallMessageHandler(captureHandler);
        const bool parsed = checkScriptedSyntax(scripted);
        qInstallMessageHandler(previousHandler);
        capturedWarnings = nullptr;
        if (!parsed) {
            problem(line, true,
                    QStringLiteral("scripted part does not parse: %1")
                        .arg(warnings.isEmpty() ? QStringLiteral("syntax error") : warnings.join(QLatin1String("; "))));
        }
    }

    if (hasAcceleratorMarker(ordinary) != sourceAccelerator) {
        problem(line, false,
                sourceAccelerator ? QStringLiteral("the source text has an accelerator marker (&), the translation none")
                                  : QStringLiteral("the translation has an accelerator marker (&), the source text none"));
    }
}

FileReport Checker::check(const QString &path)
{
    // Starts from an empty report, so one Checker can be used for many files in turn.
    m_report = FileReport();
    m_report.file = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem(0, true, QStringLiteral("cannot read the file: %1").arg(file.errorString()));
        m_report.unreadable = true;
        return m_report;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        qsizetype line = 1;
        for (qsizetype start = 0; start < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            const QByteArrayView lineBytes(bytes.constData() + start, end - start);
            // decode() is lazy: the conversion runs when its result becomes a QString. The
            // variable is needed for that, and hasError() has to be asked afterwards.
            const QString decoded = decoder.decode(lineBytes);
            // A null byte is valid UTF-8 but has no place in a text file; UTF-16 text, for
            // example, is full of them.
            if (decoder.hasError() || lineBytes.contains('\0')) {
                problem(line, true, QStringLiteral("not valid UTF-8 text (is this a .po file?)"));
                m_report.unreadable = true;
                return m_report;
            }
            start = end + 1;
            ++line;
        }
    }

    QList<Problem> readProblems;
    po_file_t po = readPoFile(QFile::encodeName(path).constData(), readProblems);
    // A file object may come back together with errors, for the reader can recover from some of
    // them. It is refused all the same and must then be freed here, as the scope guard below is
    // not in place yet.
    if (!po || !readProblems.isEmpty()) {
        m_report.problems += readProblems;
        if (readProblems.isEmpty())
            problem(0, true, QStringLiteral("not a .po file"));
        m_report.unreadable = true;
        if (po)
            po_file_free(po);
        return m_report;
    }
    // Scope guards run in reverse order: the iterator is freed first, then the header, and the
    // file they were obtained from last.
    const auto freePo = qScopeGuard([po] { po_file_free(po); });
    const QList<QList<qsizetype>> lines = msgstrLines(bytes);

    // Declared const, but libgettextpo hands out a copy that the caller frees.
    const char *header = po_file_domain_header(po, nullptr);
    const auto freeHeader = qScopeGuard([header] { std::free(const_cast<char *>(header)); });
    std::optional<PluralFormula> formula;
    int nplurals = 0;
    std::map<int, int> countsPerForm; // form -> how many probed counts choose it
    QString headerProblem;
    if (!header) {
        headerProblem = QStringLiteral("no header entry (msgid \"\"); start the file with msginit");
    } else {
        char *charset = po_header_field(header, "Content-Type");
        const QByteArray contentType = charset ? QByteArray(charset).toLower() : QByteArray();
        std::free(charset);
        if (!contentType.contains("charset=utf-8")) {
            problem(lines.isEmpty() ? 1 : lines.first().value(0, 1), true,
                    QStringLiteral("the header's Content-Type must declare charset=UTF-8"));
        }
        char *pluralForms = po_header_field(header, "Plural-Forms");
        const QByteArray forms = pluralForms ? QByteArray(pluralForms) : QByteArray();
        std::free(pluralForms);
        const int npluralsAt = forms.indexOf("nplurals=");
        // Example: in "nplurals=2; plural=(n != 1);" the count is the text between position 9 and
        // the ";" at 10, that is "2". "plural=" is found at 12, so the expression starts at 19 and
        // ends before the next ";", giving "(n != 1)".
        const int pluralAt = forms.indexOf("plural=", npluralsAt < 0 ? 0 : npluralsAt + 9);
        bool ok = false;
        if (npluralsAt >= 0 && pluralAt > npluralsAt) {
            nplurals = forms.mid(npluralsAt + 9, forms.indexOf(';', npluralsAt) - npluralsAt - 9).trimmed().toInt(&ok);
            QByteArray expression = forms.mid(pluralAt + 7);
            expression = expression.left(expression.indexOf(';')).trimmed();
            formula.emplace();
            ok = ok && nplurals > 0 && formula->parse(expression);
            // Tests ok first, so evaluate() is not called on a formula that failed to parse.
            for (unsigned long n = 0; ok && n <= pluralProbeLimit; ++n) {
                const unsigned long form = formula->evaluate(n);
                // Every count must choose an existing form. With nplurals=2 and "plural=n", count
                // 2 yields form 2, and the header is declared malformed.
                if (form >= unsigned(nplurals)) {
                    ok = false;
                    break;
                }
                ++countsPerForm[int(form)];
            }
        }
        if (!ok) {
            // From here an empty formula means "header unusable". countsPerForm may be partly
            // filled by then, but it is read only while formula has a value.
            formula.reset();
            headerProblem = forms.isEmpty()
                ? QStringLiteral("the header has no Plural-Forms")
                : QStringLiteral("the header's Plural-Forms \"%1\" is malformed")
                      .arg(forms.size() > 80 ? QString::fromUtf8(forms.left(80)) + QLatin1String("...")
                                             : QString::fromUtf8(forms));
        }
    }

    po_message_iterator_t iterator = po_message_iterator(po, nullptr);
    const auto freeIterator = qScopeGuard([iterator] { po_message_iterator_free(iterator); });
    qsizetype entry = -1;
    // headerProblem is held back until a translated plural entry needs the formula, and is then
    // reported once. A file without such entries may lack Plural-Forms without complaint; only a
    // missing header is reported in any case, after the loop.
    bool headerReported = false;
    while (po_message_t message = po_next_message(iterator)) {
        if (po_message_is_obsolete(message))
            continue;
        // Counts live entries, the header included, to match the index of msgstrLines(). Moving
        // this above the obsolete test or below the header test would attach the wrong lines to
        // problems.
        ++entry;
        const QList<qsizetype> formLines = lines.value(entry);
        const qsizetype line = formLines.value(0, 0);
        const char *msgid = po_message_msgid(message);
        // An empty msgid with a context is an ordinary entry; only the one without context is the
        // header.
        if (!*msgid && !po_message_msgctxt(message))
            continue; // the header
        const char *context = po_message_msgctxt(message);
        const char *plural = po_message_msgid_plural(message);
        const QString source = QString::fromUtf8(msgid);
        const QString sourcePlural = plural ? QString::fromUtf8(plural) : QString();
        // Done before the tests for empty and fuzzy entries, so a wrong marker is reported even
        // where there is no translation yet.
        if (context)
            checkMarker(QString::fromUtf8(context), line);

        QStringList translations;
        if (plural) {
            // The reader returns null for the first index past the last form, which ends the loop.
            for (int i = 0; const char *form = po_message_msgstr_plural(message, i); ++i)
                translations.append(QString::fromUtf8(form));
        } else {
            translations.append(QString::fromUtf8(po_message_msgstr(message)));
        }
        const bool empty = std::all_of(translations.cbegin(), translations.cend(),
                                       [](const QString &t) { return t.isEmpty(); });
        if (empty) {
            ++m_report.untranslated;
            continue;
        }
        if (po_message_is_fuzzy(message)) {
            ++m_report.fuzzy;
            continue;
        }
        ++m_report.translated;

        bool tooLong = false;
        // The limit applies to UTF-8 bytes, not to characters, so text outside ASCII reaches it
        // sooner. A single form that is too long excludes the whole entry from the checks below.
        for (const QString &t : std::as_const(translations))
            tooLong = tooLong || t.toUtf8().size() > maxTextBytes;
        if (tooLong || source.toUtf8().size() > maxTextBytes) {
            problem(line, true, QStringLiteral("text longer than %1 bytes").arg(maxTextBytes));
            continue;
        }

        if (plural) {
            if (!formula) {
                if (!headerReported)
                    problem(lines.isEmpty() ? 1 : lines.first().value(0, 1), true, headerProblem);
                headerReported = true;
            } else if (translations.size() != nplurals) {
                problem(line, true,
                        QStringLiteral("%1 plural forms, the header's Plural-Forms says nplurals=%2")
                            .arg(translations.size())
                            .arg(nplurals));
            }
        }

        const QSet<int> sourcePlaceholders = placeholders(source) | placeholders(sourcePlural);
        QSet<QString> sourceTags;
        // The operator is "|" and not "||" on purpose: both calls must run, because each adds its
        // tags to sourceTags.
        const bool markup = isMarkup(source, sourceTags) | isMarkup(sourcePlural, sourceTags);
        const bool sourceAccelerator = hasAcceleratorMarker(source) || (plural && hasAcceleratorMarker(sourcePlural));
        for (int i = 0; i < translations.size(); ++i) {
            if (translations[i].isEmpty()) {
                // Only some forms are empty here, as entries with nothing but empty forms were
                // counted as untranslated above.
                problem(formLines.value(i, line), false, QStringLiteral("plural form %1 is empty").arg(i));
                continue;
            }
            // A form that stands for one count only ("one file") may leave the count out.
            const bool singleCount = plural && formula && countsPerForm[i] == 1;
            checkForm(translations[i], formLines.value(i, line), sourcePlaceholders, singleCount, markup, sourceTags,
                      sourceAccelerator);
        }
    }
    if (!header && !headerReported)
        problem(1, true, headerProblem);
    return m_report;
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Write the report as JSON."));
    const QCommandLineOption tagOption(
        QStringLiteral("tag"),
        QStringLiteral("A markup tag the application adds through its domain setup (repeatable)."),
        QStringLiteral("name"));
    const QCommandLineOption warningsOption(QStringLiteral("errors-as-warnings"),
                                            QStringLiteral("Report errors as warnings and exit 0 for them."));
    parser.addOption(jsonOption);
    parser.addOption(tagOption);
    parser.addOption(warningsOption);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("The .po files to check."),
                                 QStringLiteral("FILE.po..."));
    // A false result ends the command with exit code 1, the same code as for errors found in a
    // file.
    if (!Tool::parse(parser, arguments,
                     QStringLiteral("Checks translations against the rules of the library: placeholders, markup, UI "
                                    "markers, scripted parts, plural forms and accelerator markers.")))
        return 1;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        Tool::err(QStringLiteral("check: expected at least one .po file"));
        return 1;
    }

    Checker checker;
    for (const QString &tag : parser.values(tagOption))
        checker.extraTags.insert(tag.toLower());
    // The built-in vocabulary: the tags of a setup with the defaults.
    checker.tagDefs = &LyuitSetupPrivate::get(Lyuit::setupForDomain(QByteArrayLiteral("lyi18n-check"))).tagDefs;
    const bool downgrade = parser.isSet(warningsOption);
    const bool json = parser.isSet(jsonOption);

    bool failed = false;
    QJsonArray reports;
    for (const QString &path : files) {
        FileReport report = checker.check(path);
        int errors = 0;
        int warnings = 0;
        // Problems are not collected in line order: header problems, for instance, may be noted
        // while a later entry is checked. The sort is stable so that several problems on one line
        // keep the order in which they were found.
        std::stable_sort(report.problems.begin(), report.problems.end(),
                         [](const Problem &a, const Problem &b) { return a.line < b.line; });
        QJsonArray problems;
        for (Problem &p : report.problems) {
            // A file that could not be read was not checked at all, so its errors stay errors and
            // the command still fails despite the option.
            if (downgrade && !report.unreadable)
                p.error = false;
            p.error ? ++errors : ++warnings;
            const QString where = p.line > 0 ? QStringLiteral("%1:%2").arg(path).arg(p.line) : path;
            if (!json)
                Tool::out(QStringLiteral("%1: %2: %3").arg(where, p.error ? QStringLiteral("error") : QStringLiteral("warning"), p.text));
            problems.append(QJsonObject{{QStringLiteral("line"), p.line},
                                        {QStringLiteral("severity"), p.error ? QStringLiteral("error") : QStringLiteral("warning")},
                                        {QStringLiteral("message"), p.text}});
        }
        // One file with errors decides the exit code, but the remaining files are still checked
        // and reported.
        failed = failed || errors > 0;
        if (json) {
            reports.append(QJsonObject{{QStringLiteral("file"), path},
                                       {QStringLiteral("translated"), report.translated},
                                       {QStringLiteral("fuzzy"), report.fuzzy},
                                       {QStringLiteral("untranslated"), report.untranslated},
                                       {QStringLiteral("errors"), errors},
                                       {QStringLiteral("warnings"), warnings},
                                       {QStringLiteral("problems"), problems}});
        } else {
            Tool::out(QStringLiteral("%1: %2 translated, %3 fuzzy, %4 untranslated, %5 errors, %6 warnings")
                          .arg(path)
                          .arg(report.translated)
                          .arg(report.fuzzy)
                          .arg(report.untranslated)
                          .arg(errors)
                          .arg(warnings));
        }
    }
    // The JSON report is written once, after all files, so that the output is a single document.
    // toJson() ends with a newline, which trimmed() removes.
    if (json)
        Tool::out(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("files"), reports}}).toJson(QJsonDocument::Indented)).trimmed());
    return failed ? 1 : 0;
}

const CommandRegistration registration({"check", "Check translations in .po files", &run});
}
