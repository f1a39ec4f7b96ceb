/*
 * Runs localizedDecimal() and the integer overloads of subs() over chosen edge values and compares
 * the text with what QLocale and QString::arg() produce. The default locale is the state all of
 * this depends on: localizedDecimal() takes no locale, so each test sets the default first and
 * then compares with an explicit QLocale object. cleanup() puts the C locale back after every test
 * function and data row. The order of switches matters as well, since a result kept from an
 * earlier default would show up as a mismatch.
 */
#include "lynumberformat_p.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <limits>

using Data = LyLocalizedStringPrivate;

// The number cache must write exactly what Qt writes for the default locale, for every
// locale Qt knows, every digit count and both signs, and follow QLocale::setDefault.

namespace
{
QList<qlonglong> signedNumbers()
{
    QList<qlonglong> numbers{0,
                             1,
                             -1,
                             std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max(),
                             std::numeric_limits<qlonglong>::min(),
                             std::numeric_limits<qlonglong>::max(),
                             std::numeric_limits<qlonglong>::min() + 1};
    // Every digit count at both of its ends, where group separators appear.
    qlonglong power = 1;
    // Stops at 18 because 10^18 still fits into qlonglong and 10^19 does not. The pass with digits
    // = 3 has power = 1000 and adds 999, 1000, 1001, -999 and -1000.
    for (int digits = 1; digits <= 18; ++digits) {
        power *= 10;
        for (const qlonglong n : {power - 1, power, power + 1, -(power - 1), -power})
            numbers.append(n);
    }
    // Digits of every kind in every position.
    QRandomGenerator random(20261220);
    // Lengths run from 1 to 19 and then repeat. Rounds i and i + 19 have the same length but
    // opposite parity, and parity sets the sign below, so each length occurs both positive and
    // negative.
    for (int i = 0; i < 40; ++i) {
        const int digits = 1 + i % 19;
        // The upper bound is exclusive: the first digit is 1 to 9, never 0, so the number really
        // has the intended length.
        qlonglong n = qlonglong(random.bounded(1, 10));
        for (int d = 1; d < digits; ++d)
            n = n * 10 + random.bounded(10);
        numbers.append(i % 2 ? n : -n);
    }
    return numbers;
}

QList<qulonglong> unsignedNumbers()
{
    // Mostly values beyond the signed range, on both sides of the step from 19 to 20 digits. The
    // last one, 9223372036854775808, is the first that qlonglong cannot hold.
    return {0ULL,
            1ULL,
            9999999999999999999ULL,
            10000000000000000000ULL,
            12345678901234567890ULL,
            std::numeric_limits<qulonglong>::max(),
            qulonglong(std::numeric_limits<qlonglong>::max()) + 1};
}

// Reads the stored argument from the private data, so the comparison sees what subs() wrote, with
// no translation in between.
QString argumentOf(const LyLocalizedString &message)
{
    return LyLocalizedStringPrivate::data(message).arguments.value(0);
}
}

class tst_LyNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void allLocales();
    void numberOptions_data();
    void numberOptions();
    void otherThreads();
    void fallsBackWhereTheShapeDoesNotFit();
};

void tst_LyNumberFormat::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_LyNumberFormat::allLocales()
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against a nearly empty list, with which the loops below would pass without testing
    // much.
    QVERIFY(locales.size() > 300);
    const QList<qlonglong> numbers = signedNumbers();
    const QList<qulonglong> bigNumbers = unsignedNumbers();
    // Switching the default back and forth: each switch must be noticed.
    QList<QLocale> sequence = locales;
    // After the full pass, every seventh locale (0, 7, 14 and so on) is set again, so the test
    // also returns to locales it has already left.
    for (qsizetype i = 0; i < locales.size(); i += 7)
        sequence.append(locales.at(i));
    for (const QLocale &locale : std::as_const(sequence)) {
        QLocale::setDefault(locale);
        const QByteArray tag = locale.name().toLatin1();
        for (const qlonglong n : numbers) {
            const QString expected = locale.toString(n);
            // A plain comparison with QFAIL, so that a failure names the locale and the number;
            // the loop variables would not appear in QCOMPARE's output.
            if (localizedDecimal(n) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: %2 gave %3, Qt %4")
                                     .arg(locale.name())
                                     .arg(n)
                                     .arg(localizedDecimal(n), expected)));
        }
        for (const qulonglong n : bigNumbers) {
            if (localizedDecimal(n) != locale.toString(n))
                QFAIL(qPrintable(QStringLiteral("%1: %2 unsigned").arg(locale.name()).arg(n)));
        }
        // Every integer overload of subs() stores what the one-placeholder pattern gives.
        const int i = -1234567;
        QCOMPARE(argumentOf(lyi18n("%1").subs(i)), QStringLiteral("%L1").arg(i));
        // 4000000000 is above the int maximum; an overload that went through int would store a
        // negative number.
        QCOMPARE(argumentOf(lyi18n("%1").subs(uint(4000000000U))), QStringLiteral("%L1").arg(4000000000U));
        QCOMPARE(argumentOf(lyi18n("%1").subs(long(-98765432109L))), QStringLiteral("%L1").arg(-98765432109L));
        QCOMPARE(argumentOf(lyi18n("%1").subs(ulong(98765432109UL))), QStringLiteral("%L1").arg(98765432109UL));
        QCOMPARE(argumentOf(lyi18n("%1").subs(std::numeric_limits<qlonglong>::min())),
                 QStringLiteral("%L1").arg(std::numeric_limits<qlonglong>::min()));
        QCOMPARE(argumentOf(lyi18n("%1").subs(std::numeric_limits<qulonglong>::max())),
                 QStringLiteral("%L1").arg(std::numeric_limits<qulonglong>::max()));
    }

    // The run covered the kinds of shapes that matter: other digits, Indian grouping,
    // no-break spaces, a minimum grouping size.
    const auto has = [&](const char *name) {
        return std::any_of(locales.begin(), locales.end(),
                           [&](const QLocale &l) { return l.name() == QLatin1String(name); });
    };
    QVERIFY(has("ar_EG") && QLocale(QStringLiteral("ar_EG")).zeroDigit() == QString(QChar(0x0660)));
    // Indian grouping has three digits in the last group and two in those before it, hence
    // 12,34,567.
    QVERIFY(has("hi_IN") && QLocale(QStringLiteral("hi_IN")).toString(1234567) == QStringLiteral("12,34,567"));
    QVERIFY(has("fr_FR") && QLocale(QStringLiteral("fr_FR")).toString(1234) == QStringLiteral("1\u202F234"));
    // Spanish starts grouping only at five digits, so 1234 stays without a separator.
    QVERIFY(has("es_ES") && QLocale(QStringLiteral("es_ES")).toString(1234) == QStringLiteral("1234"));
}

void tst_LyNumberFormat::numberOptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("options");
    QTest::newRow("de without group separators") << QStringLiteral("de_DE") << int(QLocale::OmitGroupSeparator);
    QTest::newRow("hi without group separators") << QStringLiteral("hi_IN") << int(QLocale::OmitGroupSeparator);
    // This option concerns the reading of exponents, so the digits stay the same although the
    // locale object differs from the plain one.
    QTest::newRow("de with an option integers ignore")
        << QStringLiteral("de_DE") << int(QLocale::RejectLeadingZeroInExponent);
}

void tst_LyNumberFormat::numberOptions()
{
    QFETCH(QString, name);
    QFETCH(int, options);
    // The same locale with other options must be noticed as a change of the default.
    QLocale::setDefault(QLocale(name));
    // Formats once with the ordinary options first, so that the call after the next setDefault()
    // meets a thread that has already worked with this language and territory.
    QCOMPARE(localizedDecimal(qlonglong(1234567)), QLocale(name).toString(1234567));
    QLocale locale(name);
    locale.setNumberOptions(QLocale::NumberOptions(options));
    QLocale::setDefault(locale);
    for (const qlonglong n : signedNumbers())
        QCOMPARE(localizedDecimal(n), locale.toString(n));
}

void tst_LyNumberFormat::otherThreads()
{
    // Each thread keeps its own shapes: a worker that formatted in one default locale
    // must notice the default changed on the main thread.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // Written by the workers through references and read only after wait() has returned, so no
    // lock is needed.
    QString first, second;
    QThread *worker = QThread::create([&] {
        first = localizedDecimal(qlonglong(-1234567));
    });
    worker->start();
    worker->wait();
    delete worker;
    QCOMPARE(first, QStringLiteral("-1.234.567"));
    // The main thread formats in German too before the switch, so its next call has to notice the
    // new default.
    QCOMPARE(localizedDecimal(qlonglong(-1234567)), QStringLiteral("-1.234.567"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(localizedDecimal(qlonglong(-1234567)), QStringLiteral("-1,234,567"));
    // Started after the switch, this worker must write commas although the default was set on
    // another thread.
    worker = QThread::create([&] { second = localizedDecimal(qlonglong(-1234567)); });
    worker->start();
    worker->wait();
    delete worker;
    QCOMPARE(second, QStringLiteral("-1,234,567"));
}

void tst_LyNumberFormat::fallsBackWhereTheShapeDoesNotFit()
{
    // Locales whose zero digit lies outside the basic plane are written by Qt itself.
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Counts the locales that really were compared, for the decision at the end.
    int wide = 0;
    for (const QLocale &locale : locales) {
        // zeroDigit() returns a string; two UTF-16 units mean a surrogate pair, a digit above
        // U+FFFF that a single QChar cannot hold.
        if (locale.zeroDigit().size() != 2)
            continue;
        ++wide;
        QLocale::setDefault(locale);
        // Zero, a negative number with groups, and the longest negative value.
        for (const qlonglong n : {qlonglong(0), qlonglong(-1234567), std::numeric_limits<qlonglong>::min()})
            QCOMPARE(localizedDecimal(n), locale.toString(n));
    }
    // Reports a skip rather than a pass when no locale qualified and nothing was compared.
    if (!wide)
        QSKIP("Qt's locale data has no digits outside the basic plane");
}

QTEST_GUILESS_MAIN(tst_LyNumberFormat)
#include "tst_lynumberformat.moc"
