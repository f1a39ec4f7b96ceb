/*
 * Forwards the QML lookups to LyCountry and passes single results through toJSValue, so an invalid
 * country reaches the script as undefined; the full list is returned unconverted.
 */
#include "lycountryfactory_p.h"

#include "lylocaledataqmlvalue_p.h"

QJSValue LyCountryFactory::fromAlpha2(const QString &code) const
{
    return LyLocaleDataQml::toJSValue(LyCountry::fromAlpha2(QStringView(code)));
}

QJSValue LyCountryFactory::fromAlpha3(const QString &code) const
{
    return LyLocaleDataQml::toJSValue(LyCountry::fromAlpha3(QStringView(code)));
}

QJSValue LyCountryFactory::fromName(const QString &name) const
{
    return LyLocaleDataQml::toJSValue(LyCountry::fromName(name));
}

QJSValue LyCountryFactory::fromLocation(double latitude, double longitude) const
{
    // Each coordinate is narrowed on its own: 1e300 arrives as infinity, 52.5 as 52.5f.
    return LyLocaleDataQml::toJSValue(
        LyCountry::fromLocation(LyLocaleDataQml::toSingle(latitude), LyLocaleDataQml::toSingle(longitude)));
}

QList<LyCountry> LyCountryFactory::allCountries() const
{
    return LyCountry::allCountries();
}
