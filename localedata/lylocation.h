#ifndef LYLOCATION_H
#define LYLOCATION_H

#include "lyi18nlocaledata_export.h"

/*!
    \file lylocation.h
    The LyLocation value: zone, country and subdivision at a coordinate, right near borders.
*/

#include "lycountry.h"
#include "lycountrysubdivision.h"

#include <QMetaType>
#include <QString>

/*!
    What lies at a geographic coordinate: its IANA time zone, its country and its
    subdivision, found in one look-up.

    The answers agree with those of LyTimeZone::fromLocation(), LyCountry::fromLocation()
    and LyCountrySubdivision::fromLocation() wherever the cell of their grid lies wholly
    in one zone, country and subdivision. Where a cell of that grid is crossed by a border,
    or holds a place too small for it, the answer comes from the finer boundary data compiled
    into the library beside the grid, so that places near borders and places smaller than
    a grid cell are answered too.

    The zone and the country come from the time-zone boundaries, which follow the
    countries' borders to within metres: the country is the one the zone belongs to,
    and the subdivision is one of that country's. Territorial waters answer the
    country whose zone covers them.

    A small value: copying it copies a zone name pointer and two keys, and nothing is
    shared. A default-constructed location is empty: no zone, an invalid country and an
    invalid subdivision.
*/
class LYI18NLOCALEDATA_EXPORT LyLocation
{
    Q_GADGET
    Q_PROPERTY(QString timeZoneId READ timeZoneIdString)
    Q_PROPERTY(LyCountry country READ country)
    Q_PROPERTY(LyCountrySubdivision subdivision READ subdivision)

public:
    /*!
        An empty location: timeZoneId() is the empty string, country() and subdivision()
        are invalid.
    */
    LyLocation();

    /*!
        The zone, country and subdivision at \a latitude degrees north and \a longitude
        degrees east. Outside latitude -60 to 80 or longitude -180 to 180 (exclusive of
        the upper bounds), for a NaN, and where no land or zone is known (the open sea),
        the location is empty or partly empty.
    */
    [[nodiscard]] static LyLocation fromCoordinate(double latitude, double longitude);

    /*!
        The IANA identifier of the zone, or an empty string where no zone is known. The
        pointer is into the library's own zone table and stays valid for the life of the
        process; it is never null.
    */
    [[nodiscard]] const char *timeZoneId() const;

    /*!
        The country, or an invalid country where none is known (the open sea, or an area
        that the iso-codes data set lists under no country).
    */
    [[nodiscard]] LyCountry country() const;

    /*!
        The subdivision of the country, or an invalid subdivision where none is known.
        A valid subdivision always belongs to country().
    */
    [[nodiscard]] LyCountrySubdivision subdivision() const;

    /*!
        True when the two locations have the same zone, country and subdivision.
    */
    [[nodiscard]] bool operator==(const LyLocation &other) const;

    /*!
        True when the two locations differ in zone, country or subdivision.
    */
    [[nodiscard]] bool operator!=(const LyLocation &other) const { return !(*this == other); }

private:
    LyLocation(const char *zone, LyCountry country, LyCountrySubdivision subdivision);
    QString timeZoneIdString() const;

    const char *m_zone;
    LyCountry m_country;
    LyCountrySubdivision m_subdivision;
};

Q_DECLARE_TYPEINFO(LyLocation, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(LyLocation)

#endif
