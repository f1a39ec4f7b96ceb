#include "lylocation.h"
#include "generated/lyzonedata_p.h"
#include "lyzonelookup_p.h"

// The location at a coordinate, from the compiled-in spatial tables: one look-up
// gives all three answers. The zone and the country come from the same area of the
// zone boundaries, so the zone always belongs to the country, and the subdivision is
// looked up among that country's only, so it always lies in the country.

namespace
{
// The empty name of the zone table, so that every location without a zone holds the
// same pointer and locations compare by pointer.
const char *noZone()
{
    return LyZoneLookup::zoneName(LyZoneLookup::noZoneOffset());
}
}

LyLocation::LyLocation()
    : m_zone(noZone())
{
}

LyLocation::LyLocation(const char *zone, LyCountry country, LyCountrySubdivision subdivision)
    : m_zone(zone ? zone : noZone())
    , m_country(country)
    , m_subdivision(subdivision)
{
}

LyLocation LyLocation::fromCoordinate(double latitude, double longitude)
{
    const quint64 value = LyZoneLookup::locate(latitude, longitude);
    // Filled in place from a copy of the empty location rather than through the
    // constructors: those are exported functions of the library, each reached through
    // an indirect call, and together they cost about as much as a look-up in a cell
    // without a record.
    static const LyLocation empty;
    LyLocation location = empty;
    const quint16 zone = quint16(value);
    if (zone < LyZoneData::zoneNamesSize)
        location.m_zone = LyZoneData::zoneNames + zone;
    location.m_country.m_key = quint16(value >> 32);
    const quint32 subdivisionKey = quint32(value >> 16);
    location.m_subdivision.m_key = (subdivisionKey & 0xFFFF) ? subdivisionKey : 0;
    return location;
}

const char *LyLocation::timeZoneId() const
{
    return m_zone;
}

LyCountry LyLocation::country() const
{
    return m_country;
}

LyCountrySubdivision LyLocation::subdivision() const
{
    return m_subdivision;
}

bool LyLocation::operator==(const LyLocation &other) const
{
    // Zone names occur once in the name table, so comparing pointers compares names.
    return m_zone == other.m_zone && m_country == other.m_country && m_subdivision == other.m_subdivision;
}

QString LyLocation::timeZoneIdString() const
{
    return QString::fromUtf8(m_zone);
}
