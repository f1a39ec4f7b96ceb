#ifndef LYCOUNTRYSUBDIVISION_H
#define LYCOUNTRYSUBDIVISION_H

#include "lycountry.h"
#include "lyi18nlocaledata_export.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

/*!
    \file lycountrysubdivision.h
    LyCountrySubdivision, an ISO 3166-2 subdivision of a country.
*/

/*!
    An ISO 3166-2 subdivision of a country (a state, province, region, department...),
    held as a 32-bit key: the country's code above the subdivision part.

    Subdivisions may form a hierarchy within their country (regions containing
    departments, for example); parent() and subdivisions() walk it.
*/
class LYI18NLOCALEDATA_EXPORT LyCountrySubdivision
{
    Q_GADGET
    Q_PROPERTY(QString code READ code)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(LyCountry country READ country)
    Q_PROPERTY(LyCountrySubdivision parent READ parent)
    Q_PROPERTY(QList<LyCountrySubdivision> subdivisions READ subdivisions)
    Q_PROPERTY(QStringList timeZoneIds READ timeZoneIdStrings)

public:
    //! Constructs the invalid subdivision.
    LyCountrySubdivision();
    //! Constructs a copy of a subdivision.
    LyCountrySubdivision(const LyCountrySubdivision &) = default;
    //! Makes this subdivision a copy of another.
    LyCountrySubdivision &operator=(const LyCountrySubdivision &) = default;
    //! Destroys the value.
    ~LyCountrySubdivision() = default;

    //! Returns true when both name the same subdivision, or both are invalid.
    [[nodiscard]] bool operator==(const LyCountrySubdivision &other) const { return m_key == other.m_key; }
    //! Returns true when the two name different subdivisions.
    [[nodiscard]] bool operator!=(const LyCountrySubdivision &other) const { return m_key != other.m_key; }

    //! Returns true for any subdivision but the invalid one.
    [[nodiscard]] bool isValid() const;
    //! Returns the ISO 3166-2 code in upper case, such as "DE-BY"; empty when invalid.
    [[nodiscard]] QString code() const;
    //! Returns the country of the subdivision; invalid when the subdivision is.
    [[nodiscard]] LyCountry country() const;
    //! Returns the name in the user's languages (domain "iso_3166-2"), else as the data set
    //! writes it; empty when invalid.
    [[nodiscard]] QString name() const;
    //! Returns the subdivision this one lies in; invalid for a top-level one.
    [[nodiscard]] LyCountrySubdivision parent() const;
    //! Returns the subdivisions directly below this one.
    [[nodiscard]] QList<LyCountrySubdivision> subdivisions() const;
    //! Returns the IANA time zones in use in the subdivision, or the zone of its country
    //! when that has only one; the pointers stay valid for the life of the process.
    [[nodiscard]] QList<const char *> timeZoneIds() const;

    //! Returns the subdivision with the \a code, in either case (such as "fr-01"); invalid
    //! when the data set has none.
    [[nodiscard]] static LyCountrySubdivision fromCode(QStringView code);
    //! \overload
    //! A null pointer gives the invalid subdivision.
    [[nodiscard]] static LyCountrySubdivision fromCode(const char *code);
    //! Returns the subdivision at the coordinate; invalid where none is known.
    [[nodiscard]] static LyCountrySubdivision fromLocation(float latitude, float longitude);

private:
    friend class LyCountry;
    friend class LyLocation;
    explicit LyCountrySubdivision(quint32 key);
    QStringList timeZoneIdStrings() const;

    quint32 m_key;
};

Q_DECLARE_TYPEINFO(LyCountrySubdivision, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(LyCountrySubdivision)

#endif
