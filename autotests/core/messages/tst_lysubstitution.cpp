/*
 * Checks substitutePlaceholders() with a table of texts, argument lists and expected results. Each
 * row is an independent call without shared state, so rows can be added or moved freely.
 */
#include "lysubstitution_p.h"

#include <QTest>

class tst_LySubstitution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void substitute_data();
    void substitute();
};

void tst_LySubstitution::substitute_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    const QStringList xy{QStringLiteral("X"), QStringLiteral("Y")};
// The parentheses around args matter: without them the "<<" in the row with thirteen arguments
// would stream its last string as a separate column.
#define ROW(tag, text, args, expected) QTest::newRow(tag) << QStringLiteral(text) << (args) << QStringLiteral(expected)

    // valid
    ROW("no placeholder", "plain text", xy, "plain text");
    ROW("adjacent", "%1%2", xy, "XY");
    ROW("reordered", "%2 %1", xy, "Y X");
    ROW("repeated", "%1 %1", xy, "X X");
    // A doubled percent sign is no escape: the first stays and the %1 after it is replaced.
    ROW("doubled percent", "%%1", xy, "%X");
    ROW("excess arguments ignored", "only %1", xy, "only X");
    // The text is walked once, so a %2 that comes in with an argument stays.
    ROW("argument not rescanned", "%1", QStringList{QStringLiteral("a %2 b")}, "a %2 b");
    // The list has twelve z and then "twelve" in place 13. Reading only %1 would give "z2".
    ROW("two-digit ordinal", "%12", QStringList(12, QStringLiteral("z")) << QStringLiteral("twelve"), "z");

    // literal percent signs
    ROW("trailing percent", "100%", xy, "100%");
    ROW("percent zero", "%0", xy, "%0");
    ROW("percent letter", "%a and % b", xy, "%a and % b");
    ROW("leading zero", "%01", xy, "%01");
    ROW("empty text", "", xy, "");

    // missing arguments are written back
    ROW("beyond the list", "%3", xy, "%3");
    // Taken as %1 and a zero it would give "X0".
    ROW("ten is one placeholder", "%10", xy, "%10");
    ROW("no arguments", "%1 and %2", QStringList(), "%1 and %2");
    // U+0661 is the digit one. With no argument to select, the number is written back in ASCII
    // digits.
    QTest::newRow("arabic-indic digit written back in ascii")
        << QString(QLatin1Char('%') + QChar(0x0661)) << QStringList() << QStringLiteral("%1");
    QTest::newRow("arabic-indic digit selects")
        << QString(QLatin1Char('%') + QChar(0x0662)) << xy << QStringLiteral("Y");

    // overflow: an ordinal past 32 bits never selects an argument and comes back as written
    ROW("ordinal overflows 32 bits", "a %99999999999999999999 b", xy, "a %99999999999999999999 b");
    // One above 2^31, which would turn negative in a signed 32-bit integer.
    ROW("ordinal just past int max", "%2147483649", xy, "%2147483649");
    // Twelve times the digit nine, too large for 32 bits, and also written back in ASCII.
    QTest::newRow("overflow with non-ascii digits")
        << QString(QStringLiteral("%") + QString(12, QChar(0x0669))) << xy
        << QString(QStringLiteral("%") + QString(12, QLatin1Char('9')));
#undef ROW
}

void tst_LySubstitution::substitute()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(substitutePlaceholders(text, arguments), expected);
}

QTEST_APPLESS_MAIN(tst_LySubstitution)
#include "tst_lysubstitution.moc"
