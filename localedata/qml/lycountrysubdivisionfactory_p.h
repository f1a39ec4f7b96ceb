#ifndef LYCOUNTRYSUBDIVISIONFACTORY_P_H
#define LYCOUNTRYSUBDIVISIONFACTORY_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QJSValue>
#include <QObject>
#include <QString>

// The QML singleton CountrySubdivision: the lookups of LyCountrySubdivision, answering
// a subdivision value or undefined.
class LyCountrySubdivisionFactory
{
    Q_GADGET

public:
    Q_INVOKABLE QJSValue fromCode(const QString &code) const;
    Q_INVOKABLE QJSValue fromLocation(double latitude, double longitude) const;
};

#endif
