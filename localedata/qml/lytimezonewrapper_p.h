#ifndef LYTIMEZONEWRAPPER_P_H
#define LYTIMEZONEWRAPPER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <LyLocation>

#include <QJSValue>
#include <QObject>
#include <QString>

// The QML singleton TimeZone: the zone at a coordinate and the country of a zone.
class LyTimeZoneWrapper
{
    Q_GADGET

public:
    // The IANA identifier; an empty string where no single zone is known.
    Q_INVOKABLE QJSValue fromLocation(double latitude, double longitude) const;
    Q_INVOKABLE QJSValue country(const QString &tzId) const;
    // Zone, country and subdivision at a coordinate in one look-up that is right near
    // borders too (LyLocation): a value with the properties timeZoneId (a string, empty
    // where no zone is known), country and subdivision (country and subdivision values,
    // whose code properties are empty strings where none is known).
    Q_INVOKABLE LyLocation locate(double latitude, double longitude) const;
};

#endif
