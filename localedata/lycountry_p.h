#ifndef LYCOUNTRY_P_H
#define LYCOUNTRY_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylocaledata_global_p.h"

#include <QString>
#include <QStringList>

// The currency of a country from the ISO codes of its locales' currencies, in Qt's
// order: the first non-empty code, unless a later locale says otherwise (then none).
LYI18NLOCALEDATA_AUTOTEST_EXPORT QString agreedCurrencyCode(const QStringList &localeCodes, const QString &alpha2);

// The zone names of a timeZoneIds() list as strings, order kept: what the gadgets'
// timeZoneIds properties show.
inline QStringList zoneNameStrings(const QList<const char *> &zones)
{
    QStringList result;
    result.reserve(zones.size());
    for (const char *zone : zones)
        result.append(QString::fromUtf8(zone));
    return result;
}

#endif
