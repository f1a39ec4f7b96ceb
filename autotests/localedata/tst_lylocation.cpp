#include "lylocation.h"
#include "lytimezone.h"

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
    QTemporaryDir m_home;
};

void tst_LyLocation::initTestCase()
{
    if (!QFile::exists(isoCodesJson))
        QSKIP("the iso-codes package is not installed");
    QVERIFY(m_home.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + QLatin1String("/cache")));
}

void tst_LyLocation::defaultIsEmpty()
{
    const LyLocation empty;
    QVERIFY(empty.timeZoneId());
    QCOMPARE(QByteArray(empty.timeZoneId()), QByteArray());
    QVERIFY(!empty.country().isValid());
    QVERIFY(!empty.subdivision().isValid());
    QCOMPARE(empty, LyLocation::fromCoordinate(30, -40)); // the open Atlantic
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
    ROW("Kremlin", 55.752, 37.617, "Europe/Moscow", "RU", "RU-MOW");
    ROW("Pristina", 42.66, 21.16, "Europe/Belgrade", "", "");
    ROW("open Atlantic", 30, -40, "", "", "");
    // bounds
    ROW("latitude 80", 80, -40, "", "", "");
    ROW("latitude below -60", -60.01, 0, "", "", "");
    ROW("longitude 180", -9, 180, "", "", "");
    ROW("latitude NaN", std::numeric_limits<double>::quiet_NaN(), 13.4, "", "", "");
    ROW("longitude infinity", 52.5, std::numeric_limits<double>::infinity(), "", "", "");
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
    QCOMPARE(location.country().alpha2(), country);
    QCOMPARE(location.subdivision().code(), subdivision);
    if (location.subdivision().isValid())
        QCOMPARE(location.subdivision().country(), location.country());
}

// Wherever the grid answers a value, the location answers the same one.
void tst_LyLocation::agreesWithTheGrid()
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> latitude(-60.0f, 80.0f);
    std::uniform_real_distribution<float> longitude(-180.0f, 180.0f);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const float lat = latitude(generator);
        const float lon = longitude(generator);
        const LyLocation location = LyLocation::fromCoordinate(lat, lon);
        const char *zone = LyTimeZone::fromLocation(lat, lon);
        const LyCountry country = LyCountry::fromLocation(lat, lon);
        const LyCountrySubdivision subdivision = LyCountrySubdivision::fromLocation(lat, lon);
        if (*zone && qstrcmp(zone, location.timeZoneId()) != 0)
            QFAIL(qPrintable(QStringLiteral("(%1, %2): zone %3, grid %4").arg(lat).arg(lon).arg(QLatin1String(location.timeZoneId()), QLatin1String(zone))));
        if (country.isValid() && country != location.country())
            QFAIL(qPrintable(QStringLiteral("(%1, %2): country %3, grid %4").arg(lat).arg(lon).arg(location.country().alpha2(), country.alpha2())));
        if (subdivision.isValid() && subdivision != location.subdivision())
            QFAIL(qPrintable(QStringLiteral("(%1, %2): subdivision %3, grid %4").arg(lat).arg(lon).arg(location.subdivision().code(), subdivision.code())));
        compared += *zone != 0;
    }
    QVERIFY(compared > 50000);
}

void tst_LyLocation::gadgetProperties()
{
    const LyLocation location = LyLocation::fromCoordinate(-31.95, 141.45);
    const QMetaObject &meta = LyLocation::staticMetaObject;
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

QTEST_GUILESS_MAIN(tst_LyLocation)
#include "tst_lylocation.moc"
