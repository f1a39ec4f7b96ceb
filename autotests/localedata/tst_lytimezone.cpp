#include "lycountry.h"
#include "lycountrysubdivision.h"
#include "lytimezone.h"
#include "lyisocodecache_p.h"
#include "lyzonelookup_p.h"

#include <QFile>
#include <QMetaProperty>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// Zones, countries and subdivisions at coordinates and the zone lists, against the
// tables compiled into the library. Zone countries come from Qt's time-zone data (the
// tzdata package); codes and names from the system's iso-codes data, with the cache in
// a private directory.

namespace
{
const QString isoCodesJson = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");

const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

QStringList strings(const QList<const char *> &zones)
{
    QStringList result;
    for (const char *zone : zones)
        result.append(QString::fromUtf8(zone));
    return result;
}

QString alpha2OfKey(quint16 key)
{
    return key ? QString(QChar(key >> 8)) + QChar(key & 0xFF) : QString();
}

// The centre of the cell with this Z-order code, the bits taken apart one at a time
// (row bits in the odd positions) rather than the way the library builds the code.
void cellCentre(quint32 code, float *latitude, float *longitude)
{
    quint32 row = 0;
    quint32 column = 0;
    for (int bit = 0; bit < 11; ++bit) {
        column |= ((code >> (2 * bit)) & 1) << bit;
        row |= ((code >> (2 * bit + 1)) & 1) << bit;
    }
    *latitude = float(-60.0 + (row + 0.5) * 140.0 / 2048.0);
    *longitude = float(-180.0 + (column + 0.5) * 360.0 / 2048.0);
}
}

class tst_LyTimeZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fromLocation_data();
    void fromLocation();
    void everyCellAnswersItsRun();
    void zoneCountry_data();
    void zoneCountry();
    void countryZones_data();
    void countryZones();
    void unitedStatesListEachZoneOnce();
    void subdivisionZones_data();
    void subdivisionZones();
    void gadgetProperties();
    void propertiesAgreeWithZoneCountries();

private:
    QTemporaryDir m_home;
};

void tst_LyTimeZone::initTestCase()
{
    if (!QFile::exists(isoCodesJson))
        QSKIP("the iso-codes package is not installed");
    QVERIFY(m_home.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + QLatin1String("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QLatin1String("/data")));
    qputenv("XDG_DATA_DIRS", "/usr/share");
}

void tst_LyTimeZone::fromLocation_data()
{
    QTest::addColumn<float>("latitude");
    QTest::addColumn<float>("longitude");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("subdivision");

#define ROW(tag, lat, lon, zone, country, subdivision) \
    QTest::newRow(tag) << float(lat) << float(lon) << QByteArray(zone) << QStringLiteral(country) \
                       << QStringLiteral(subdivision)

    // places
    ROW("Berlin", 52.52, 13.405, "Europe/Berlin", "DE", "DE-BE");
    ROW("Munich", 48.137, 11.575, "Europe/Berlin", "DE", "DE-BY");
    ROW("Sydney", -33.87, 151.21, "Australia/Sydney", "AU", "AU-NSW");
    ROW("Broken Hill", -31.95, 141.45, "Australia/Broken_Hill", "AU", "AU-NSW");
    // A zone alike its neighbours since 1970 is still its own zone.
    ROW("Oslo", 59.91, 10.75, "Europe/Oslo", "NO", "NO-03");
    // An overseas department that iso-codes lists as a country of its own.
    ROW("Cayenne", 4.93, -52.33, "America/Cayenne", "GF", "");
    ROW("open Atlantic", 30, -40, "", "", "");

    // bounds: below -60, at or above 80, below -180, at or above 180, not a number
    ROW("latitude 80", 80, -40, "", "", "");
    ROW("latitude 90", 90, -40, "", "", "");
    ROW("latitude below -60", -60.01, 0, "", "", "");
    ROW("latitude -90", -90, 0, "", "", "");
    ROW("longitude 180", -9, 180, "", "", "");
    ROW("longitude below -180", 66, -180.01, "", "", "");
    ROW("longitude 540", 66, 540, "", "", "");
    ROW("latitude NaN", notANumber, 13.405, "", "", "");
    ROW("longitude NaN", 52.52, notANumber, "", "", "");
    ROW("latitude infinity", infinity, 13.405, "", "", "");
    ROW("latitude -infinity", -infinity, 13.405, "", "", "");
    ROW("longitude infinity", 52.52, infinity, "", "", "");
    ROW("longitude -infinity", 52.52, -infinity, "", "", "");
    // The lower bounds are inside the grid: cell 0 lies before the first run.
    ROW("latitude -60 longitude -180", -60, -180, "", "", "");
    ROW("longitude -180 in Chukotka", 66, -180, "Asia/Anadyr", "RU", "RU-CHU");

    // Just below the upper bounds the scaled value reaches 2048: the last row (northern
    // Greenland) or column (Tuvalu), not the first one (the Southern Ocean, or the open
    // Pacific west of the date line).
    ROW("latitude just below 80", std::nextafter(80.0f, 0.0f), -40, "America/Nuuk", "GL", "");
    ROW("longitude just below 180", -9, std::nextafter(180.0f, 0.0f), "Pacific/Funafuti", "TV", "");

    // Faults of the boundary data, mended by the generator.
    // The source codes the city of Moscow and Moscow Oblast with each other's codes.
    ROW("Kremlin is the city", 55.752, 37.617, "Europe/Moscow", "RU", "RU-MOW");
    ROW("Zelenograd side of the oblast", 56.3, 37.0, "Europe/Moscow", "RU", "RU-MOS");
    // Asia/Urumqi lies on top of Asia/Shanghai; the answer used to switch at the
    // source's tile edges (78.75, 84.375, 90 degrees east). Either side of each edge:
    ROW("Xinjiang west of 78.75E", 39.47, 75.99, "Asia/Urumqi", "CN", "CN-XJ");
    ROW("Xinjiang east of 78.75E", 37.11, 79.93, "Asia/Urumqi", "CN", "CN-XJ");
    ROW("Xinjiang west of 84.375E", 41.73, 82.9, "Asia/Urumqi", "CN", "CN-XJ");
    ROW("Xinjiang east of 84.375E", 41.73, 86.15, "Asia/Urumqi", "CN", "CN-XJ");
    ROW("Xinjiang east of 90E", 42.95, 93.5, "Asia/Urumqi", "CN", "CN-XJ");
    // Kosovo is no country iso-codes lists: no country, not Serbia's.
    ROW("Pristina", 42.66, 21.16, "Europe/Belgrade", "", "");
    ROW("Prizren", 42.21, 20.74, "Europe/Belgrade", "", "");
    // Codes older than iso-codes 4.15 in the source, reconciled by name.
    ROW("Warsaw", 52.23, 21.01, "Europe/Warsaw", "PL", "PL-14");
    ROW("Krakow", 50.06, 19.94, "Europe/Warsaw", "PL", "PL-12");
    ROW("Brno", 49.2, 16.61, "Europe/Prague", "CZ", "CZ-64");
    ROW("Ostrava", 49.83, 18.29, "Europe/Prague", "CZ", "CZ-80");
    ROW("Prilep", 41.35, 21.55, "Europe/Skopje", "MK", "MK-508");
#undef ROW
}

void tst_LyTimeZone::fromLocation()
{
    QFETCH(float, latitude);
    QFETCH(float, longitude);
    QFETCH(QByteArray, zone);
    QFETCH(QString, country);
    QFETCH(QString, subdivision);

    const char *foundZone = LyTimeZone::fromLocation(latitude, longitude);
    QVERIFY(foundZone);
    QCOMPARE(QByteArray(foundZone), zone);

    const LyCountry foundCountry = LyCountry::fromLocation(latitude, longitude);
    QCOMPARE(foundCountry.isValid(), !country.isEmpty());
    QCOMPARE(foundCountry.alpha2(), country);

    const LyCountrySubdivision foundSubdivision = LyCountrySubdivision::fromLocation(latitude, longitude);
    QCOMPARE(foundSubdivision.isValid(), !subdivision.isEmpty());
    QCOMPARE(foundSubdivision.code(), subdivision);
    if (foundSubdivision.isValid())
        QCOMPARE(foundSubdivision.country(), foundCountry);
}

// Every cell of the grid, in Z-order, answers the property of the run that holds it: the
// last run starting at or before it, found here by walking the index alongside. This
// pins both the cell code of a coordinate and the search, run starts and ends included.
void tst_LyTimeZone::everyCellAnswersItsRun()
{
    const quint32 runs = LyZoneLookup::indexCount();
    QVERIFY(runs > 1);
    quint32 next = 0; // the first run starting after the cell
    for (quint32 cell = 0; cell < (1u << 22); ++cell) {
        while (next < runs && LyZoneLookup::indexCellCode(next) <= cell)
            ++next;
        const quint64 expected = next == 0 ? quint64(LyZoneLookup::noZoneOffset())
                                           : LyZoneLookup::propertyAt(LyZoneLookup::indexProperty(next - 1));
        float latitude;
        float longitude;
        cellCentre(cell, &latitude, &longitude);
        const quint64 found = LyZoneLookup::valueAt(latitude, longitude);
        if (found != expected) {
            QFAIL(qPrintable(QStringLiteral("cell %1 (%2, %3): %4 instead of %5")
                                 .arg(cell)
                                 .arg(double(latitude))
                                 .arg(double(longitude))
                                 .arg(found, 12, 16, QLatin1Char('0'))
                                 .arg(expected, 12, 16, QLatin1Char('0'))));
        }
    }
}

void tst_LyTimeZone::zoneCountry_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("country");

    QTest::newRow("Europe/Berlin") << QByteArray("Europe/Berlin") << QStringLiteral("DE");
    QTest::newRow("Australia/Lord_Howe") << QByteArray("Australia/Lord_Howe") << QStringLiteral("AU");
    QTest::newRow("America/Cayenne") << QByteArray("America/Cayenne") << QStringLiteral("GF");
    // serves several countries
    QTest::newRow("Asia/Bangkok") << QByteArray("Asia/Bangkok") << QString();
    // no territory
    QTest::newRow("UTC") << QByteArray("UTC") << QString();
    QTest::newRow("unknown") << QByteArray("Atlantis/Poseidonia") << QString();
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("null") << QByteArray() << QString();
}

void tst_LyTimeZone::zoneCountry()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, country);

    const LyCountry found = LyTimeZone::country(zone.isNull() ? nullptr : zone.constData());
    QCOMPARE(found.isValid(), !country.isEmpty());
    QCOMPARE(found.alpha2(), country);
}

void tst_LyTimeZone::countryZones_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QStringList>("zones");

    QTest::newRow("DE") << QStringLiteral("DE") << QStringList{QStringLiteral("Europe/Berlin")};
    // Owns no cell of the grid, yet has its zone.
    QTest::newRow("AD") << QStringLiteral("AD") << QStringList{QStringLiteral("Europe/Andorra")};
    QTest::newRow("invalid") << QString() << QStringList();
}

void tst_LyTimeZone::countryZones()
{
    QFETCH(QString, country);
    QFETCH(QStringList, zones);

    const LyCountry value = country.isEmpty() ? LyCountry() : LyCountry::fromAlpha2(country);
    QCOMPARE(value.isValid(), !country.isEmpty());
    QCOMPARE(strings(value.timeZoneIds()), zones);
}

// Many states share a zone; the country lists it once, where it first appears.
void tst_LyTimeZone::unitedStatesListEachZoneOnce()
{
    const QStringList zones = strings(LyCountry::fromAlpha2("US").timeZoneIds());
    const QSet<QString> distinct(zones.cbegin(), zones.cend());
    QCOMPARE(distinct.size(), zones.size());
    for (const char *zone : {"America/New_York", "America/Chicago", "America/Denver", "America/Los_Angeles",
                             "America/Anchorage", "Pacific/Honolulu"})
        QVERIFY2(distinct.contains(QLatin1String(zone)), zone);
}

void tst_LyTimeZone::subdivisionZones_data()
{
    QTest::addColumn<QString>("subdivision");
    QTest::addColumn<QStringList>("zones");

    // in the order of the area they cover, not alphabetical
    QTest::newRow("AU-NSW") << QStringLiteral("AU-NSW")
                            << QStringList{QStringLiteral("Australia/Sydney"), QStringLiteral("Australia/Broken_Hill"),
                                           QStringLiteral("Australia/Lord_Howe")};
    // a subdivision of a single-zone country has the country's zone
    QTest::newRow("DE-BY") << QStringLiteral("DE-BY") << QStringList{QStringLiteral("Europe/Berlin")};
    // A province of a country with two zones that the boundary data does not know
    // (formed in 2015): none of the country's zones can be told for it.
    QTest::newRow("CD-BU") << QStringLiteral("CD-BU") << QStringList();
    QTest::newRow("invalid") << QString() << QStringList();
}

void tst_LyTimeZone::subdivisionZones()
{
    QFETCH(QString, subdivision);
    QFETCH(QStringList, zones);

    const LyCountrySubdivision value =
        subdivision.isEmpty() ? LyCountrySubdivision() : LyCountrySubdivision::fromCode(subdivision);
    QCOMPARE(value.isValid(), !subdivision.isEmpty());
    QCOMPARE(strings(value.timeZoneIds()), zones);
}

void tst_LyTimeZone::gadgetProperties()
{

    const LyCountry country = LyCountry::fromAlpha2("DE");
    const QMetaObject &countryMeta = LyCountry::staticMetaObject;
    const QMetaProperty countryZones = countryMeta.property(countryMeta.indexOfProperty("timeZoneIds"));
    QVERIFY(countryZones.isValid());
    QCOMPARE(countryZones.readOnGadget(&country).toStringList(), QStringList{QStringLiteral("Europe/Berlin")});

    const LyCountrySubdivision subdivision = LyCountrySubdivision::fromCode("AU-NSW");
    const QMetaObject &subdivisionMeta = LyCountrySubdivision::staticMetaObject;
    const QMetaProperty subdivisionZones =
        subdivisionMeta.property(subdivisionMeta.indexOfProperty("timeZoneIds"));
    QVERIFY(subdivisionZones.isValid());
    QCOMPARE(subdivisionZones.readOnGadget(&subdivision).toStringList(),
             (QStringList{QStringLiteral("Australia/Sydney"), QStringLiteral("Australia/Broken_Hill"),
                          QStringLiteral("Australia/Lord_Howe")}));
}

// Every property names a zone by the start of a name, and the country a cell gives is
// the one Qt gives the cell's zone, so that the country and the zone found at a point
// never contradict each other.
void tst_LyTimeZone::propertiesAgreeWithZoneCountries()
{
    const quint32 count = LyZoneLookup::propertyCount();
    QVERIFY(count > 0 && count <= 4096);
    QCOMPARE(LyZoneLookup::propertyAt(0), quint64(LyZoneLookup::noZoneOffset()));
    QVERIFY(LyZoneLookup::zoneName(LyZoneLookup::noZoneOffset()));
    QCOMPARE(*LyZoneLookup::zoneName(LyZoneLookup::noZoneOffset()), '\0');
    // The no-zone offset is the table's last byte, so every name ends inside the table.
    QVERIFY(!LyZoneLookup::zoneName(LyZoneLookup::noZoneOffset() + 1));

    // Cells per property, to say how much of the map a faulty property covers.
    QList<quint32> cells(count, 0);
    const quint32 runs = LyZoneLookup::indexCount();
    for (quint32 i = 0; i < runs; ++i) {
        const quint32 end = i + 1 < runs ? LyZoneLookup::indexCellCode(i + 1) : 1u << 22;
        const quint32 property = LyZoneLookup::indexProperty(i);
        QVERIFY2(property < count, qPrintable(QStringLiteral("run %1: property %2").arg(i).arg(property)));
        cells[property] += end - LyZoneLookup::indexCellCode(i);
    }

    QStringList faults;
    for (quint32 i = 0; i < count; ++i) {
        const quint64 value = LyZoneLookup::propertyAt(i);
        const quint16 offset = quint16(value);
        const quint16 part = quint16(value >> 16);
        const quint16 countryKey = quint16(value >> 32);
        const char *zone = LyZoneLookup::zoneName(offset);
        if (!zone || (offset > 0 && zone[-1] != '\0')) {
            faults.append(QStringLiteral("property %1: offset %2 is not the start of a name").arg(i).arg(offset));
            continue;
        }
        if (part && !countryKey)
            faults.append(QStringLiteral("property %1: a subdivision without a country").arg(i));
        if (!*zone || !countryKey)
            continue;
        const LyCountry zoneCountry = LyTimeZone::country(zone);
        if (zoneCountry.isValid() && zoneCountry.alpha2() != alpha2OfKey(countryKey)) {
            faults.append(QStringLiteral("property %1: %2 in %3%4 (Qt: %5), %6 cells")
                              .arg(i)
                              .arg(QLatin1String(zone), alpha2OfKey(countryKey),
                                   part ? QStringLiteral("-") + Iso3166Cache::decodeAlphaNum3(part) : QString(),
                                   zoneCountry.alpha2())
                              .arg(cells[i]));
        }
    }
    for (const QString &fault : std::as_const(faults))
        qInfo().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faulty properties, listed above").arg(faults.size())));
}

QTEST_GUILESS_MAIN(tst_LyTimeZone)
#include "tst_lytimezone.moc"
