/*
 * Answers zone queries from QML: a zone name becomes a plain string without an engine, while a
 * country needs one remembered on this thread.
 */
#include "lytimezonewrapper_p.h"

#include "lylocaledataqmlvalue_p.h"

#include <LyCountry>
#include <LyTimeZone>

QJSValue LyTimeZoneWrapper::fromLocation(double latitude, double longitude) const
{
    const char *zone =
        LyTimeZone::fromLocation(LyLocaleDataQml::toSingle(latitude), LyLocaleDataQml::toSingle(longitude));
    // Null becomes undefined; an empty name stays an empty string.
    if (!zone)
        return QJSValue(QJSValue::UndefinedValue);
    return QJSValue(QString::fromUtf8(zone));
}

QJSValue LyTimeZoneWrapper::country(const QString &tzId) const
{
    // The temporary UTF-8 array lives until the full expression ends, so the pointer is valid
    // throughout the lookup.
    return LyLocaleDataQml::toJSValue(LyTimeZone::country(tzId.toUtf8().constData()));
}

LyLocation LyTimeZoneWrapper::locate(double latitude, double longitude) const
{
    // Double precision on purpose: the precise look-up uses the coordinate as given.
    return LyLocation::fromCoordinate(latitude, longitude);
}
