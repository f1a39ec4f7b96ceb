/*
 * Checks what the message functions and modifiers store in the private record of a
 * LyLocalizedString; no message is converted to translated text here. Each test builds messages
 * through the public functions and reads the record behind them through data(). Three tests are
 * table-driven: a slot ending in _data fills rows with messages and expected fields, and the slot
 * of the same name runs once per row. The copy and move tests also compare record addresses, which
 * tells a copied record from one handed over.
 */
#include "lylocalizedstring_p.h"

#include <QLocale>
#include <QTest>

#include <limits>

using Data = LyLocalizedStringPrivate;

namespace
{
// Gives a reference into the record of the message, so it must not outlive that message. On a
// temporary, as in data(m.relaxSubs()), it holds only until the end of the full expression. Tests
// that keep the reference or its address therefore name the message first.
const Data &data(const LyLocalizedString &message)
{
    return LyLocalizedStringPrivate::data(message);
}
}

// Qt Test finds the tests through the private slots and runs them in the order declared here,
// initTestCase() before the others. A table slot must carry the name of its test plus _data, or
// the test runs without rows and QFETCH fails.
class tst_LyLocalizedString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void creationFunctions_data();
    void creationFunctions();
    void nullAndEmpty();
    void pluralNumber_data();
    void pluralNumber();
    void pluralNumberExtremes();
    void nestedMessageArgument();
    void argumentFormatting_data();
    void argumentFormatting();
    void modifiersLeaveSourceUntouched();
    void modifiers();
    void copyAndAssignment();
    void moves();
};

void tst_LyLocalizedString::initTestCase()
{
    // The expected number texts, such as "2.5", are written for the C locale. Fixing the default
    // keeps the locale of the machine from influencing them.
    QLocale::setDefault(QLocale::c());
}

void tst_LyLocalizedString::creationFunctions_data()
{
    QTest::addColumn<LyLocalizedString>("message");
    QTest::addColumn<QByteArray>("domain");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("plural");
    QTest::addColumn<bool>("markupAware");

    // A null array, not an empty one: creationFunctions() compares isNull() as well, so a function
    // that stored "" for a part it was not given would fail.
    const QByteArray none;
    const QByteArray d("dom"), c("ctx"), p("plural");
// The argument list is passed with its own parentheses, which keep its commas from splitting the
// macro arguments. ROW(lyi18nc, ("ctx", "text"), ...) thus calls lyi18nc("ctx", "text") and names
// the row "lyi18nc".
#define ROW(fn, args, dom, ctx, pl, x) QTest::newRow(#fn) << fn args << dom << ctx << pl << x
    ROW(lyi18n, ("text"), none, none, none, false);
    ROW(lyi18nc, ("ctx", "text"), none, c, none, false);
    ROW(lyi18np, ("text", "plural"), none, none, p, false);
    ROW(lyi18ncp, ("ctx", "text", "plural"), none, c, p, false);
    ROW(lyi18nd, ("dom", "text"), d, none, none, false);
    ROW(lyi18ndc, ("dom", "ctx", "text"), d, c, none, false);
    ROW(lyi18ndp, ("dom", "text", "plural"), d, none, p, false);
    ROW(lyi18ndcp, ("dom", "ctx", "text", "plural"), d, c, p, false);
    ROW(lyxi18n, ("text"), none, none, none, true);
    ROW(lyxi18nc, ("ctx", "text"), none, c, none, true);
    ROW(lyxi18np, ("text", "plural"), none, none, p, true);
    ROW(lyxi18ncp, ("ctx", "text", "plural"), none, c, p, true);
    ROW(lyxi18nd, ("dom", "text"), d, none, none, true);
    ROW(lyxi18ndc, ("dom", "ctx", "text"), d, c, none, true);
    ROW(lyxi18ndp, ("dom", "text", "plural"), d, none, p, true);
    ROW(lyxi18ndcp, ("dom", "ctx", "text", "plural"), d, c, p, true);
#undef ROW
}

void tst_LyLocalizedString::creationFunctions()
{
    QFETCH(LyLocalizedString, message);
    QFETCH(QByteArray, domain);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, plural);
    QFETCH(bool, markupAware);

    const Data &d = data(message);
    QCOMPARE(d.domain, domain);
    // QByteArray compares null and empty as equal, so the line above cannot tell a missing domain
    // from an empty one. The context and the plural get the same second check.
    QCOMPARE(d.domain.isNull(), domain.isNull());
    QCOMPARE(d.context, context);
    QCOMPARE(d.context.isNull(), context.isNull());
    QCOMPARE(d.text, QByteArray("text"));
    QCOMPARE(d.plural, plural);
    QCOMPARE(d.plural.isNull(), plural.isNull());
    QCOMPARE(d.markupAware, markupAware);
    QCOMPARE(d.format, Lyuit::FormatUndefined);
    QVERIFY(d.languages.isEmpty());
    // A plural text alone sets no number; that takes an integer argument, and none has been given
    // yet.
    QVERIFY(!d.pluralNumberSet);
    QVERIFY(!message.isEmpty());
    QCOMPARE(message.untranslatedText(), QByteArray("text"));
}

void tst_LyLocalizedString::nullAndEmpty()
{
    QVERIFY(LyLocalizedString().isEmpty());
    QVERIFY(lyi18n(nullptr).isEmpty());
    // Both nullptr and "" make an empty message, but the record keeps them apart: null for the
    // first, non-null for the second.
    QVERIFY(data(lyi18n(nullptr)).text.isNull());
    QVERIFY(lyi18n("").isEmpty());
    QVERIFY(!data(lyi18n("")).text.isNull());
    // Only the singular text counts.
    QVERIFY(lyi18np(nullptr, "plural").isEmpty());

    // An empty context is still a context and must not collapse into the null that stands for
    // none.
    const LyLocalizedString emptyContext = lyi18nc("", "text");
    QVERIFY(!data(emptyContext).context.isNull());
    QVERIFY(data(emptyContext).context.isEmpty());
    QVERIFY(data(lyi18nc(nullptr, "text")).context.isNull());

    // Passing nullptr takes a domain away again, while "" sets one that is empty but not null.
    QVERIFY(data(lyi18nd("dom", "t").withDomain(nullptr)).domain.isNull());
    QVERIFY(!data(lyi18n("t").withDomain("")).domain.isNull());
}

void tst_LyLocalizedString::pluralNumber_data()
{
    QTest::addColumn<LyLocalizedString>("message");
    QTest::addColumn<bool>("numberSet");
    QTest::addColumn<quint64>("number");
    QTest::addColumn<int>("argumentIndex");

    const LyLocalizedString plural = lyi18np("%1 file", "%1 files");
    // The plural number is the magnitude of the argument: -3 is stored as 3.
    QTest::newRow("negative int") << plural.subs(-3) << true << quint64(3) << 0;
    QTest::newRow("first integer wins") << plural.subs(4).subs(10) << true << quint64(4) << 0;
    // Where numberSet is false, the expected 0 and 0 are just the untouched defaults. The flag is
    // what tells them from a real number 0 at index 0.
    QTest::newRow("no plural text") << lyi18n("%1").subs(5) << false << quint64(0) << 0;
    QTest::newRow("empty plural text") << lyi18np("%1", "").subs(5) << false << quint64(0) << 0;
    QTest::newRow("double only") << plural.subs(2.5) << false << quint64(0) << 0;
    QTest::newRow("string and char do not count")
        << plural.subs(QStringLiteral("x")).subs(QChar(u'y')) << false << quint64(0) << 0;
    // The index counts all arguments from zero: the string takes 0, so the 7 that decides the
    // plural form sits at 1.
    QTest::newRow("string then int") << plural.subs(QStringLiteral("x")).subs(7u) << true << quint64(7) << 1;
    // The largest 64-bit value would not survive a detour through a signed type.
    QTest::newRow("unsigned long long") << plural.subs(Q_UINT64_C(18446744073709551615)) << true
                                        << quint64(18446744073709551615ULL) << 0;
    QTest::newRow("long") << plural.subs(-12L) << true << quint64(12) << 0;
}

void tst_LyLocalizedString::pluralNumber()
{
    QFETCH(LyLocalizedString, message);
    QFETCH(bool, numberSet);
    QFETCH(quint64, number);
    QFETCH(int, argumentIndex);

    const Data &d = data(message);
    QCOMPARE(d.pluralNumberSet, numberSet);
    QCOMPARE(d.pluralNumber, number);
    QCOMPARE(d.pluralArgumentIndex, argumentIndex);
    // The formatted texts and the raw values are parallel lists, so one index must address the
    // same argument in both.
    QCOMPARE(d.arguments.size(), d.argumentValues.size());
}

void tst_LyLocalizedString::pluralNumberExtremes()
{
    const LyLocalizedString plural = lyi18np("%1 file", "%1 files");
    // The magnitude of the smallest int is one more than the largest int, so it cannot be had by
    // negating within the type. The same goes for qlonglong below.
    QCOMPARE(data(plural.subs(std::numeric_limits<int>::min())).pluralNumber, quint64(2147483648ULL));
    QCOMPARE(data(plural.subs(std::numeric_limits<qlonglong>::min())).pluralNumber,
             quint64(9223372036854775808ULL));
    QCOMPARE(data(plural.subs(std::numeric_limits<long>::min())).pluralNumber, quint64(9223372036854775808ULL));
    // Only the plural number drops the sign; the argument text keeps it.
    QCOMPARE(data(plural.subs(-3)).arguments.first(), QStringLiteral("-3"));
}

void tst_LyLocalizedString::nestedMessageArgument()
{
    const LyLocalizedString inner = lyi18n("inner");
    const LyLocalizedString message = lyi18np("%1 and %2", "%1 and %2s").subs(inner, 6, QLatin1Char('*')).subs(7);
    const Data &d = data(message);
    QCOMPARE(d.arguments.size(), 2);
    // The nested message leaves a null text and the value 0 as placeholders in the lists, so that
    // later arguments keep their positions. The message itself, its width and its fill character
    // are kept under the argument index, here 0.
    QVERIFY(d.arguments.at(0).isNull());
    QCOMPARE(d.argumentValues.at(0), QVariant(0));
    QCOMPARE(d.nestedMessages.keys(), QList<int>{0});
    QCOMPARE(d.nestedFieldWidths.value(0), 6);
    QCOMPARE(d.nestedFillChars.value(0), QLatin1Char('*'));
    QCOMPARE(data(d.nestedMessages.value(0)).text, QByteArray("inner"));
    QCOMPARE(d.pluralNumber, quint64(7));
    // The placeholder value 0 of the nested message does not count as the first integer; the 7
    // after it does.
    QCOMPARE(d.pluralArgumentIndex, 1);
}

void tst_LyLocalizedString::argumentFormatting_data()
{
    QTest::addColumn<LyLocalizedString>("message");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QVariant>("value");

    const LyLocalizedString m = lyi18n("%1");
    QTest::newRow("int") << m.subs(42) << QStringLiteral("42") << QVariant(qlonglong(42));
    // The parameters after the value are width, base and fill character: 7 padded to three places
    // with '0' gives "007", while the stored value stays the number 7.
    QTest::newRow("int width fill") << m.subs(7, 3, 10, QLatin1Char('0')) << QStringLiteral("007")
                                    << QVariant(qlonglong(7));
    QTest::newRow("int hex") << m.subs(255, 0, 16) << QStringLiteral("ff") << QVariant(qlonglong(255));
    QTest::newRow("uint") << m.subs(3u) << QStringLiteral("3") << QVariant(qulonglong(3));
    QTest::newRow("ulong") << m.subs(9UL) << QStringLiteral("9") << QVariant(qulonglong(9));
    QTest::newRow("long long") << m.subs(-5LL) << QStringLiteral("-5") << QVariant(qlonglong(-5));
    QTest::newRow("double") << m.subs(2.5) << QStringLiteral("2.5") << QVariant(2.5);
    QTest::newRow("double fixed") << m.subs(2.0, 0, 'f', 2) << QStringLiteral("2.00") << QVariant(2.0);
    // A positive width pads on the left and a negative one, as in the next row, on the right. The
    // value is stored without padding, and a QChar is stored as a string.
    QTest::newRow("char") << m.subs(QChar(u'x'), 3) << QStringLiteral("  x") << QVariant(QStringLiteral("x"));
    QTest::newRow("string left aligned") << m.subs(QStringLiteral("ab"), -4, QLatin1Char('.'))
                                         << QStringLiteral("ab..") << QVariant(QStringLiteral("ab"));
}

void tst_LyLocalizedString::argumentFormatting()
{
    QFETCH(LyLocalizedString, message);
    QFETCH(QString, argument);
    QFETCH(QVariant, value);
    const Data &d = data(message);
    QCOMPARE(d.arguments, QStringList{argument});
    QCOMPARE(d.argumentValues.first(), value);
    // QVariant can compare numbers of different types as equal, so an int 42 would pass for a
    // qlonglong 42 without this check.
    QCOMPARE(d.argumentValues.first().metaType(), value.metaType());
}

void tst_LyLocalizedString::modifiersLeaveSourceUntouched()
{
    const LyLocalizedString base = lyi18nd("dom", "%1");
    const LyLocalizedString derived = base.subs(1);
    // On a named message subs() works on a copy, so base can serve as a template for several
    // messages.
    QVERIFY(data(base).arguments.isEmpty());
    QCOMPARE(data(derived).arguments.size(), 1);

    const LyLocalizedString other = derived.withDomain("other");
    QCOMPARE(data(derived).domain, QByteArray("dom"));
    QCOMPARE(data(other).domain, QByteArray("other"));
    QCOMPARE(data(other).arguments.size(), 1);
}

void tst_LyLocalizedString::modifiers()
{
    const LyLocalizedString m = lyxi18n("text");
    QCOMPARE(data(m.withLanguages({QStringLiteral("de")})).languages, QStringList{QStringLiteral("de")});
    QCOMPARE(data(m.withFormat(Lyuit::FormatRich)).format, Lyuit::FormatRich);
    QVERIFY(data(m.relaxSubs()).relaxedSubs);
    // m comes from lyxi18n() and starts markup-aware, so this shows the flag being cleared; the
    // next line shows that clearing it twice over does no harm.
    QVERIFY(!data(m.ignoreMarkup()).markupAware);
    QVERIFY(!data(lyi18n("t").ignoreMarkup()).markupAware);

    const LyLocalizedString twice =
        m.inContext(QStringLiteral("case"), QStringLiteral("nominative")).inContext(QStringLiteral("case"),
                                                                                    QStringLiteral("genitive"));
    // A second value for the same key replaces the first instead of adding an entry.
    QCOMPARE(data(twice).dynamicContext.size(), 1);
    QCOMPARE(data(twice).dynamicContext.value(QStringLiteral("case")), QStringLiteral("genitive"));
}

void tst_LyLocalizedString::copyAndAssignment()
{
    const LyLocalizedString original = lyi18ncp("ctx", "one", "many").subs(3);
    LyLocalizedString copy(original);
    QCOMPARE(data(copy).text, data(original).text);
    QVERIFY(&data(copy) != &data(original));

    LyLocalizedString assigned;
    const Data *record = &data(assigned);
    assigned = original;
    QCOMPARE(&data(assigned), record); // assignment reuses the record
    QCOMPARE(data(assigned).plural, QByteArray("many"));
    QCOMPARE(data(assigned).pluralNumber, quint64(3));

    // Self-assignment must keep the content: an operator that cleared its target before reading
    // the source would lose the context and the argument checked below.
    LyLocalizedString &self = assigned;
    assigned = self;
    QCOMPARE(data(assigned).context, QByteArray("ctx"));
    QCOMPARE(data(assigned).arguments, QStringList{QStringLiteral("3")});
}

// A move hands the record over without a copy; a moved-from value can still be destroyed,
// assigned to and copied (as an empty message), and the overloads for temporaries move
// the record along a chain.
void tst_LyLocalizedString::moves()
{
    LyLocalizedString source = lyi18ncp("ctx", "one", "many").subs(3);
    // The address is taken before the move, since afterwards the source no longer holds this
    // record.
    const Data *record = &data(source);
    LyLocalizedString moved(std::move(source));
    QCOMPARE(&data(moved), record);
    QCOMPARE(data(moved).arguments, QStringList{QStringLiteral("3")});

    // Copied, then assigned to by copy and by move, the moved-from value is usable again.
    QVERIFY(LyLocalizedString(source).isEmpty());
    source = moved;
    QCOMPARE(data(source).plural, QByteArray("many"));
    LyLocalizedString empty;
    source = std::move(empty);
    // The two exchanged their records.
    QVERIFY(source.isEmpty());
    QCOMPARE(data(empty).plural, QByteArray("many"));
    LyLocalizedString target = lyi18n("target");
    const Data *targetRecord = &data(target);
    target = std::move(moved);
    // Move assignment swaps as well: target now has the record that came from source, and moved
    // has the one target started with.
    QCOMPARE(&data(target), record);
    QCOMPARE(&data(moved), targetRecord);
    QCOMPARE(data(moved).text, QByteArray("target"));

    // A moved-from value assigned from another moved-from value is an empty message.
    LyLocalizedString a = lyi18n("a");
    LyLocalizedString b = lyi18n("b");
    LyLocalizedString sink1(std::move(a));
    LyLocalizedString sink2(std::move(b));
    a = b;
    QVERIFY(a.isEmpty());
    QVERIFY(data(a).text.isNull());

    // The chain of temporaries keeps the record of the first value.
    LyLocalizedString chained = lyi18np("%1 of %2", "%1 of %2");
    const Data *chainRecord = &data(chained);
    // std::move() selects the overload for temporaries in the first call, and the second call
    // already works on a temporary. Without it the first subs() would copy, and the address check
    // below would fail.
    const LyLocalizedString result = std::move(chained).subs(2).subs(QStringLiteral("x"));
    QCOMPARE(&data(result), chainRecord);
    QCOMPARE(data(result).arguments, (QStringList{QStringLiteral("2"), QStringLiteral("x")}));
    QCOMPARE(data(result).pluralNumber, quint64(2));
}

// Supplies a main() that creates no application object, so tests added here cannot rely on one.
QTEST_APPLESS_MAIN(tst_LyLocalizedString)
#include "tst_lylocalizedstring.moc"
