// lyi18n check: the rules of this library applied to translations in .po files, before
// they are compiled, and to the source texts of a template (.pot). The files are read
// with gettext's own PO reader (libgettextpo); plural rules with the library's plural
// grammar, markup, UI markers and scripted parts with the library's own readers, so a
// translation passes here exactly when the library reads it as intended.

#include "checkpofile.h"
#include "checkrules.h"
#include "lyi18ntool.h"

#include "lypluralforms_p.h"
#include "lyscripting_p.h"
#include "lyuitmarkers_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include <LyLocalizedString>
#include <LyuitSetup>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <gettext-po.h>
#include <map>
#include <memory>
#include <vector>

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
using LyI18nPrivate::PluralForms;

// Longer texts are not translations but damaged or hostile files.
constexpr qsizetype maxTextBytes = 64 * 1024;
// The counts a plural rule is tried on, as msgfmt --check tries it: a rule that divides
// by zero or picks a form beyond nplurals for one of them is refused, and a form that
// only one of them picks stands for a single count.
constexpr quint64 pluralProbeLimit = 1000;
// Kept as an array so that sizeof counts its characters: 4 bytes less the terminating null gives
// 3. In "a|/|b" the fence is found at 1 and the scripted part starts at 1 + 3 = 4.
const char scriptFence[] = "|/|";

struct Problem {
    qsizetype line;
    bool error;
    QString text;
    qsizetype column = 0;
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

// gettext's own check of the format strings of an entry flagged c-format, python-format
// and the like, as msgfmt --check-format does it.
void checkForeignFormat(po_message_t message, QList<Problem> &problems)
{
    std::jmp_buf abortPoint;
    readerProblems = &problems;
    readerAbort = &abortPoint;
    if (setjmp(abortPoint) == 0)
        po_message_check_format(message, &readerHandler);
    readerProblems = nullptr;
    readerAbort = nullptr;
}

// Whether the entry is flagged as a format string of some programming language. Such
// an entry follows that language's rules, not the %1 placeholders of this library.
bool hasForeignFormat(po_message_t message)
{
    for (const char *const *format = po_format_list(); *format; ++format) {
        if (po_message_is_format(message, *format))
            return true;
    }
    return false;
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

// The plural rule of a domain's header, tried on the counts as msgfmt --check tries it.
struct PluralRule {
    bool usable = false;
    quint64 count = 2;
    std::map<quint64, int> countsPerForm; // form -> how many probed counts pick it
    QString problem;                      // why the rule cannot be used
};

PluralRule readPluralRule(const char *header)
{
    PluralRule rule;
    if (!header) {
        rule.problem = QStringLiteral("no header entry (msgid \"\"); start the file with msginit");
        return rule;
    }
    // The whole header, as the runtime and msgfmt read it: they look for "nplurals=" and
    // "plural=" anywhere, whatever the field is called ("plural-forms:" is read too).
    const QByteArrayView text(header, qsizetype(std::strlen(header)));
    const PluralForms forms = PluralForms::fromHeader(text);
    char *field = po_header_field(header, "Plural-Forms");
    QByteArray value(field);
    std::free(field);
    if (value.isEmpty() && forms.status() != PluralForms::Status::Missing) {
        const qsizetype at = text.indexOf(QByteArrayView("plural="));
        const qsizetype start = text.first(at).lastIndexOf('\n') + 1;
        const qsizetype end = text.indexOf('\n', at);
        value = text.sliced(start, (end < 0 ? text.size() : end) - start).toByteArray();
    }
    if (forms.status() == PluralForms::Status::Missing) {
        rule.problem = value.isEmpty() ? QStringLiteral("the header has no Plural-Forms")
                                       : QStringLiteral("the header's Plural-Forms \"%1\" is malformed")
                                             .arg(QString::fromUtf8(value.left(80)));
        return rule;
    }
    const QString quoted = QLatin1Char('"')
        + (value.size() > 80 ? QString::fromUtf8(value.left(80)) + QLatin1String("...") : QString::fromUtf8(value))
        + QLatin1Char('"');
    if (!forms.isValid()) {
        rule.problem = QStringLiteral("the header's Plural-Forms %1 is malformed").arg(quoted);
        return rule;
    }
    for (quint64 n = 0; n <= pluralProbeLimit; ++n) {
        bool dividedByZero = false;
        const quint64 form = forms.value(n, &dividedByZero);
        if (dividedByZero) {
            rule.problem = QStringLiteral("the header's Plural-Forms %1 divides by zero for n = %2").arg(quoted).arg(n);
            return rule;
        }
        if (form >= forms.count()) {
            rule.problem = QStringLiteral("the header's Plural-Forms %1 picks form %2 for n = %3, but nplurals=%4")
                               .arg(quoted)
                               .arg(form)
                               .arg(n)
                               .arg(forms.count());
            return rule;
        }
        ++rule.countsPerForm[form];
    }
    rule.usable = true;
    rule.count = forms.count();
    return rule;
}

// What a form of a translation is compared with: the source texts read once per entry.
struct SourceReading {
    QString text;                   // the source texts, for what a translation may write
    QSet<int> placeholders;         // every %N of the source texts
    QSet<int> strictPlaceholders;   // those that are no part of a C conversion
    // The source texts are a C format (C conversions and no placeholder of this
    // library), so a %N of the translation is a C field width (%4Y for strftime) or
    // argument position, whatever follows it.
    bool cFormat = false;
    bool foreignFormat = false;
    bool markedUp = false;
    QList<CheckRules::Element> tags;
    bool accelerator = false;
    bool leadingNewline = false;
    bool trailingNewline = false;
};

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
    void problem(qsizetype line, bool error, const QString &text, qsizetype column = 0)
    {
        m_report.problems.append({line, error, text, column});
    }
    void checkDomain(po_file_t po, const char *domain);
    void checkMarker(const QString &context, qsizetype line);
    void checkForm(const QString &translation, const QString &keyword, const CheckPoFile::EntryLayout &layout,
                   int form, const SourceReading &source, bool mayDropPlaceholders);

    FileReport m_report;
    bool m_template = false;
    std::unique_ptr<CheckPoFile::Layout> m_layout;
    std::unique_ptr<CheckPoFile::Decoder> m_decoder;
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

void Checker::checkForm(const QString &translation, const QString &keyword, const CheckPoFile::EntryLayout &layout,
                        int form, const SourceReading &source, bool mayDropPlaceholders)
{
    const qsizetype line = layout.formLines.value(form, layout.formLines.value(0, layout.msgidLine));

    // As msgfmt compares them.
    if (translation.startsWith(QLatin1Char('\n')) != source.leadingNewline)
        problem(line, true, QStringLiteral("'msgid' and '%1' entries do not both begin with '\\n'").arg(keyword));
    if (translation.endsWith(QLatin1Char('\n')) != source.trailingNewline)
        problem(line, true, QStringLiteral("'msgid' and '%1' entries do not both end with '\\n'").arg(keyword));
    if (translation.isEmpty()) {
        problem(line, false, QStringLiteral("plural form %1 is empty").arg(form));
        return;
    }

    const qsizetype fence = translation.indexOf(QLatin1String(scriptFence));
    const QString ordinary = fence < 0 ? translation : translation.left(fence);
    const QString scripted = fence < 0 ? QString() : translation.mid(fence + qsizetype(sizeof(scriptFence) - 1));

    if (!source.foreignFormat) {
        const auto invents = [&source](const CheckRules::Placeholder &p) {
            return !p.cConversion && !source.placeholders.contains(p.number) && !source.cFormat
                && !CheckRules::writesPercentOf(source.text, p.number);
        };
        QSet<int> used;
        QSet<int> invented;
        for (const CheckRules::Placeholder &p : CheckRules::placeholders(ordinary)) {
            used.insert(p.number);
            if (invents(p))
                invented.insert(p.number);
        }
        for (const CheckRules::Placeholder &p : CheckRules::placeholders(scripted)) {
            if (invents(p))
                invented.insert(p.number);
        }
        if (!invented.isEmpty()) {
            problem(line, true,
                    QStringLiteral("placeholder %1 not in the source text (users would see it as written)")
                        .arg(placeholderList(invented.values())));
        }
        const QList<int> missing = QSet<int>(source.strictPlaceholders).subtract(used).values();
        if (!missing.isEmpty() && !mayDropPlaceholders)
            problem(line, false, QStringLiteral("placeholder %1 of the source text is missing").arg(placeholderList(missing)));
    }

    if (source.markedUp) {
        const CheckRules::Markup markup = CheckRules::readMarkup(ordinary);
        if (!markup.error.isEmpty()) {
            qsizetype errorLine = line;
            qsizetype column = 0;
            const qsizetype offset = layout.formOffsets.value(form, -1);
            if (offset >= 0 && markup.errorPosition >= 0) {
                const auto [where, at] = m_layout->position(
                    offset, m_decoder->encodedSize(ordinary, markup.errorPosition), m_decoder->isUtf8());
                if (where > 0) {
                    errorLine = where;
                    column = at;
                }
            }
            problem(errorLine, true, markup.error, column);
        } else {
            for (const QString &text : CheckRules::compareMarkup(source.tags, markup.elements, *tagDefs, extraTags))
                problem(line, true, text);
        }
    }

    if (fence >= 0) {
        QStringList warnings;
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

    if (CheckRules::hasAcceleratorMarker(ordinary) != source.accelerator) {
        problem(line, false,
                source.accelerator ? QStringLiteral("the source text has an accelerator marker (&), the translation none")
                                   : QStringLiteral("the translation has an accelerator marker (&), the source text none"));
    }
}

void Checker::checkDomain(po_file_t po, const char *domain)
{
    std::vector<po_message_t> messages;
    {
        po_message_iterator_t iterator = po_message_iterator(po, domain);
        while (po_message_t message = po_next_message(iterator)) {
            if (!po_message_is_obsolete(message))
                messages.push_back(message);
        }
        po_message_iterator_free(iterator);
    }
    if (messages.empty())
        return;
    QList<CheckPoFile::EntryLayout> layouts = m_layout->entries(QByteArray(domain));
    // The scan finds the entries gettext's reader finds, keyword by keyword; a file laid
    // out in some other way loses the line numbers, not the checks.
    if (layouts.size() != qsizetype(messages.size()))
        layouts = QList<CheckPoFile::EntryLayout>(qsizetype(messages.size()));

    // Declared const, but libgettextpo hands out a copy that the caller frees.
    const char *header = po_file_domain_header(po, domain);
    const auto freeHeader = qScopeGuard([header] { std::free(const_cast<char *>(header)); });
    const PluralRule rule = readPluralRule(header);
    qsizetype headerLine = 1;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (!*po_message_msgid(messages[i]) && !po_message_msgctxt(messages[i])) {
            headerLine = layouts[qsizetype(i)].formLines.value(0, 1);
            break;
        }
    }
    if (!header && !m_template)
        problem(layouts.first().msgidLine ? layouts.first().msgidLine : 1, true, rule.problem);
    bool headerReported = !header;

    for (size_t i = 0; i < messages.size(); ++i) {
        po_message_t message = messages[i];
        const CheckPoFile::EntryLayout &layout = layouts[qsizetype(i)];
        const qsizetype line = layout.formLines.value(0, layout.msgidLine);
        const char *msgid = po_message_msgid(message);
        const char *context = po_message_msgctxt(message);
        if (!*msgid && !context)
            continue; // the header
        const char *plural = po_message_msgid_plural(message);
        const QString source = m_decoder->decode(msgid);
        const QString sourcePlural = plural ? m_decoder->decode(plural) : QString();

        // The source side belongs to the template: it is checked there once, not again
        // in every language.
        if (m_template) {
            if (context)
                checkMarker(m_decoder->decode(context), layout.contextLine ? layout.contextLine : layout.msgidLine);
            if (plural && source.startsWith(QLatin1Char('\n')) != sourcePlural.startsWith(QLatin1Char('\n')))
                problem(layout.msgidLine, true,
                        QStringLiteral("'msgid' and 'msgid_plural' entries do not both begin with '\\n'"));
            if (plural && source.endsWith(QLatin1Char('\n')) != sourcePlural.endsWith(QLatin1Char('\n')))
                problem(layout.msgidLine, true,
                        QStringLiteral("'msgid' and 'msgid_plural' entries do not both end with '\\n'"));
        }

        QStringList translations;
        if (plural) {
            for (int form = 0; const char *text = po_message_msgstr_plural(message, form); ++form)
                translations.append(m_decoder->decode(text));
        } else {
            translations.append(m_decoder->decode(po_message_msgstr(message)));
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
        for (const QString &t : std::as_const(translations))
            tooLong = tooLong || t.toUtf8().size() > maxTextBytes;
        if (tooLong || source.toUtf8().size() > maxTextBytes) {
            problem(line, true, QStringLiteral("text longer than %1 bytes").arg(maxTextBytes));
            continue;
        }

        if (plural) {
            if (!rule.usable) {
                if (!headerReported)
                    problem(headerLine, true, rule.problem);
                headerReported = true;
            } else if (quint64(translations.size()) != rule.count) {
                problem(line, true,
                        QStringLiteral("%1 plural forms, the header's Plural-Forms says nplurals=%2")
                            .arg(translations.size())
                            .arg(rule.count));
            }
        }

        SourceReading reading;
        reading.foreignFormat = hasForeignFormat(message);
        if (reading.foreignFormat) {
            QList<Problem> found;
            checkForeignFormat(message, found);
            for (const Problem &p : std::as_const(found))
                problem(p.line ? p.line : line, true, p.text);
        }
        reading.text = plural ? source + QLatin1Char('\n') + sourcePlural : source;
        for (const QString &text : {source, sourcePlural}) {
            for (const CheckRules::Placeholder &p : CheckRules::placeholders(text)) {
                reading.placeholders.insert(p.number);
                if (!p.cConversion)
                    reading.strictPlaceholders.insert(p.number);
            }
        }
        reading.cFormat = reading.strictPlaceholders.isEmpty()
            && (CheckRules::hasCConversions(source) || CheckRules::hasCConversions(sourcePlural));
        CheckRules::Markup singularMarkup;
        CheckRules::Markup pluralMarkup;
        const bool singularMarkedUp = CheckRules::isMarkedUp(source, singularMarkup);
        const bool pluralMarkedUp = plural && CheckRules::isMarkedUp(sourcePlural, pluralMarkup);
        reading.markedUp = singularMarkedUp || pluralMarkedUp;
        reading.tags = CheckRules::combineSources(singularMarkedUp ? singularMarkup.elements : QList<CheckRules::Element>(),
                                                  pluralMarkedUp ? pluralMarkup.elements : QList<CheckRules::Element>());
        reading.accelerator = CheckRules::hasAcceleratorMarker(source)
            || (plural && CheckRules::hasAcceleratorMarker(sourcePlural));
        reading.leadingNewline = source.startsWith(QLatin1Char('\n'));
        reading.trailingNewline = source.endsWith(QLatin1Char('\n'));

        for (int form = 0; form < translations.size(); ++form) {
            // A form that stands for one count only ("one file") may leave the count out;
            // without a usable rule nobody knows which forms those are, and the header's
            // fault is reported already.
            bool singleCount = false;
            if (plural && !rule.usable) {
                singleCount = true;
            } else if (plural) {
                const auto counts = rule.countsPerForm.find(quint64(form));
                singleCount = counts != rule.countsPerForm.end() && counts->second == 1;
            }
            const QString keyword = plural ? QStringLiteral("msgstr[%1]").arg(form) : QStringLiteral("msgstr");
            checkForm(translations[form], keyword, layout, form, reading, singleCount);
        }
    }
}

FileReport Checker::check(const QString &path)
{
    m_report = FileReport();
    m_report.file = path;
    m_template = path.endsWith(QLatin1String(".pot"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem(0, true, QStringLiteral("cannot read the file: %1").arg(file.errorString()));
        m_report.unreadable = true;
        return m_report;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // A file in UTF-8, or without a charset, is refused at its first bad line here; the
    // reader itself refuses what is not valid in any other charset the header declares.
    const QByteArray declared = CheckPoFile::declaredCharset(bytes);
    if (declared.isEmpty() || CheckPoFile::isUtf8(declared) || declared == "CHARSET" || bytes.contains('\0')) {
        if (const qsizetype bad = CheckPoFile::firstInvalidUtf8Line(bytes)) {
            problem(bad, true, QStringLiteral("not valid UTF-8 text (is this a .po file?)"));
            m_report.unreadable = true;
            return m_report;
        }
    }

    QList<Problem> readProblems;
    po_file_t po = readPoFile(QFile::encodeName(path).constData(), readProblems);
    if (!po || !readProblems.isEmpty()) {
        m_report.problems += readProblems;
        if (readProblems.isEmpty())
            problem(0, true, QStringLiteral("not a .po file"));
        m_report.unreadable = true;
        if (po)
            po_file_free(po);
        return m_report;
    }
    const auto freePo = qScopeGuard([po] { po_file_free(po); });
    m_layout = std::make_unique<CheckPoFile::Layout>(bytes);

    // The charset of the first header that names one: gettext's reader takes the file
    // in it, and so does the catalog look-up.
    const char *const *domains = po_file_domains(po);
    QByteArray charset;
    qsizetype charsetLine = 1;
    for (const char *const *domain = domains; *domain && charset.isEmpty(); ++domain) {
        const char *header = po_file_domain_header(po, *domain);
        charset = CheckPoFile::headerCharset(header);
        std::free(const_cast<char *>(header));
        const QList<CheckPoFile::EntryLayout> entries = m_layout->entries(QByteArray(*domain));
        if (!entries.isEmpty())
            charsetLine = entries.first().formLines.value(0, 1);
    }
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    if (charset.isEmpty() || charset == "CHARSET") {
        if (!ascii)
            problem(charsetLine, false, QStringLiteral("the header declares no charset; the texts are read as UTF-8"));
        charset.clear();
    }
    m_decoder = std::make_unique<CheckPoFile::Decoder>(charset);
    if (!m_decoder->isValid()) {
        // The catalog look-up takes nothing from such a catalog.
        problem(charsetLine, true,
                QStringLiteral("the header's charset \"%1\" is unknown; no translation of the file would be used")
                    .arg(QString::fromLatin1(charset)));
        m_report.unreadable = true;
        return m_report;
    }

    for (const char *const *domain = domains; *domain; ++domain)
        checkDomain(po, *domain);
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
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("The .po files to check, or a template (.pot) for its source texts."),
                                 QStringLiteral("FILE.po..."));
    if (!Tool::parse(parser, arguments,
                     QStringLiteral("Checks translations against the rules of the library: placeholders, markup, "
                                    "scripted parts, plural forms, line breaks and accelerator markers; a template "
                                    "(.pot) is checked for its UI markers.")))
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
        std::stable_sort(report.problems.begin(), report.problems.end(),
                         [](const Problem &a, const Problem &b) { return a.line < b.line; });
        QJsonArray problems;
        for (Problem &p : report.problems) {
            if (downgrade && !report.unreadable)
                p.error = false;
            p.error ? ++errors : ++warnings;
            QString where = p.line > 0 ? QStringLiteral("%1:%2").arg(path).arg(p.line) : path;
            if (p.line > 0 && p.column > 0)
                where += QLatin1Char(':') + QString::number(p.column);
            if (!json)
                Tool::out(QStringLiteral("%1: %2: %3").arg(where, p.error ? QStringLiteral("error") : QStringLiteral("warning"), p.text));
            QJsonObject entry{{QStringLiteral("line"), p.line},
                              {QStringLiteral("severity"), p.error ? QStringLiteral("error") : QStringLiteral("warning")},
                              {QStringLiteral("message"), p.text}};
            if (p.column > 0)
                entry.insert(QStringLiteral("column"), p.column);
            problems.append(entry);
        }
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
    if (json)
        Tool::out(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("files"), reports}}).toJson(QJsonDocument::Indented)).trimmed());
    return failed ? 1 : 0;
}

const CommandRegistration registration({"check", "Check translations in .po files", &run});
}
