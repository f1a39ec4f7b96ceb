#include "lycountrysubdivision.h"

#include "lycountry_p.h"
#include "lyisocodecache_p.h"

#include <LyLocalizedString>

namespace
{
const char subdivisionDomain[] = "iso_3166-2";

quint32 keyAt(const uchar *record)
{
    return Iso3166Cache::readU32(record);
}

quint16 countryAt(const uchar *record)
{
    return quint16(Iso3166Cache::readU32(record) >> 16);
}

// The record of `key` in a table of 6-byte {u32 key, u16 value} records, or null.
const uchar *findRecord(const uchar *table, quint32 count, quint32 key)
{
    const quint32 index = Iso3166Cache::lowerBound(table, count, Iso3166Cache::subdivisionRecordSize, key, &keyAt);
    if (index >= count)
        return nullptr;
    const uchar *record = table + qsizetype(index) * Iso3166Cache::subdivisionRecordSize;
    return keyAt(record) == key ? record : nullptr;
}

quint32 lookUp(quint32 key)
{
    if (!key)
        return 0;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    return findRecord(cache.subdivisionTable(), cache.subdivisionCount(), key) ? key : 0;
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
    const uchar *record = findRecord(cache.subdivisionTable(), cache.subdivisionCount(), m_key);
    if (!record)
        return QString();
    const char *name = cache.subdivisionName(Iso3166Cache::readU16(record + 4));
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
    const uchar *record = findRecord(cache.parentTable(), cache.parentCount(), m_key);
    if (!record)
        return LyCountrySubdivision();
    return LyCountrySubdivision((m_key & 0xFFFF0000) | Iso3166Cache::readU16(record + 4));
}

QList<LyCountrySubdivision> LyCountrySubdivision::subdivisions() const
{
    QList<LyCountrySubdivision> result;
    if (!m_key)
        return result;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    const uchar *parents = cache.parentTable();
    const quint32 count = cache.parentCount();
    const quint16 country = quint16(m_key >> 16);
    const quint16 part = quint16(m_key & 0xFFFF);
    // The parent table holds children only; walk this country's stretch of it.
    quint32 index = Iso3166Cache::lowerBound(parents, count, Iso3166Cache::parentRecordSize, country, &countryAt);
    for (; index < count; ++index) {
        const uchar *record = parents + qsizetype(index) * Iso3166Cache::parentRecordSize;
        if (countryAt(record) != country)
            break;
        if (Iso3166Cache::readU16(record + 4) == part)
            result.append(LyCountrySubdivision(keyAt(record)));
    }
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
