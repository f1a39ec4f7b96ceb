#ifndef LYTIMEZONE_H
#define LYTIMEZONE_H

#include "lyi18nlocaledata_export.h"

/*!
    \file lytimezone.h
    The LyTimeZone functions: the time zone at a coordinate and the country of a zone.
*/

class LyCountry;

/*!
    Time zones of the world: the IANA zone at a geographic coordinate and the country
    of a zone. Zone names are handed out as pointers into the library's own zone table,
    valid for the life of the process.
*/
namespace LyTimeZone
{
/*!
    The IANA identifier of the zone at the coordinate, or an empty string where no single
    zone is known (the open sea, a border, outside latitude -60 to 80). Never null.
*/
[[nodiscard]] LYI18NLOCALEDATA_EXPORT const char *fromLocation(float latitude, float longitude);

/*!
    The country of the zone \a ianaId, or an invalid country for a zone that Qt does not
    know, that serves several countries ("Asia/Bangkok"), or a null or empty identifier.
*/
[[nodiscard]] LYI18NLOCALEDATA_EXPORT LyCountry country(const char *ianaId);
}

#endif
