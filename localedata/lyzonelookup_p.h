#ifndef LYZONELOOKUP_P_H
#define LYZONELOOKUP_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylocaledata_global_p.h"

#include <QList>
#include <QtGlobal>

/*
    The look-ups in the compiled-in zone tables (lyzonedata_p.h): the zones of a country
    or subdivision, and the spatial property at a coordinate.

    A looked-up value is the 48-bit spatial property found at a coordinate:
      bits  0-15   zone name offset (the no-zone offset: no single zone known)
      bits 16-31   base-37 subdivision part (0 = none)
      bits 32-47   alpha-2 country key (0 = none)
    The no-data value is the no-zone offset alone.
*/
namespace LyZoneLookup
{
// The property at the coordinate; the no-data value outside latitude [-60, 80) and
// longitude [-180, 180), for NaN, and before the first indexed cell.
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint64 valueAt(float latitude, float longitude);

// The value LyLocation answers at the coordinate, in the same layout: the grid's, or
// the precise layer's in a cell that has a record there. The cell is found in single
// precision, as the grid finds it; the point in the cell in double precision.
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint64 locate(double latitude, double longitude);
// Whether the cell at the coordinate has a record in the precise layer; where it has
// none, locate() answers the grid's value.
LYI18NLOCALEDATA_AUTOTEST_EXPORT bool hasPreciseRecord(float latitude, float longitude);

// The spatial property table, for checks over the whole data set.
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint32 propertyCount();
// The no-data value for an index at or past propertyCount().
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint64 propertyAt(quint32 index);

// The spatial index: the first cell code of each run and its property index.
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint32 indexCount();
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint32 indexCellCode(quint32 index);
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint32 indexProperty(quint32 index);

// The name at a zone name offset (the empty string at the no-zone offset); null for an
// offset past the end of the name table.
LYI18NLOCALEDATA_AUTOTEST_EXPORT const char *zoneName(quint16 offset);
LYI18NLOCALEDATA_AUTOTEST_EXPORT quint16 noZoneOffset();

// The fields of a looked-up value.
inline quint16 zoneOffsetOf(quint64 value)
{
    return quint16(value);
}

inline quint32 subdivisionKeyOf(quint64 value)
{
    return quint32(value >> 16);
}

inline quint16 countryKeyOf(quint64 value)
{
    return quint16(value >> 32);
}

// The zone of a country that has exactly one, from the country zone table; null for any
// other country.
const char *singleZoneOf(quint16 countryKey);

// The zones the subdivision zone table lists for the subdivisions whose key, masked by
// `keyMask` (high bits: 0xFFFF0000 for a whole country, 0xFFFFFFFF for one
// subdivision), is `key`, in the table's order: by subdivision key and, within one
// subdivision, by area, most first; a zone serving several subdivisions is listed for
// each. A country with a single zone has no entries.
QList<const char *> subdivisionZones(quint32 key, quint32 keyMask);
}

#endif
