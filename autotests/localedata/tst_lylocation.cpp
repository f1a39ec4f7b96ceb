#include "lylocation.h"
#include "lytimezone.h"
#include "lyzonelookup_p.h"

#include <QFile>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

// LyLocation against the tables compiled into the library; codes and names from the
// system's iso-codes data, with the cache in a private directory.

namespace
{
const QString isoCodesJson = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");
}

class tst_LyLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaultIsEmpty();
    void fromCoordinate_data();
    void fromCoordinate();
    void agreesWithTheGrid();
    void gadgetProperties();

private:
    // Lives as long as the test object, so the cache directory stays usable through every test
    // function and is removed when the object is destroyed.
    QTemporaryDir m_home;
};

void tst_LyLocation::initTestCase()
{
    // The path serves only as an existence check here. A skip in initTestCase() skips all the test
    // functions, so a system without the package reports a skip and not a row of failures.
    if (!QFile::exists(isoCodesJson))
        QSKIP("the iso-codes package is not installed");
    QVERIFY(m_home.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + QLatin1String("/cache")));
}

void tst_LyLocation::defaultIsEmpty()
{
    const LyLocation empty;
    // The pointer is checked first because QByteArray made from a null pointer also compares equal
    // to an empty one, so the next line alone could not tell null from "".
    QVERIFY(empty.timeZoneId());
    QCOMPARE(QByteArray(empty.timeZoneId()), QByteArray());
    QVERIFY(!empty.country().isValid());
    QVERIFY(!empty.subdivision().isValid());
    QCOMPARE(empty, LyLocation::fromCoordinate(30, -40)); // the open Atlantic
    // Guards the comparison above: an operator== that returned true for everything would pass that
    // line but fail here.
    QVERIFY(empty != LyLocation::fromCoordinate(52.52, 13.405));
}

void tst_LyLocation::fromCoordinate_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("subdivision");

#define ROW(tag, lat, lon, zone, country, subdivision) \
    QTest::newRow(tag) << double(lat) << double(lon) << QByteArray(zone) << QStringLiteral(country) \
                       << QStringLiteral(subdivision)

    // places
    ROW("Berlin", 52.52, 13.405, "Europe/Berlin", "DE", "DE-BE");
    ROW("Sydney", -33.87, 151.21, "Australia/Sydney", "AU", "AU-NSW");
    ROW("Pristina", 42.66, 21.16, "Europe/Belgrade", "", "");
    ROW("open Atlantic", 30, -40, "", "", "");
    // bounds
    ROW("latitude 80", 80, -40, "", "", "");
    ROW("latitude below -60", -60.01, 0, "", "", "");
    ROW("longitude 180", -9, 180, "", "", "");
    ROW("latitude NaN", std::numeric_limits<double>::quiet_NaN(), 13.4, "", "", "");
    ROW("longitude infinity", 52.5, std::numeric_limits<double>::infinity(), "", "", "");

    // Near borders, where the grid answers no zone.
    ROW("Tijuana", 32.5149, -117.0382, "America/Tijuana", "MX", "MX-BCN");
    ROW("Mexicali", 32.6245, -115.4523, "America/Tijuana", "MX", "MX-BCN");
    ROW("El Paso", 31.7619, -106.485, "America/Denver", "US", "US-TX");
    ROW("Detroit", 42.3314, -83.0458, "America/Detroit", "US", "US-MI");
    ROW("Jerusalem", 31.7767, 35.2345, "Asia/Jerusalem", "IL", "IL-JM");
    ROW("Cucuta", 7.8939, -72.5078, "America/Bogota", "CO", "CO-NSA");
    ROW("Lome", 6.1256, 1.2254, "Africa/Lome", "TG", "TG-M");
    ROW("N'Djamena", 12.1348, 15.0557, "Africa/Ndjamena", "TD", "TD-ND");
    ROW("Bangui", 4.3947, 18.5582, "Africa/Bangui", "CF", "CF-BGF");
    ROW("Gaza", 31.5017, 34.4668, "Asia/Gaza", "PS", "");
    ROW("Malmo", 55.605, 13.0038, "Europe/Stockholm", "SE", "SE-M");
    ROW("Johor Bahru", 1.4927, 103.7414, "Asia/Kuala_Lumpur", "MY", "MY-01");
    // Border towns (coordinates of the GeoNames gazetteer): the country borders are the
    // zone data's, accurate to metres, not the admin-1 lines of 1:10 million that put
    // these places in the neighbour's country.
    ROW("Wissembourg", 49.03708, 7.94548, "Europe/Paris", "FR", "*");
    ROW("Spicheren", 49.19252, 6.96611, "Europe/Paris", "FR", "*");
    ROW("Wervicq-Sud", 50.7745, 3.04207, "Europe/Paris", "FR", "*");
    ROW("Toufflers", 50.66039, 3.23358, "Europe/Paris", "FR", "*");
    ROW("Kerkrade", 50.86583, 6.0625, "Europe/Amsterdam", "NL", "*");
    ROW("Herzogenrath", 50.86874, 6.09317, "Europe/Berlin", "DE", "DE-NW");
    ROW("Vaals", 50.77083, 6.01806, "Europe/Amsterdam", "NL", "*");
    ROW("Schengen", 49.47, 6.362, "Europe/Luxembourg", "LU", ""); // the source has only the former districts
    ROW("Echternach", 49.81212, 6.41846, "Europe/Luxembourg", "LU", "");
    ROW("Baarle-Hertog", 51.40504, 4.89226, "Europe/Brussels", "BE", "*");
    ROW("Baarle-Nassau", 51.4475, 4.92917, "Europe/Amsterdam", "NL", "*");
    ROW("Laufenburg CH", 47.55985, 8.06225, "Europe/Zurich", "CH", "CH-AG");
    ROW("Laufenburg DE", 47.56512, 8.06045, "Europe/Berlin", "DE", "DE-BW");
    ROW("Goerlitz", 51.15518, 14.98853, "Europe/Berlin", "DE", "DE-SN");
    ROW("Zgorzelec", 51.14942, 15.00835, "Europe/Warsaw", "PL", "*");
    ROW("Narva", 59.37722, 28.19028, "Europe/Tallinn", "EE", "*");
    ROW("Ivangorod", 59.37155, 28.21625, "Europe/Moscow", "RU", "RU-LEN");
    ROW("Tornio", 65.84811, 24.14662, "Europe/Helsinki", "FI", "*");
    ROW("Haparanda", 65.83549, 24.13676, "Europe/Stockholm", "SE", "SE-BD");
    ROW("Valga", 57.77781, 26.0473, "Europe/Tallinn", "EE", "*");
    ROW("Valka", 57.7752, 26.01013, "Europe/Riga", "LV", "*");
    ROW("Ciudad Hidalgo", 14.68018, -92.15195, "America/Mexico_City", "MX", "MX-CHP");
    ROW("La Linea", 36.16809, -5.34777, "Europe/Madrid", "ES", "*");
    ROW("Llivia", 42.46462, 1.9807, "Europe/Madrid", "ES", "*");
    // A zone of two countries, cut into its parts by country.
    ROW("Hanoi", 21.0245, 105.84117, "Asia/Bangkok", "VN", "*");
    // Disputed areas, as documented in the generator's report.
    ROW("Simferopol", 44.95719, 34.11079, "Europe/Simferopol", "UA", "UA-43");
    ROW("Tiraspol", 46.84275, 29.6284, "Europe/Chisinau", "MD", "*");
    ROW("Kyrenia", 35.33634, 33.31729, "Asia/Famagusta", "CY", "");
    ROW("Laayoune", 27.1418, -13.18797, "Africa/El_Aaiun", "EH", "");
    ROW("Ramallah", 31.89964, 35.20422, "Asia/Hebron", "PS", "");
    ROW("Taipei", 25.05306, 121.52639, "Asia/Taipei", "TW", "*");
    // Subdivisions the grid does not tell: too small, or dropped for its property limit.
    ROW("Washington DC", 38.8977, -77.0365, "America/New_York", "US", "US-DC");
    ROW("New Delhi", 28.6139, 77.209, "Asia/Kolkata", "IN", "IN-DL");
    ROW("Bremen", 53.0793, 8.8017, "Europe/Berlin", "DE", "DE-HB");
    ROW("Edinburgh", 55.9533, -3.1883, "Europe/London", "GB", "GB-EDH");
    ROW("Geneva", 46.2044, 6.1432, "Europe/Zurich", "CH", "CH-GE");
    ROW("Riga", 56.9496, 24.1052, "Europe/Riga", "LV", "LV-RIX");
    ROW("Zug", 47.1662, 8.5155, "Europe/Zurich", "CH", "CH-ZG");
    // Places smaller than a grid cell.
    ROW("Andorra la Vella", 42.5063, 1.5218, "Europe/Andorra", "AD", "AD-07");
    ROW("Monaco", 43.7384, 7.4246, "Europe/Monaco", "MC", "");
    ROW("Vaduz", 47.141, 9.5209, "Europe/Vaduz", "LI", "LI-11");
    // The boundary source draws San Marino's castelli too coarsely to tell them at the
    // capital; any of them ("*") will do, as long as it is San Marino's.
    ROW("San Marino", 43.9424, 12.4578, "Europe/San_Marino", "SM", "*");
    ROW("Gibraltar", 36.1408, -5.3536, "Europe/Gibraltar", "GI", "");
    ROW("Philipsburg", 18.026, -63.0458, "America/Lower_Princes", "SX", "");
    ROW("Macau", 22.1987, 113.5439, "Asia/Macau", "MO", "");
    ROW("St Peter's Basilica", 41.9022, 12.4539, "Europe/Vatican", "VA", "");
    // Mended source data, in the precise layer too.
    ROW("Kremlin", 55.752, 37.617, "Europe/Moscow", "RU", "RU-MOW");
    ROW("Zelenograd side of the oblast", 56.3, 37.0, "Europe/Moscow", "RU", "RU-MOS");
    ROW("Xinjiang, Kashgar", 39.47, 75.99, "Asia/Urumqi", "CN", "CN-XJ");
    ROW("Xinjiang, Korla", 41.73, 86.15, "Asia/Urumqi", "CN", "CN-XJ");
    ROW("Prizren", 42.21, 20.74, "Europe/Belgrade", "", "");
    ROW("Abidjan", 5.35, -4.0, "Africa/Abidjan", "CI", "");
#undef ROW
}

void tst_LyLocation::fromCoordinate()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QByteArray, zone);
    QFETCH(QString, country);
    QFETCH(QString, subdivision);

    const LyLocation location = LyLocation::fromCoordinate(latitude, longitude);
    QVERIFY(location.timeZoneId());
    QCOMPARE(QByteArray(location.timeZoneId()), zone);
    // Rows without a country pass through the same comparison, since an invalid country has to
    // give an empty alpha2().
    QCOMPARE(location.country().alpha2(), country);
    // For "*" only validity is checked here; the country check below supplies the rest. For San
    // Marino the country must already equal SM, so any subdivision that passes belongs to SM.
    if (subdivision == QLatin1String("*"))
        QVERIFY(location.subdivision().isValid());
    else
        QCOMPARE(location.subdivision().code(), subdivision);
    // The guard lets through rows such as Monaco, which have a country but no subdivision to
    // compare it with.
    if (location.subdivision().isValid())
        QCOMPARE(location.subdivision().country(), location.country());
}

// In a cell without a precise record the location is the grid's answer, exactly; in
// one with a record it may be finer, and then its subdivision still belongs to its
// country and its zone to the country too. Both kinds of cell are met.
void tst_LyLocation::agreesWithTheGrid()
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> latitude(-60.0f, 80.0f);
    std::uniform_real_distribution<float> longitude(-180.0f, 180.0f);
    int precise = 0;
    int plain = 0;
    for (int i = 0; i < 200000; ++i) {
        const float lat = latitude(generator);
        const float lon = longitude(generator);
        const LyLocation location = LyLocation::fromCoordinate(lat, lon);
        if (location.subdivision().isValid() && location.subdivision().country() != location.country())
            QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 in %4").arg(lat).arg(lon).arg(location.subdivision().code(), location.country().alpha2())));
        // The zone belongs to the country (Asia/Bangkok serves several, and has none).
        const LyCountry zoneCountry = LyTimeZone::country(location.timeZoneId());
        if (zoneCountry.isValid() && location.country().isValid() && zoneCountry != location.country())
            QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 in %4").arg(lat).arg(lon).arg(QLatin1String(location.timeZoneId()), location.country().alpha2())));
        if (LyZoneLookup::hasPreciseRecord(lat, lon)) {
            ++precise;
            continue;
        }
        ++plain;
        const char *zone = LyTimeZone::fromLocation(lat, lon);
        const LyCountry country = LyCountry::fromLocation(lat, lon);
        const LyCountrySubdivision subdivision = LyCountrySubdivision::fromLocation(lat, lon);
        if (zone != location.timeZoneId() || country != location.country() || subdivision != location.subdivision())
            QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 %4 %5, grid %6 %7 %8")
                                 .arg(lat)
                                 .arg(lon)
                                 .arg(QLatin1String(location.timeZoneId()), location.country().alpha2(), location.subdivision().code(),
                                      QLatin1String(zone), country.alpha2(), subdivision.code())));
    }
    QVERIFY(precise > 1000);
    QVERIFY(plain > 100000);
}

void tst_LyLocation::gadgetProperties()
{
    // This point shares AU-NSW with the Sydney row but has another zone, so a zone derived from
    // the subdivision would be caught.
    const LyLocation location = LyLocation::fromCoordinate(-31.95, 141.45);
    const QMetaObject &meta = LyLocation::staticMetaObject;
    // A misspelt or removed property makes indexOfProperty() return -1, and reading the resulting
    // invalid property gives an empty QVariant. The comparison then fails, so no separate check of
    // the index is needed.
    QCOMPARE(meta.property(meta.indexOfProperty("timeZoneId")).readOnGadget(&location).toString(),
             QStringLiteral("Australia/Broken_Hill"));
    QCOMPARE(meta.property(meta.indexOfProperty("country")).readOnGadget(&location).value<LyCountry>().alpha2(),
             QStringLiteral("AU"));
    QCOMPARE(meta.property(meta.indexOfProperty("subdivision"))
                 .readOnGadget(&location)
                 .value<LyCountrySubdivision>()
                 .code(),
             QStringLiteral("AU-NSW"));
}

// Sets up a QCoreApplication, so the test needs no display. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_LyLocation)
#include "tst_lylocation.moc"
