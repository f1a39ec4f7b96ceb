/*
 * Checks how plural rules are read and evaluated, first against a table of headers with known
 * results, then against gettext itself on 400 generated formulas. In the second test each formula
 * goes through PluralForms, is written out as a PO file, compiled by msgfmt, and, if accepted,
 * looked up through dngettext in this very process. The verdicts of msgfmt are kept until the loop
 * ends, because the command line tool is run just once over all the files. The lookups depend on
 * process-wide state, namely the bound text domains and the LANGUAGE variable, so the order of the
 * steps in the loop matters.
 */
#include "lymovalidator_p.h"
#include "lymowriter.h"
#include "lypluralforms_p.h"
#include "lytestutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <libintl.h>

using LyI18nPrivate::PluralForms;

class tst_LyPluralForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void agreesWithGettext();
};

using Values = QList<std::pair<quint64, quint64>>;
// Lets the status travel through addColumn() and QFETCH; the macro has to stand at global scope.
Q_DECLARE_METATYPE(PluralForms::Status)

void tst_LyPluralForms::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PluralForms::Status>("status");
    QTest::addColumn<quint64>("count");
    QTest::addColumn<Values>("values");

    using S = PluralForms::Status;
    const quint64 max = ~quint64(0);
// The pairs {n, value} have to be the variadic tail: the preprocessor splits at the commas inside
// braces, and __VA_ARGS__ joins them again. A row without pairs checks only status, count and
// error.
#define ROW(name, text, status, count, ...) QTest::newRow(name) << QByteArray(text) << status << quint64(count) << Values{__VA_ARGS__}
    // rules of real languages
    ROW("English", "nplurals=2; plural=(n != 1);", S::Valid, 2, {0, 1}, {1, 0}, {2, 1}, {max, 1});
    ROW("French", "nplurals=2; plural=(n > 1);", S::Valid, 2, {0, 0}, {1, 0}, {2, 1});
    ROW("Japanese", "nplurals=1; plural=0;", S::Valid, 1, {0, 0}, {7, 0});
    // 12 and 112 leave 12 modulo 100, neither below 10 nor from 20 up, so they fall to form 2; 22
    // ends in 2 as well but passes n%100>=20 and gets form 1.
    ROW("Polish",
        "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", S::Valid, 3,
        {1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {112, 2}, {1004, 1});
    ROW("Arabic",
        "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;",
        S::Valid, 6, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {11, 4}, {100, 5}, {102, 5}, {103, 3});
    // what gettext accepts besides the usual spelling
    ROW("no final semicolon", "nplurals=2; plural=(n != 1)", S::Valid, 2, {1, 0}, {3, 1});
    ROW("fields in the other order", "plural=n != 1; nplurals=2;", S::Valid, 2, {1, 0}, {3, 1});
    ROW("inside a whole header",
        "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n>1;\nX-Generator: y\n", S::Valid,
        2, {1, 0}, {2, 1});
    ROW("blanks and tabs", "nplurals=\t 2 ;plural=\tn\t!=1 ;", S::Valid, 2, {1, 0}, {2, 1});
    ROW("ends at the line break", "nplurals=2; plural=n>1\nthe rest", S::Valid, 2, {2, 1});
    ROW("a constant beyond 32 bits", "nplurals=2; plural=n != 1000000000000;", S::Valid, 2,
        {1000000000000ull, 0}, {1, 1});
    // The constant is 2^64 + 1, which wraps to 1, so n = 1 matches.
    ROW("a constant beyond 64 bits wraps", "nplurals=2; plural=n == 18446744073709551617;", S::Valid, 2, {1, 1},
        {2, 0});
    ROW("32 nested parentheses", "nplurals=2; plural=((((((((((((((((((((((((((((((((n!=1))))))))))))))))))))))))))))))));",
        S::Valid, 2, {1, 0}, {2, 1});
    // For n = 0 the subtraction wraps to 2^64 - 2, which is greater than 5; signed arithmetic
    // would give 0 here.
    ROW("unsigned arithmetic", "nplurals=2; plural=n - 2 > 5;", S::Valid, 2, {0, 1}, {2, 0}, {8, 1});
    // n = 5 tells the two readings apart: (!5) == 1 is 0, while !(5 == 1) would be 1.
    ROW("! binds tighter than ==", "nplurals=2; plural=!n == 1;", S::Valid, 2, {0, 1}, {1, 0}, {5, 0});
    // n = 1 tells the groupings apart: read from the left, the inner result 0 would become the
    // condition and select 2.
    ROW("?: is right associative", "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;", S::Valid, 3, {1, 0}, {2, 1}, {3, 2});
    // If ?: bound tighter, n = 1 would give 1, the result of the whole ||, instead of 0.
    ROW("|| below ?:", "nplurals=2; plural=n==1 || n==2 ? 0 : 1;", S::Valid, 2, {1, 0}, {2, 0}, {3, 1});
    ROW("division by zero yields 0", "nplurals=2; plural=n / 0;", S::Valid, 2, {5, 0});
    ROW("&& evaluates only what it needs", "nplurals=2; plural=n != 0 && 5 / n;", S::Valid, 2, {0, 0}, {5, 1},
        {6, 0});
    // Unlike a constant in the formula, the count stops at the largest 64-bit value instead of
    // wrapping.
    ROW("a count beyond 64 bits", "nplurals=99999999999999999999999; plural=n;", S::Valid, max, {max, max});
    // the rule of English where there is no rule
    ROW("no Plural-Forms", "Content-Type: text/plain; charset=UTF-8\n", S::Missing, 2, {1, 0}, {2, 1});
    // The value 1 for n = 0 shows that the rule of English is in effect and that the plural=0
    // standing in the text is not used.
    ROW("misspelt nplurals", "nplural=1; plural=0;", S::Missing, 2, {1, 0}, {0, 1});
    // refused, with the rule of English in effect
    ROW("nplurals=0", "nplurals=0; plural=0;", S::BadCount, 2, {1, 0});
    ROW("nplurals not a number", "nplurals=two; plural=n != 1;", S::BadCount, 2);
    ROW("operand missing", "nplurals=2; plural=n != ;", S::Malformed, 2);
    ROW("unclosed parenthesis", "nplurals=2; plural=(n != 1;", S::Malformed, 2);
    ROW("single =", "nplurals=2; plural=n = 1;", S::Malformed, 2);
    ROW("single |", "nplurals=2; plural=n | 1;", S::Malformed, 2);
    ROW("no unary minus", "nplurals=2; plural=-n;", S::Malformed, 2);
    ROW("? without :", "nplurals=2; plural=n ? 1;", S::Malformed, 2);
    ROW("trailing word", "nplurals=2; plural=n != 1 junk;", S::Malformed, 2);
    ROW("carriage return is no blank", "nplurals=2; plural=n\r!= 1;", S::Malformed, 2);
    ROW("101 nested parentheses",
        "nplurals=2; plural=" + QByteArray(101, '(') + "n" + QByteArray(101, ')') + ";", S::TooDeep, 2);
    ROW("100 nested negations", "nplurals=2; plural=" + QByteArray(100, '!') + "n;", S::TooDeep, 2);
    // Depth is not a matter of brackets alone: 150 additions in a row are refused too.
    ROW("a long chain", "nplurals=2; plural=n" + QByteArray("+n").repeated(150) + ";", S::TooDeep, 2);
#undef ROW
}

// The values are compared for refused headers as well, since a PluralForms must stay usable
// whatever its status.
void tst_LyPluralForms::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(PluralForms::Status, status);
    QFETCH(quint64, count);
    QFETCH(Values, values);

    const PluralForms forms = PluralForms::fromHeader(text);
    QCOMPARE(forms.status(), status);
    QCOMPARE(forms.count(), count);
    // A header without a rule is no error, so Missing leaves error() null just as Valid does; the
    // other statuses must come with a text.
    QCOMPARE(forms.error().isNull(), status == PluralForms::Status::Valid || status == PluralForms::Status::Missing);
    for (const auto &[n, value] : std::as_const(values))
        QCOMPARE(forms.value(n), value);
}

namespace
{
// Random expressions of the grammar, spaced at random, and some of them broken.
class FormulaMaker
{
public:
    // A fixed seed repeats the same formulas from run to run. C++ leaves open in which order the
    // operands of + are evaluated, so another compiler may draw different ones.
    explicit FormulaMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QByteArray expression(int depth)
    {
        // At depth 0 only the first three cases, which do not recurse, can be drawn; every other
        // case passes on a smaller depth, so the recursion ends.
        const int choice = int(m_random.bounded(depth <= 0 ? 3 : 10));
        switch (choice) {
        case 0:
            return "n";
        case 1:
            return constant();
        case 2:
            return "(" + space() + "n" + space() + ")";
        case 3:
            return "!" + space() + expression(depth - 1);
        case 4:
            return "(" + space() + expression(depth - 1) + space() + ")";
        case 5:
            return expression(depth - 1) + space() + "?" + space() + expression(depth - 1) + space() + ":" + space()
                + expression(depth - 1);
        default: {
            static const char *const ops[] = {"||", "&&", "==", "!=", "<", ">", "<=", ">=", "+", "-", "*", "/", "%"};
            // The operands get no parentheses, which leaves the grouping to precedence: n+1 and 2
            // joined by * give n+1*2, read as n+(1*2). Every parser compared has to group alike.
            // The bound 13 must match the length of the array.
            return expression(depth - 1) + space() + ops[m_random.bounded(13)] + space() + expression(depth - 1);
        }
        }
    }

    // One token replaced, dropped or added, so that most results no longer parse.
    QByteArray broken(const QByteArray &formula)
    {
        static const char *const junk[] = {"=", "&", "|", ")", "(", "?", ":", "-n", "x", "1 1", "\r"};
        QByteArray result = formula;
        // The position may be the very end, hence size + 1, or the middle of a number or operator.
        // Some results still parse, such as n with -n inserted after it, so the caller asks the
        // parser instead of assuming a refusal.
        const qsizetype at = qsizetype(m_random.bounded(quint32(result.size() + 1)));
        result.insert(at, junk[m_random.bounded(11)]);
        return result;
    }

    // Each call takes a number from the generator, so an added or removed call changes all later
    // formulas.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

private:
    QByteArray space()
    {
        static const char *const spaces[] = {"", "", "", " ", "  ", "\t"};
        return spaces[m_random.bounded(6)];
    }
    QByteArray constant()
    {
        // 0 brings in divisions by zero, while 2^32 and 2^64 - 1 reach past 32-bit arithmetic and
        // to the edge of 64 bits.
        static const char *const constants[] = {"0", "1", "2", "3", "5", "7", "10", "11", "19", "100", "1000",
                                                "4294967296", "1000000000", "18446744073709551615"};
        return constants[m_random.bounded(14)];
    }

    QRandomGenerator m_random;
};

// Form i is translated as "f" followed by i, so an answer of the runtime names the form it picked.
// The rule is pasted in unescaped, which works as long as no formula contains a quote or a
// backslash.
QByteArray poFile(const QByteArray &pluralForms, quint64 forms)
{
    QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: "
        + pluralForms + "\\n\"\n\nmsgid \"one\"\nmsgid_plural \"many\"\n";
    for (quint64 i = 0; i < forms; ++i)
        po += "msgstr[" + QByteArray::number(i) + "] \"f" + QByteArray::number(i) + "\"\n";
    return po;
}

// The numbers asked for beyond msgfmt's own range of 0 to 1000.
const quint64 largeNumbers[] = {1001, 65535, 4294967295ull, 4294967296ull, 1ull << 63, ~quint64(0)};
}

// Generated formulas: the grammar, the catalog validator, the lyi18n tool's checker,
// msgfmt --check and the runtime must agree on which are sound and on the form each
// count gets.
void tst_LyPluralForms::agreesWithGettext()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FormulaMaker maker(20261231);
    int accepted = 0, refused = 0, evaluated = 0;
    int malformed = 0, dividing = 0, beyondCount = 0; // the reasons of the refused
    // Every file with msgfmt's verdict, for one run of the checker over all of them.
    QStringList files;
    QHash<QString, std::pair<QByteArray, bool>> msgfmtVerdicts;
    for (int i = 0; i < 400; ++i) {
        QByteArray formula = maker.expression(int(i % 6));
        if (maker.chance(25))
            formula = maker.broken(formula);
        // The count of 1000 is provisional, just enough to parse the formula and measure its
        // values; the real count follows below.
        PluralForms forms = PluralForms::fromHeader("nplurals=1000; plural=" + formula + ";");
        // A count that every value fits, where the values are few; otherwise the values
        // are folded so that few forms are needed.
        quint64 largest = 0;
        for (quint64 n = 0; forms.isValid() && n <= 1000; ++n)
            largest = qMax(largest, forms.value(n));
        // The plain formula n reaches 1000 and becomes (n) % 7, with values 0 to 6. For other
        // formulas 6 is only an upper bound, so soundness is worked out anew from the final
        // header.
        if (largest > 12) {
            formula = "(" + formula + ") % 7";
            largest = 6;
        }
        // Now and then one form too few: msgfmt refuses a rule that picks a form beyond
        // nplurals for some count.
        const quint64 count = largest > 0 && maker.chance(10) ? largest : largest + 1;
        // The count is never 0, because one form is taken away only when largest is above 0;
        // nplurals=0 would be refused for a different reason.
        const QByteArray header = "nplurals=" + QByteArray::number(count) + "; plural=" + formula + ";";
        forms = PluralForms::fromHeader(header);
        bool divides = false;
        bool beyond = false;
        // value() has to stand before the ||: otherwise it would no longer be called once beyond
        // is true, and a later division by zero would go unnoticed and be counted under the wrong
        // reason.
        for (quint64 n = 0; forms.isValid() && n <= 1000 && !divides; ++n)
            beyond = forms.value(n, &divides) >= count || beyond;
        const bool sound = forms.isValid() && !divides && !beyond;

        const QString po = dir.filePath(QStringLiteral("f%1.po").arg(i));
        // bindtextdomain() expects language/LC_MESSAGES/domain.mo below the bound directory. Each
        // formula has a directory and domain of its own, so no catalog already loaded can answer
        // for another.
        const QString mo = dir.filePath(QStringLiteral("f%1/xx/LC_MESSAGES/f%1.mo").arg(i));
        QVERIFY(LyTest::writeFile(po, poFile(header, count)));
        QDir().mkpath(QFileInfo(mo).path());
        QProcess msgfmt;
        msgfmt.start(QStringLiteral(LYTEST_MSGFMT), {QStringLiteral("--check"), QStringLiteral("-o"), mo, po});
        QVERIFY(msgfmt.waitForFinished());
        const bool msgfmtAccepts = msgfmt.exitStatus() == QProcess::NormalExit && msgfmt.exitCode() == 0;
        files.append(po);
        msgfmtVerdicts.insert(po, {header, msgfmtAccepts});
        QVERIFY2(msgfmtAccepts == sound,
                 qPrintable(QStringLiteral("%1: msgfmt %2, the grammar %3")
                                .arg(QString::fromLatin1(header), msgfmtAccepts ? QStringLiteral("accepts")
                                                                                : QStringLiteral("refuses"),
                                     forms.error() + (divides ? QStringLiteral("divides by zero") : QString())
                                         + (beyond ? QStringLiteral("picks a form beyond nplurals") : QString()))));

        // The validator refuses exactly the rules the grammar cannot read; a division by
        // zero is harmless to the library's own evaluation.
        const QByteArray written = LyTest::writeMoCatalog(
            {{"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + header + "\n"}, {"one", "f0"}});
        // The catalog is built here and not taken from msgfmt, so that refused rules reach the
        // validator too.
        QCOMPARE(lyValidateMoCatalog(written).isNull(), forms.isValid());
        if (!msgfmtAccepts) {
            ++refused;
            // The order decides where a formula with several faults is counted: malformed first,
            // then dividing, then beyond the count.
            ++(!forms.isValid() ? malformed : divides ? dividing : beyondCount);
            continue;
        }
        ++accepted;
        QVERIFY(lyValidateMoCatalogFile(mo).isNull());

        // The runtime picks the form by the same rule for every count it is given.
        const QByteArray domain = "f" + QByteArray::number(i);
        bindtextdomain(domain.constData(), QFile::encodeName(dir.filePath(QString::fromLatin1(domain))).constData());
        bind_textdomain_codeset(domain.constData(), "UTF-8");
        // gettext ignores LANGUAGE in the plain C locale and would return "one" or "many"
        // untranslated, so the test needs another locale in its environment.
        qputenv("LANGUAGE", "xx");
        QList<quint64> numbers;
        for (quint64 n = 0; n <= 1000; ++n)
            numbers.append(n);
        for (const quint64 n : largeNumbers) {
            bool large = false;
            forms.value(n, &large);
            // The runtime traps where the rule divides by zero.
            if (!large)
                numbers.append(n);
        }
        for (const quint64 n : std::as_const(numbers)) {
            // form() is compared, not value(), because above 1000 a rule may leave its range. With
            // n / 1000 and two forms, 65535 yields 65; the runtime then falls back to form 0, and
            // form() must do the same.
            const QByteArray expected = "f" + QByteArray::number(forms.form(n));
            // The largest numbers pass through the cast intact only where unsigned long has 64
            // bits.
            const QByteArray answer(dngettext(domain.constData(), "one", "many", static_cast<unsigned long>(n)));
            if (answer != expected)
                QFAIL(qPrintable(QStringLiteral("%1, n = %2: the runtime gives %3, the grammar %4")
                                     .arg(QString::fromLatin1(header)).arg(n)
                                     .arg(QString::fromLatin1(answer), QString::fromLatin1(expected))));
            ++evaluated;
        }
        // Child processes inherit the environment, so the language is cleared before the next
        // msgfmt or the checker starts.
        qputenv("LANGUAGE", "");
    }

    // The checker fails exactly the files that msgfmt --check refuses.
    QProcess checker;
    checker.start(QStringLiteral(LYTEST_TOOL), QStringList{QStringLiteral("check"), QStringLiteral("--json")} + files);
    QVERIFY(checker.waitForFinished(120000));
    const QJsonArray reports =
        QJsonDocument::fromJson(checker.readAllStandardOutput()).object().value(QStringLiteral("files")).toArray();
    // The loop below runs over the reports, so a file left out by the tool would be noticed only
    // here.
    QCOMPARE(reports.size(), files.size());
    for (const QJsonValue &value : reports) {
        const QJsonObject report = value.toObject();
        // The lookup relies on the tool naming each file by the path it was given; an unknown path
        // yields an empty header and false.
        const auto [header, msgfmtAccepts] = msgfmtVerdicts.value(report.value(QStringLiteral("file")).toString());
        const bool checkerAccepts = report.value(QStringLiteral("errors")).toInt() == 0;
        QVERIFY2(checkerAccepts == msgfmtAccepts,
                 qPrintable(QStringLiteral("%1: msgfmt %2, the checker %3")
                                .arg(QString::fromLatin1(header),
                                     msgfmtAccepts ? QStringLiteral("accepts") : QStringLiteral("refuses"),
                                     QString::fromUtf8(QJsonDocument(report.value(QStringLiteral("problems")).toArray())
                                                           .toJson(QJsonDocument::Compact)))));
    }

    qInfo("%d formulas accepted, %d refused (%d malformed, %d dividing by zero, %d beyond nplurals), %d counts "
          "compared with the runtime, %lld files checked by the tool",
          accepted, refused, malformed, dividing, beyondCount, evaluated, qlonglong(files.size()));
    // The generator must reach both sides for the comparison to mean anything.
    QVERIFY(accepted > 100);
    // Every formula is counted on one side or the other, so the two numbers add up to 400.
    QVERIFY(refused > 50);
}

// The application object this creates also adopts the locale of the environment on Unix, which the
// dngettext() lookups need.
QTEST_GUILESS_MAIN(tst_LyPluralForms)
#include "tst_lypluralforms.moc"
