/*
 * Checks country lookups by code, name and QLocale, and the properties of the countries found. The
 * expected values are partly written out and partly read from the iso-codes JSON file, which
 * serves as an independent reference. initTestCase points the cache and data directories elsewhere
 * before the first lookup, and cleanup resets the languages after each test, so the tests do not
 * depend on one another's settings. The choice of a currency from several locales is tested
 * through its helper function, with made-up lists.
 */
#include "lycountry.h"
#include "lycountry_p.h"
#include "lycountrysubdivision.h"
#include "lyisocodecache_p.h"

#include "lytestutil.h"

#include <LyLocalizedString>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Countries against the real iso-codes data and its installed catalogs. The cache goes
// to a private directory, so the user's own cache is never touched.

namespace
{
// Used twice: its absence skips the tests, and everyCountryRoundTrips reads it to compare with the
// library's answers.
const QString jsonPath = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");
}

// Tests with a _data slot run once per row of the table it fills. The others run once and carry
// their expected values themselves.
class tst_LyCountry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fromAlpha2_data();
    void fromAlpha2();
    void fromAlpha3_data();
    void fromAlpha3();
    void invalidCountry();
    void properties_data();
    void properties();
    void subdivisionsAreTopLevel();
    void everyCountryRoundTrips();
    void currencyAgreement_data();
    void currencyAgreement();
    void translatedName();
    void fromName_data();
    void fromName();
    void gadget();

private:
    // Holds the private cache and data directories. It is removed with the test object, so it
    // exists for the whole run.
    QTemporaryDir m_home;
};

void tst_LyCountry::initTestCase()
{
    // A skip in initTestCase skips the tests as well, so a machine without the package reports no
    // failures.
    if (!QFile::exists(jsonPath))
        QSKIP("the iso-codes package is not installed");
    QVERIFY(m_home.isValid());
    // These variables steer the standard directories on Unix and must be set before the first
    // lookup, or the user's own directories could be used.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + QLatin1String("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QLatin1String("/data")));
    // Limits the system-wide search to the directory tree that also holds the JSON file above.
    qputenv("XDG_DATA_DIRS", "/usr/share");
}

// Runs after each test and each row, also after a failure. Without it a comparison failing halfway
// through translatedName would leave French set for the tests that follow.
void tst_LyCountry::cleanup()
{
    LyLocalizedString::clearLanguages();
}

// An empty alpha2 column means that the lookup must give an invalid country.
void tst_LyCountry::fromAlpha2_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("alpha2");

    // valid, in either case
    QTest::newRow("DE") << QStringLiteral("DE") << QStringLiteral("DE");
    QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("DE");
    // Input in mixed case is accepted, but the country reports its code in upper case.
    QTest::newRow("zW") << QStringLiteral("zW") << QStringLiteral("ZW");
    QTest::newRow("first record") << QStringLiteral("AD") << QStringLiteral("AD");
    // well-formed, not in the data
    QTest::newRow("XX") << QStringLiteral("XX") << QString();
    // AA sorts before the first record, AD, and ZZ below sorts after the last, ZW, so the two rows
    // test a search at both ends of the data.
    QTest::newRow("AA") << QStringLiteral("AA") << QString();
    QTest::newRow("ZZ") << QStringLiteral("ZZ") << QString();
    // malformed
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one letter") << QStringLiteral("D") << QString();
    // A valid alpha-3 code, which this lookup must neither accept nor cut down to its first two
    // letters.
    QTest::newRow("three letters") << QStringLiteral("DEU") << QString();
    QTest::newRow("digits") << QStringLiteral("12") << QString();
    QTest::newRow("letter and digit") << QStringLiteral("D1") << QString();
    // Codes are taken literally here, without trimming. Only fromName is tolerant of spaces.
    QTest::newRow("trailing space") << QStringLiteral("DE ") << QString();
    QTest::newRow("Latin-1 letter") << QStringLiteral("\u00C4E") << QString();
    // This letter has no Latin-1 form. The conversion in the test turns it into a question mark,
    // so the two overloads see different but equally malformed input.
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u0100E") << QString();
}

void tst_LyCountry::fromAlpha2()
{
    QFETCH(QString, code);
    QFETCH(QString, alpha2);

    const LyCountry country = LyCountry::fromAlpha2(code);
    QCOMPARE(country.isValid(), !alpha2.isEmpty());
    QCOMPARE(country.alpha2(), alpha2);
    // Kept in a variable because constData() points into it and must stay valid during the lookup.
    const QByteArray latin1 = code.toLatin1();
    // The overload for plain C strings has to agree with the QString one on each row, malformed
    // codes included.
    QCOMPARE(LyCountry::fromAlpha2(latin1.constData()), country);
    // A null pointer counts as no code. The cast selects the overload, which a bare nullptr would
    // not do clearly.
    QCOMPARE(LyCountry::fromAlpha2(static_cast<const char *>(nullptr)), LyCountry());
}

void tst_LyCountry::fromAlpha3_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("alpha2");

    QTest::newRow("DEU") << QStringLiteral("DEU") << QStringLiteral("DE");
    QTest::newRow("deu") << QStringLiteral("deu") << QStringLiteral("DE");
    QTest::newRow("fRa") << QStringLiteral("fRa") << QStringLiteral("FR");
    QTest::newRow("XXX") << QStringLiteral("XXX") << QString();
    QTest::newRow("empty") << QString() << QString();
    // A valid alpha-2 code, the counterpart of the three-letter row in the other table.
    QTest::newRow("two letters") << QStringLiteral("DE") << QString();
    // Begins with the valid code DEU, so a lookup that reads just three letters would wrongly find
    // Germany.
    QTest::newRow("four letters") << QStringLiteral("DEUT") << QString();
    QTest::newRow("digit") << QStringLiteral("D1U") << QString();
    // Germany's numeric code in ISO 3166-1. Only the alphabetic codes are accepted.
    QTest::newRow("numeric code") << QStringLiteral("276") << QString();
    QTest::newRow("Latin-1 letter") << QStringLiteral("DE\u00DC") << QString();
}

void tst_LyCountry::fromAlpha3()
{
    QFETCH(QString, code);
    QFETCH(QString, alpha2);

    const LyCountry country = LyCountry::fromAlpha3(code);
    // The empty string expected for malformed input also stands for an invalid country, as
    // invalidCountry shows.
    QCOMPARE(country.alpha2(), alpha2);
    const QByteArray latin1 = code.toLatin1();
    QCOMPARE(LyCountry::fromAlpha3(latin1.constData()), country);
    QCOMPARE(LyCountry::fromAlpha3(static_cast<const char *>(nullptr)), LyCountry());
}

void tst_LyCountry::invalidCountry()
{
    const LyCountry country;
    QVERIFY(!country.isValid());
    // A failed lookup and a default-constructed country are equal, so callers need to know only
    // one invalid value.
    QCOMPARE(country, LyCountry::fromAlpha2("XX"));
    QVERIFY(country != LyCountry::fromAlpha2("DE"));
    QCOMPARE(country.alpha2(), QString());
    QCOMPARE(country.alpha3(), QString());
    // The properties of an invalid country can be read without a check beforehand. They give empty
    // strings, empty lists or AnyCountry.
    QCOMPARE(country.name(), QString());
    QCOMPARE(country.emojiFlag(), QString());
    QCOMPARE(country.country(), QLocale::AnyCountry);
    QCOMPARE(country.currencyCode(), QString());
    QVERIFY(country.subdivisions().isEmpty());
    QVERIFY(country.timeZoneIds().isEmpty());
    QCOMPARE(LyCountry::fromQLocale(QLocale::AnyCountry), country);
    // World is a QLocale territory, but its code has three digits instead of two letters, so it
    // maps to no country.
    QCOMPARE(LyCountry::fromQLocale(QLocale::World), country); // "001"
}

void tst_LyCountry::properties_data()
{
    QTest::addColumn<QString>("alpha2");
    QTest::addColumn<QString>("alpha3");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("emojiFlag");
    // Passed as a plain int, so the QLocale enumeration needs no handling in the test table.
    QTest::addColumn<int>("territory");
    QTest::addColumn<QString>("currency");
    // The number of top-level subdivisions only, since subdivisions() leaves out the nested ones.
    QTest::addColumn<int>("subdivisions");

    QTest::newRow("DE") << QStringLiteral("DE") << QStringLiteral("DEU") << QStringLiteral("Germany") << QStringLiteral(u"\U0001F1E9\U0001F1EA")
                        << int(QLocale::Germany) << QStringLiteral("EUR") << 16;
    QTest::newRow("CI") << QStringLiteral("CI") << QStringLiteral("CIV") << QStringLiteral("Côte d'Ivoire")
                        << QStringLiteral(u"\U0001F1E8\U0001F1EE") << int(QLocale::IvoryCoast) << QStringLiteral("XOF") << 14;
    QTest::newRow("ZW") << QStringLiteral("ZW") << QStringLiteral("ZWE") << QStringLiteral("Zimbabwe")
                        << QStringLiteral(u"\U0001F1FF\U0001F1FC")
                        << int(QLocale::Zimbabwe) << QStringLiteral("USD") << 10;
    // No currency in Qt's data, no subdivisions in iso-codes.
    QTest::newRow("AQ") << QStringLiteral("AQ") << QStringLiteral("ATA") << QStringLiteral("Antarctica")
                        << QStringLiteral(u"\U0001F1E6\U0001F1F6") << int(QLocale::Antarctica) << QString() << 0;
}

void tst_LyCountry::properties()
{
    QFETCH(QString, alpha2);
    QFETCH(QString, alpha3);
    QFETCH(QString, name);
    QFETCH(QString, emojiFlag);
    QFETCH(int, territory);
    QFETCH(QString, currency);
    QFETCH(int, subdivisions);

    // Starts before the lookup, so messages from the lookup and from reading the properties count.
    // A country without a currency, such as AQ, must stay silent as well.
    LogCapture log;
    const LyCountry country = LyCountry::fromAlpha2(alpha2);
    QVERIFY(country.isValid());
    QCOMPARE(country.alpha3(), alpha3);
    QCOMPARE(country.name(), name);
    QCOMPARE(country.emojiFlag(), emojiFlag);
    QCOMPARE(int(country.country()), territory);
    QCOMPARE(country.currencyCode(), currency);
    QCOMPARE(country.subdivisions().size(), subdivisions);
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyCountry::subdivisionsAreTopLevel()
{
    // FR has regions above departments (FR-01, FR-2A, ...): only the regions are the
    // country's own, in code order with digits first and a code before its extensions.
    const QList<LyCountrySubdivision> regions = LyCountry::fromAlpha2("FR").subdivisions();
    QStringList codes;
    for (const LyCountrySubdivision &region : regions) {
        // The parent is the test for being top-level: a department such as FR-01 would have a
        // valid one, FR-ARA.
        QVERIFY(!region.parent().isValid());
        QCOMPARE(region.country(), LyCountry::fromAlpha2("FR"));
        codes.append(region.code());
    }
    const QStringList expected = {
        QStringLiteral("FR-20R"), QStringLiteral("FR-ARA"), QStringLiteral("FR-BFC"), QStringLiteral("FR-BL"),
        QStringLiteral("FR-BRE"), QStringLiteral("FR-CP"),  QStringLiteral("FR-CVL"), QStringLiteral("FR-GES"),
        QStringLiteral("FR-GF"),  QStringLiteral("FR-GP"),  QStringLiteral("FR-HDF"), QStringLiteral("FR-IDF"),
        QStringLiteral("FR-MF"),  QStringLiteral("FR-MQ"),  QStringLiteral("FR-NAQ"), QStringLiteral("FR-NC"),
        QStringLiteral("FR-NOR"), QStringLiteral("FR-OCC"), QStringLiteral("FR-PAC"), QStringLiteral("FR-PDL"),
        QStringLiteral("FR-PF"),  QStringLiteral("FR-PM"),  QStringLiteral("FR-RE"),  QStringLiteral("FR-TF"),
        QStringLiteral("FR-WF"),  QStringLiteral("FR-YT")};
    // Comparing the whole list checks the order and completeness at once. A department that
    // slipped in or a missing region changes it.
    QCOMPARE(codes, expected);
}

// Goes through the data in both directions: from the library's list back through its lookups, then
// from each JSON entry to the library.
void tst_LyCountry::everyCountryRoundTrips()
{
    QFile file(jsonPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("3166-1")).toArray();
    // A file that cannot be parsed gives an empty array. Without this check the loop over the
    // entries would then pass without testing anything.
    QVERIFY(entries.size() > 200);

    const QList<LyCountry> countries = LyCountry::allCountries();
    QCOMPARE(countries.size(), entries.size());
    // The list and the cache behind it must report the same number, so no record is lost between
    // them.
    QCOMPARE(quint32(countries.size()), Iso3166Cache::instance().countryCount());
    // Counts how often the QLocale round trip in the loop was really tested. The total is checked
    // at the end.
    int knownToQt = 0;
    QSet<QString> flags;
    // Each code must be greater than the one before it, which proves the sort order and also rules
    // out duplicates.
    for (qsizetype i = 0; i < countries.size(); ++i) {
        const LyCountry &country = countries.at(i);
        const QString code = country.alpha2();
        QVERIFY2(country.isValid(), qPrintable(code));
        if (i > 0)
            QVERIFY2(countries.at(i - 1).alpha2() < code, qPrintable(code));
        QCOMPARE(LyCountry::fromAlpha2(code), country);
        // Goes through the other code and must return to the same country, so an alpha-3 code
        // shared by two records would fail.
        QCOMPARE(LyCountry::fromAlpha3(country.alpha3()), country);
        QVERIFY2(!country.name().isEmpty(), qPrintable(code));
        // Two regional indicator symbols, one per letter, so no two countries share one;
        // the symbols themselves are checked in properties().
        const QString emojiFlag = country.emojiFlag();
        // Each symbol lies outside the 16-bit range and takes two UTF-16 units, so two symbols
        // make a size of 4.
        QCOMPARE(emojiFlag.size(), 4);
        QVERIFY2(!flags.contains(emojiFlag), qPrintable(code));
        flags.insert(emojiFlag);
        // Qt does not have to know each ISO country. For those it lacks there is no territory to
        // convert back from.
        if (country.country() != QLocale::AnyCountry) {
            ++knownToQt;
            QCOMPARE(LyCountry::fromQLocale(country.country()), country);
        }
    }
    // The flags of the first and the last code reach both ends of the alphabet.
    QCOMPARE(countries.constFirst().emojiFlag(), QStringLiteral("\U0001F1E6\U0001F1E9")); // AD
    // Z is the 26th letter, 25 after U+1F1E6, which gives U+1F1FF. W is 22 after it, U+1F1FC.
    QCOMPARE(countries.constLast().emojiFlag(), QStringLiteral("\U0001F1FF\U0001F1FC")); // ZW
    // Every JSON entry appears once, with its own alpha-3 code and name.
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        // An entry the library does not have gives an invalid country, whose empty alpha-3 code
        // then fails the next comparison.
        const LyCountry country = LyCountry::fromAlpha2(entry.value(QLatin1String("alpha_2")).toString());
        QCOMPARE(country.alpha3(), entry.value(QLatin1String("alpha_3")).toString());
        QCOMPARE(country.name(), entry.value(QLatin1String("name")).toString());
    }
    // If country() returned AnyCountry each time, the loop above would skip its check and pass.
    // This lower limit catches that.
    QVERIFY(knownToQt > 240);
}

// Each list holds the currency codes of a country's locales in order. A conflict means an empty
// result and one debug message.
void tst_LyCountry::currencyAgreement_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("conflict");

    // Having no locales at all is no conflict, so nothing is logged.
    QTest::newRow("no locales") << QStringList() << QString() << false;
    QTest::newRow("one locale") << QStringList{QStringLiteral("EUR")} << QStringLiteral("EUR") << false;
    QTest::newRow("all agree") << QStringList{QStringLiteral("CHF"), QStringLiteral("CHF"), QStringLiteral("CHF")}
                               << QStringLiteral("CHF") << false;
    QTest::newRow("none has a code") << QStringList{QString(), QString()} << QString() << false;
    // Empty codes before the first real one are ignored. The order matters, as the reverse case
    // below shows.
    QTest::newRow("empty before the first code") << QStringList{QString(), QStringLiteral("EUR")}
                                                 << QStringLiteral("EUR") << false;
    QTest::newRow("two codes") << QStringList{QStringLiteral("EUR"), QStringLiteral("USD")} << QString() << true;
    // Once a code has been seen, an empty one counts as a disagreement. The same two values in the
    // other order give EUR.
    QTest::newRow("empty after a code") << QStringList{QStringLiteral("EUR"), QString()} << QString() << true;
    // Two later entries differ from EUR, but still just one message is expected.
    QTest::newRow("late disagreement")
        << QStringList{QStringLiteral("EUR"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("USD")}
        << QString() << true;
}

void tst_LyCountry::currencyAgreement()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, currency);
    QFETCH(bool, conflict);

    QLoggingCategory::setFilterRules(QStringLiteral("oru.i18n.localeData.debug=true"));
    LogCapture log;
    // The country code plays no part in the choice. It only appears in the message, so a code
    // without a real country will do.
    QCOMPARE(agreedCurrencyCode(codes, QStringLiteral("XY")), currency);
    QLoggingCategory::setFilterRules(QString());
    // The quotes around XY belong to the expected text, since QDebug writes a QString in quotes.
    const QStringList expected =
        conflict ? QStringList{QStringLiteral("conflicting currency information in QLocale for \"XY\"")} : QStringList();
    QCOMPARE(log.texts(LyTest::localeDataCategory, QtDebugMsg), expected);
}

void tst_LyCountry::translatedName()
{
    // This one object is kept throughout the test, so its name has to follow the current languages
    // and cannot be fixed at the time of the lookup.
    const LyCountry germany = LyCountry::fromAlpha2("DE");
    LyLocalizedString::setLanguages({QStringLiteral("fr")});
    QCOMPARE(germany.name(), QStringLiteral("Allemagne"));
    QCOMPARE(LyCountry::fromName(u"Allemagne"), germany);
    // There is to be no translation for the first language, so the name has to come from the
    // second one.
    LyLocalizedString::setLanguages({QStringLiteral("xx"), QStringLiteral("de")});
    QCOMPARE(germany.name(), QStringLiteral("Deutschland"));
    LyLocalizedString::clearLanguages();
    QCOMPARE(germany.name(), QStringLiteral("Germany"));
}

// The rows follow the order of preference: an exact name, then a partial match that is unique,
// then a code. No language is set, so translated names must be found regardless of the current
// one.
void tst_LyCountry::fromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alpha2");

    // exact, in English
    QTest::newRow("English") << QStringLiteral("Germany") << QStringLiteral("DE");
    QTest::newRow("last record") << QStringLiteral("Zimbabwe") << QStringLiteral("ZW");
    // Case, spaces and punctuation are ignored on input, which leaves just the letters of Germany.
    QTest::newRow("case, spaces, punctuation") << QStringLiteral("  gER-ma.ny!\t") << QStringLiteral("DE");
    QTest::newRow("accents dropped") << QStringLiteral("Cote dIvoire") << QStringLiteral("CI");
    // Accents are ignored in both directions: the row above leaves one out, and this one adds two
    // that the name does not have.
    QTest::newRow("accents added") << QStringLiteral("Gérmäny") << QStringLiteral("DE");
    QTest::newRow("non-breaking space") << QStringLiteral("united\u00A0kingdom") << QStringLiteral("GB");
    QTest::newRow("ring above") << QStringLiteral("aland islands") << QStringLiteral("AX");
    // exact, translated
    QTest::newRow("French") << QStringLiteral("Allemagne") << QStringLiteral("DE");
    QTest::newRow("German") << QStringLiteral("Deutschland") << QStringLiteral("DE");
    QTest::newRow("Spanish, upper case") << QStringLiteral("ALEMANIA") << QStringLiteral("DE");
    QTest::newRow("Japanese") << QStringLiteral("ドイツ") << QStringLiteral("DE");
    QTest::newRow("Greek, accent dropped") << QStringLiteral("γερμανια") << QStringLiteral("DE");
    // unique partial matches
    QTest::newRow("prefix") << QStringLiteral("Zimbab") << QStringLiteral("ZW");
    // A match at the end of a name counts like one at its beginning, provided that only one
    // country has it.
    QTest::newRow("suffix") << QStringLiteral("babwe") << QStringLiteral("ZW");
    // The comparison also works the other way round, when the input is longer than the name it
    // begins with.
    QTest::newRow("name is prefix of input") << QStringLiteral("Zimbabwe Republic") << QStringLiteral("ZW");
    // codes, when no name matches alone
    QTest::newRow("alpha-2") << QStringLiteral("de") << QStringLiteral("DE");
    QTest::newRow("alpha-3") << QStringLiteral("DEU") << QStringLiteral("DE");
    // The punctuation is removed before the input is tried as a code too.
    QTest::newRow("alpha-2 with punctuation") << QStringLiteral("d.e.") << QStringLiteral("DE");
    // Several names end in these letters, Cyprus and Belarus among them, so no name is unique and
    // the code decides.
    QTest::newRow("ambiguous, but a code") << QStringLiteral("us") << QStringLiteral("US");
    // nothing
    QTest::newRow("ambiguous") << QStringLiteral("united") << QString();
    QTest::newRow("no match") << QStringLiteral("Qqqzzxx") << QString();
    // An empty text is the beginning of any name. It has to be turned away before the partial
    // search, as does the next row, of which nothing is left once spaces and punctuation are
    // removed.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only punctuation and spaces") << QStringLiteral(" - . ! ") << QString();
}

void tst_LyCountry::fromName()
{
    QFETCH(QString, name);
    QFETCH(QString, alpha2);
    QCOMPARE(LyCountry::fromName(name).alpha2(), alpha2);
}

// Checks what generic code sees of the class through its meta-object: the set of properties, their
// types and the values read through them.
void tst_LyCountry::gadget()
{
    const QMetaObject &meta = LyCountry::staticMetaObject;
    QStringList names;
    // Starting at the offset covers the properties that the class itself declares.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        QVERIFY(!meta.property(i).isWritable());
        names.append(QString::fromLatin1(meta.property(i).name()));
    }
    // The order is that of the declarations in the class. Adding, renaming or moving a property
    // requires a change here.
    QCOMPARE(names, QStringList({QStringLiteral("alpha2"), QStringLiteral("alpha3"), QStringLiteral("name"),
                                 QStringLiteral("emojiFlag"), QStringLiteral("currencyCode"),
                                 QStringLiteral("subdivisions"), QStringLiteral("timeZoneIds")}));
    QVERIFY(QMetaType::fromName("LyCountry").isValid());
    QVERIFY(QMetaType::fromName("QList<LyCountrySubdivision>").isValid());

    const LyCountry germany = LyCountry::fromAlpha2("DE");
    // A misspelt name gives the index -1 and then an invalid QVariant, so the comparisons below
    // fail instead of reading something else.
    const auto read = [&](const char *property) {
        return meta.property(meta.indexOfProperty(property)).readOnGadget(&germany);
    };
    QCOMPARE(read("alpha2").toString(), QStringLiteral("DE"));
    QCOMPARE(read("alpha3").toString(), QStringLiteral("DEU"));
    QCOMPARE(read("name").toString(), QStringLiteral("Germany"));
    QCOMPARE(read("emojiFlag").toString(), QStringLiteral(u"\U0001F1E9\U0001F1EA"));
    QCOMPARE(read("currencyCode").toString(), QStringLiteral("EUR"));
    // Compares the exact type, since a list of another type could still be convertible to strings.
    QCOMPARE(read("timeZoneIds").metaType(), QMetaType::fromType<QStringList>());

    // The list property reads generically, element by element.
    const QVariant subdivisions = read("subdivisions");
    // Code that knows only QVariant can walk through the list if this conversion exists.
    QVERIFY(subdivisions.canConvert<QSequentialIterable>());
    const QSequentialIterable iterable = subdivisions.value<QSequentialIterable>();
    // The same number as in the DE row of properties_data.
    QCOMPARE(iterable.size(), 16);
    QCOMPARE(iterable.at(0).value<LyCountrySubdivision>(), germany.subdivisions().first());

    // A country must survive being stored in a QVariant and taken out again, and compare equal
    // afterwards.
    QVariant value = QVariant::fromValue(germany);
    QCOMPARE(value.value<LyCountry>(), germany);
}

// Creates a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(tst_LyCountry)
#include "tst_lycountry.moc"
