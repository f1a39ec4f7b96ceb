#ifndef LYCOUNTRYFACTORY_P_H
#define LYCOUNTRYFACTORY_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <LyCountry>

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>

// The QML singleton Country: the lookups of LyCountry, answering a country value or
// undefined.
class LyCountryFactory
{
    Q_GADGET
    Q_PROPERTY(QList<LyCountry> allCountries READ allCountries CONSTANT)

public:
    Q_INVOKABLE QJSValue fromAlpha2(const QString &code) const;
    Q_INVOKABLE QJSValue fromAlpha3(const QString &code) const;
    Q_INVOKABLE QJSValue fromName(const QString &name) const;
    Q_INVOKABLE QJSValue fromLocation(double latitude, double longitude) const;

    QList<LyCountry> allCountries() const;
};

#endif
