/*
 * Looks up a subdivision by code or coordinate and hands it to toJSValue, which turns an invalid
 * one into undefined.
 */
#include "lycountrysubdivisionfactory_p.h"

#include "lylocaledataqmlvalue_p.h"

#include <LyCountrySubdivision>

QJSValue LyCountrySubdivisionFactory::fromCode(const QString &code) const
{
    return LyLocaleDataQml::toJSValue(LyCountrySubdivision::fromCode(QStringView(code)));
}

QJSValue LyCountrySubdivisionFactory::fromLocation(double latitude, double longitude) const
{
    // NaN stays NaN through toSingle, so the lookup still sees it.
    return LyLocaleDataQml::toJSValue(LyCountrySubdivision::fromLocation(LyLocaleDataQml::toSingle(latitude),
                                                                         LyLocaleDataQml::toSingle(longitude)));
}
