/*
 * Checks LyCountrySubdivision from the outside: parsing of codes, the way up and down the
 * hierarchy, names in two languages, and access through the meta-object. initTestCase() points the
 * XDG variables at a temporary cache and at /usr/share before the first lookup, because the value
 * classes share one process-wide cache that all later tests reuse. The smaller tests compare a few
 * known entries, while the round-trip test reads the JSON itself and holds it against the cache
 * entry by entry. The language list is process-wide too, so cleanup() resets it after each test.
 */
#include "lycountrysubdivision.h"
#include "lyisocodecache_p.h"

#include "lytestutil.h"

#include <LyLocalizedString>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// Subdivisions against the real iso-codes data and its installed catalogs, with the
// cache in a private directory.

namespace
{
// Has to be the file that the cache finds through XDG_DATA_DIRS=/usr/share, because the round-trip
// test reads it directly and expects the same entries on both sides.
const QString jsonPath = QStringLiteral("/usr/share/iso-codes/json/iso_3166-2.json");

// Keeps the order of the list, so a comparison with the result checks the order of the
// subdivisions as well as their number.
QStringList codesOf(const QList<LyCountrySubdivision> &subdivisions)
{
    QStringList codes;
    for (const LyCountrySubdivision &subdivision : subdivisions)
        codes.append(subdivision.code());
    return codes;
}
}

class tst_LyCountrySubdivision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fromCode_data();
    void fromCode();
    void invalidSubdivision();
    void twoLevelCountry();
    void threeLevels();
    void everySubdivisionRoundTrips();
    void translatedName();
    void gadget();

private:
    QTemporaryDir m_home;
};

void tst_LyCountrySubdivision::initTestCase()
{
    // A QSKIP in initTestCase() skips the whole class, so a machine without the data reports a
    // skip and not a row of failures.
    if (!QFile::exists(jsonPath))
        QSKIP("the iso-codes package is not installed");
    QVERIFY(m_home.isValid());
    // These must be set before the first lookup, since the process-wide cache loads once and then
    // keeps what it has. The private data home keeps files in the user's own data directory out of
    // the search.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + QLatin1String("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QLatin1String("/data")));
    qputenv("XDG_DATA_DIRS", "/usr/share");
}

void tst_LyCountrySubdivision::cleanup()
{
    // setLanguages() changes what name() returns in the whole process. Without this reset the
    // French list from translatedName() would still be in force in the tests that run after it.
    LyLocalizedString::clearLanguages();
}

void tst_LyCountrySubdivision::fromCode_data()
{
    QTest::addColumn<QString>("text");
    // The expected code in upper case, as for "fr-Ara" and "FR-ARA". An empty one marks the row as
    // invalid, and fromCode() derives the expected isValid() from that.
    QTest::addColumn<QString>("code");

    // valid, in either case
    QTest::newRow("DE-BY") << QStringLiteral("DE-BY") << QStringLiteral("DE-BY");
    QTest::newRow("de-by") << QStringLiteral("de-by") << QStringLiteral("DE-BY");
    QTest::newRow("three letters") << QStringLiteral("fr-Ara") << QStringLiteral("FR-ARA");
    QTest::newRow("digits") << QStringLiteral("FR-01") << QStringLiteral("FR-01");
    QTest::newRow("digit and letter") << QStringLiteral("FR-2A") << QStringLiteral("FR-2A");
    QTest::newRow("three characters") << QStringLiteral("FR-20R") << QStringLiteral("FR-20R");
    QTest::newRow("one letter") << QStringLiteral("AR-A") << QStringLiteral("AR-A");
    QTest::newRow("one digit") << QStringLiteral("AT-9") << QStringLiteral("AT-9");
    // well-formed, not in the data
    QTest::newRow("unknown part") << QStringLiteral("DE-XYZ") << QString();
    QTest::newRow("unknown country") << QStringLiteral("ZZ-BY") << QString();
    // malformed: no cache lookup needed
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("part of four") << QStringLiteral("DE-ABCD") << QString();
    QTest::newRow("no hyphen") << QStringLiteral("DE_BY") << QString();
    QTest::newRow("no part") << QStringLiteral("DE-") << QString();
    QTest::newRow("hyphen not third") << QStringLiteral("DEX-BY") << QString();
    QTest::newRow("digit in country") << QStringLiteral("D1-BY") << QString();
    // U+00DD exists in Latin-1, so the const char overload gets the same character as a single
    // byte and has to turn it down as well.
    QTest::newRow("accented part") << QStringLiteral("DE-B\u00DD") << QString();
}

void tst_LyCountrySubdivision::fromCode()
{
    QFETCH(QString, text);
    QFETCH(QString, code);

    const LyCountrySubdivision subdivision = LyCountrySubdivision::fromCode(text);
    QCOMPARE(subdivision.isValid(), !code.isEmpty());
    QCOMPARE(subdivision.code(), code);
    // The rows hold nothing outside Latin-1, so the conversion loses no character and both
    // overloads see the same text.
    const QByteArray latin1 = text.toLatin1();
    QCOMPARE(LyCountrySubdivision::fromCode(latin1.constData()), subdivision);
    QCOMPARE(LyCountrySubdivision::fromCode(static_cast<const char *>(nullptr)), LyCountrySubdivision());
    // The guard is needed because first(2) requires at least two characters, and code is empty in
    // the invalid rows.
    if (subdivision.isValid())
        QCOMPARE(subdivision.country(), LyCountry::fromAlpha2(QStringView(code).first(2)));
}

void tst_LyCountrySubdivision::invalidSubdivision()
{
    const LyCountrySubdivision subdivision;
    QVERIFY(!subdivision.isValid());
    // A failed lookup keeps nothing of the text it was given: it equals a default-constructed
    // value, and the accessors below answer with empty values.
    QCOMPARE(subdivision, LyCountrySubdivision::fromCode("DE-XYZ"));
    QVERIFY(subdivision != LyCountrySubdivision::fromCode("DE-BY"));
    QCOMPARE(subdivision.code(), QString());
    QCOMPARE(subdivision.name(), QString());
    QVERIFY(!subdivision.country().isValid());
    QVERIFY(!subdivision.parent().isValid());
    QVERIFY(subdivision.subdivisions().isEmpty());
    QVERIFY(subdivision.timeZoneIds().isEmpty());
}

void tst_LyCountrySubdivision::twoLevelCountry()
{
    const LyCountrySubdivision region = LyCountrySubdivision::fromCode("FR-ARA");
    QCOMPARE(region.name(), QStringLiteral("Auvergne-Rhône-Alpes"));
    QVERIFY(!region.parent().isValid());
    const QList<LyCountrySubdivision> departments = region.subdivisions();
    // The comparison depends on the order: children come in ascending order of their codes.
    // gadget() relies on this too when it expects FR-01 as the first of twelve.
    QCOMPARE(codesOf(departments),
             QStringList({QStringLiteral("FR-01"), QStringLiteral("FR-03"), QStringLiteral("FR-07"),
                          QStringLiteral("FR-15"), QStringLiteral("FR-26"), QStringLiteral("FR-38"),
                          QStringLiteral("FR-42"), QStringLiteral("FR-43"), QStringLiteral("FR-63"),
                          QStringLiteral("FR-69"), QStringLiteral("FR-73"), QStringLiteral("FR-74")}));
    for (const LyCountrySubdivision &department : departments) {
        QCOMPARE(department.parent(), region);
        QVERIFY(department.subdivisions().isEmpty());
    }
    QCOMPARE(LyCountrySubdivision::fromCode("FR-01").name(), QStringLiteral("Ain"));

    // A parent given as a full code in the data (GB-SCT) works the same.
    const LyCountrySubdivision aberdeen = LyCountrySubdivision::fromCode("GB-ABE");
    QCOMPARE(aberdeen.parent(), LyCountrySubdivision::fromCode("GB-SCT"));
    QVERIFY(LyCountrySubdivision::fromCode("GB-SCT").subdivisions().contains(aberdeen));
}

void tst_LyCountrySubdivision::threeLevels()
{
    // Corsica: FR-20R holds FR-2A and FR-2B; the country lists only FR-20R.
    const LyCountrySubdivision corsica = LyCountrySubdivision::fromCode("FR-20R");
    QCOMPARE(codesOf(corsica.subdivisions()), QStringList({QStringLiteral("FR-2A"), QStringLiteral("FR-2B")}));
    QCOMPARE(LyCountrySubdivision::fromCode("FR-2B").parent(), corsica);
}

void tst_LyCountrySubdivision::everySubdivisionRoundTrips()
{
    QFile file(jsonPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("3166-2")).toArray();
    // A missing key or a file that does not parse gives an empty array here without any error, so
    // the lower limit makes sure that there is something to compare.
    QVERIFY(entries.size() > 5000);

    // Walking every country's hierarchy reaches every subdivision exactly once.
    QSet<QString> seen;
    // Used as a stack: takeLast() continues with the entry added last, which walks the tree depth
    // first without recursion.
    QList<LyCountrySubdivision> pending;
    for (const LyCountry &country : LyCountry::allCountries())
        pending.append(country.subdivisions());
    while (!pending.isEmpty()) {
        const LyCountrySubdivision subdivision = pending.takeLast();
        const QString code = subdivision.code();
        // A code met twice means an entry listed under two parents or a loop in the hierarchy.
        // Failing here also ends the walk, which a loop would otherwise keep going.
        QVERIFY2(!seen.contains(code), qPrintable(code));
        seen.insert(code);
        QCOMPARE(LyCountrySubdivision::fromCode(code), subdivision);
        for (const LyCountrySubdivision &child : subdivision.subdivisions()) {
            QCOMPARE(child.parent(), subdivision);
            pending.append(child);
        }
    }
    // The check for duplicates cannot notice entries that no country leads to. Equal numbers from
    // the walk, the JSON and the cache rule them out.
    QCOMPARE(seen.size(), entries.size());
    QCOMPARE(quint32(seen.size()), Iso3166Cache::instance().subdivisionCount());

    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString code = entry.value(QLatin1String("code")).toString();
        const LyCountrySubdivision subdivision = LyCountrySubdivision::fromCode(code);
        QVERIFY2(seen.contains(code), qPrintable(code));
        QCOMPARE(subdivision.name(), entry.value(QLatin1String("name")).toString());
        const QString parent = entry.value(QLatin1String("parent")).toString();
        // The data gives a parent bare or in full. For FR-01 with "ARA" this joins "FR-" and
        // "ARA"; for GB-ABE with "GB-SCT", six characters long, mid(3) first drops the "GB-". An
        // entry without a parent must give an empty code.
        QCOMPARE(subdivision.parent().code(),
                 parent.isEmpty() ? QString() : code.first(3) + (parent.size() > 3 ? parent.mid(3) : parent));
    }
}

void tst_LyCountrySubdivision::translatedName()
{
    const LyCountrySubdivision bavaria = LyCountrySubdivision::fromCode("DE-BY");
    QCOMPARE(bavaria.name(), QStringLiteral("Bayern"));
    LyLocalizedString::setLanguages({QStringLiteral("fr")});
    // The object was made before the language changed and still answers in French, so the name is
    // looked up at each call and not kept from construction.
    QCOMPARE(bavaria.name(), QStringLiteral("Bavière"));
    QCOMPARE(bavaria.country().name(), QStringLiteral("Allemagne"));
}

void tst_LyCountrySubdivision::gadget()
{
    const QMetaObject &meta = LyCountrySubdivision::staticMetaObject;
    QStringList names;
    // Starting at propertyOffset() leaves out inherited properties. The names come in the order of
    // declaration, so adding or moving a property means changing the list below.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        QVERIFY(!meta.property(i).isWritable());
        names.append(QString::fromLatin1(meta.property(i).name()));
    }
    QCOMPARE(names, QStringList({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("country"),
                                 QStringLiteral("parent"), QStringLiteral("subdivisions"),
                                 QStringLiteral("timeZoneIds")}));
    QVERIFY(QMetaType::fromName("LyCountrySubdivision").isValid());

    const LyCountrySubdivision ain = LyCountrySubdivision::fromCode("FR-01");
    const auto read = [&](const LyCountrySubdivision &subdivision, const char *property) {
        return meta.property(meta.indexOfProperty(property)).readOnGadget(&subdivision);
    };
    QCOMPARE(read(ain, "code").toString(), QStringLiteral("FR-01"));
    QCOMPARE(read(ain, "name").toString(), QStringLiteral("Ain"));
    QCOMPARE(read(ain, "country").value<LyCountry>(), LyCountry::fromAlpha2("FR"));
    const LyCountrySubdivision region = read(ain, "parent").value<LyCountrySubdivision>();
    QCOMPARE(region.code(), QStringLiteral("FR-ARA"));
    // Compares the type held in the variant itself; a value that merely converts to a string list
    // would not pass.
    QCOMPARE(read(ain, "timeZoneIds").metaType(), QMetaType::fromType<QStringList>());

    // The iterable refers into the variant, which must outlive it.
    const QVariant list = read(region, "subdivisions");
    const QSequentialIterable children = list.value<QSequentialIterable>();
    QCOMPARE(children.size(), 12);
    QCOMPARE(children.at(0).value<LyCountrySubdivision>(), ain);
}

QTEST_GUILESS_MAIN(tst_LyCountrySubdivision)
#include "tst_lycountrysubdivision.moc"
