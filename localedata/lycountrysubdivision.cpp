#include "lycountrysubdivision.h"

#include "lycountry_p.h"
#include "lyisocodecache_p.h"
#include "lyzonelookup_p.h"

#include <LyLocalizedString>

namespace
{
const char subdivisionDomain[] = "iso_3166-2";

using LyRecordReader::Record;

// Both subdivision tables hold {u32 subdivision key, u16 value} records, ordered by key.
quint32 keyAt(Record record)
{
    return record.u32(0);
}

quint16 countryAt(Record record)
{
    return quint16(record.u32(0) >> 16);
}

quint32 lookUp(quint32 key)
{
    if (!key)
        return 0;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    return cache.subdivisionTable().find(key, &keyAt).isNull() ? 0 : key;
}
}

LyCountrySubdivision::LyCountrySubdivision()
    : m_key(0)
{
}

LyCountrySubdivision::LyCountrySubdivision(quint32 key)
    : m_key(key)
{
}

bool LyCountrySubdivision::isValid() const
{
    return m_key != 0;
}

QString LyCountrySubdivision::code() const
{
    if (!m_key)
        return QString();
    QString code;
    code.reserve(6);
    code.append(country().alpha2());
    code.append(QLatin1Char('-'));
    // Inserted right after the hyphen from the last place on; zero places add nothing.
    quint32 part = m_key & 0xFFFF;
    for (;;) {
        const quint32 value = part % 37;
        if (value >= 11)
            code.insert(3, QLatin1Char(char('A' + value - 11)));
        else if (value >= 1)
            code.insert(3, QLatin1Char(char('0' + value - 1)));
        if (part <= 36)
            break;
        part /= 37;
    }
    return code;
}

LyCountry LyCountrySubdivision::country() const
{
    return LyCountry(quint16(m_key >> 16));
}

QString LyCountrySubdivision::name() const
{
    if (!m_key)
        return QString();
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    const Record record = cache.subdivisionTable().find(m_key, &keyAt);
    if (record.isNull())
        return QString();
    const char *name = cache.subdivisionName(record.u16(4));
    // An entry without a name: converting an empty message would only warn.
    if (!name || !*name)
        return QString();
    return lyi18nd(subdivisionDomain, name).toString();
}

LyCountrySubdivision LyCountrySubdivision::parent() const
{
    if (!m_key)
        return LyCountrySubdivision();
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    const Record record = cache.parentTable().find(m_key, &keyAt);
    if (record.isNull())
        return LyCountrySubdivision();
    return LyCountrySubdivision((m_key & 0xFFFF0000) | record.u16(4));
}

QList<LyCountrySubdivision> LyCountrySubdivision::subdivisions() const
{
    QList<LyCountrySubdivision> result;
    if (!m_key)
        return result;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    const LyRecordReader::Table parents = cache.parentTable();
    const quint16 country = quint16(m_key >> 16);
    const quint16 part = quint16(m_key & 0xFFFF);
    // The parent table holds children only; walk this country's stretch of it.
    for (quint32 index = parents.lowerBound(country, &countryAt); index < parents.size(); ++index) {
        const Record record = parents.at(index);
        if (countryAt(record) != country)
            break;
        if (record.u16(4) == part)
            result.append(LyCountrySubdivision(keyAt(record)));
    }
    return result;
}

QList<const char *> LyCountrySubdivision::timeZoneIds() const
{
    if (!m_key)
        return {};

    // Its own entries, in the generator's order, most area first.
    QList<const char *> result = LyZoneLookup::subdivisionZones(m_key, 0xFFFFFFFF);
    if (!result.isEmpty())
        return result;

    // No entries of its own: a subdivision of a single-zone country has that zone; one of
    // a country with several zones has none that can be told.
    if (const char *zone = LyZoneLookup::singleZoneOf(quint16(m_key >> 16)))
        result.append(zone);
    return result;
}

QStringList LyCountrySubdivision::timeZoneIdStrings() const
{
    return zoneNameStrings(timeZoneIds());
}

LyCountrySubdivision LyCountrySubdivision::fromCode(QStringView code)
{
    return LyCountrySubdivision(lookUp(Iso3166Cache::encodeSubdivisionCode(code)));
}

LyCountrySubdivision LyCountrySubdivision::fromCode(const char *code)
{
    if (!code)
        return LyCountrySubdivision();
    return LyCountrySubdivision(lookUp(Iso3166Cache::encodeSubdivisionCode(QLatin1String(code))));
}

LyCountrySubdivision LyCountrySubdivision::fromLocation(float latitude, float longitude)
{
    const quint32 key = LyZoneLookup::subdivisionKeyOf(LyZoneLookup::valueAt(latitude, longitude));
    return (key & 0xFFFF) ? LyCountrySubdivision(key) : LyCountrySubdivision();
}
