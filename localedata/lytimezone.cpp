#include "lytimezone.h"

#include "lycountry.h"
#include "lyzonelookup_p.h"

#include <QByteArray>
#include <QTimeZone>

// The zone at a coordinate comes from the compiled-in zone tables; the country of a zone
// from Qt's own zone data, whose territory is then looked up in the ISO code cache.

namespace
{
// The one zone that Qt attributes to a country although it serves several.
constexpr char sharedZone[] = "Asia/Bangkok";
}

const char *LyTimeZone::fromLocation(float latitude, float longitude)
{
    const char *zone = LyZoneLookup::zoneName(LyZoneLookup::zoneOffsetOf(LyZoneLookup::valueAt(latitude, longitude)));
    return zone ? zone : "";
}

LyCountry LyTimeZone::country(const char *ianaId)
{
    if (!ianaId || !*ianaId || qstrcmp(ianaId, sharedZone) == 0)
        return LyCountry();
    // An identifier Qt does not know makes an invalid zone, whose territory is
    // AnyTerritory, which has no code and so gives an invalid country.
    return LyCountry::fromQLocale(QTimeZone(QByteArray(ianaId)).territory());
}
