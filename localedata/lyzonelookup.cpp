#include "lycountry.h"
#include "lycountrysubdivision.h"
#include "lytimezone.h"

// Time zones and the coordinate lookup. Until the zone tables are in, no country or
// subdivision has a zone and no coordinate is known.

QList<const char *> LyCountry::timeZoneIds() const
{
    return QList<const char *>();
}

LyCountry LyCountry::fromLocation(float latitude, float longitude)
{
    Q_UNUSED(latitude);
    Q_UNUSED(longitude);
    return LyCountry();
}

QList<const char *> LyCountrySubdivision::timeZoneIds() const
{
    return QList<const char *>();
}

LyCountrySubdivision LyCountrySubdivision::fromLocation(float latitude, float longitude)
{
    Q_UNUSED(latitude);
    Q_UNUSED(longitude);
    return LyCountrySubdivision();
}

const char *LyTimeZone::fromLocation(float latitude, float longitude)
{
    Q_UNUSED(latitude);
    Q_UNUSED(longitude);
    return "";
}

LyCountry LyTimeZone::country(const char *ianaId)
{
    Q_UNUSED(ianaId);
    return LyCountry();
}
