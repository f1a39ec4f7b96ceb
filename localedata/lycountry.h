#ifndef LYCOUNTRY_H
#define LYCOUNTRY_H

#include "lyi18nlocaledata_export.h"

#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

/*!
    \file lycountry.h
    LyCountry, an ISO 3166-1 country.
*/

class LyCountrySubdivision;

/*!
    An ISO 3166-1 country, held as its two-letter code packed into 16 bits.

    A plain value: copying costs two bytes and nothing is shared. Lookups answer from
    the iso-codes data set; names come translated into the user's languages.
*/
class LYI18NLOCALEDATA_EXPORT LyCountry
{
    Q_GADGET
    Q_PROPERTY(QString alpha2 READ alpha2)
    Q_PROPERTY(QString alpha3 READ alpha3)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString emojiFlag READ emojiFlag)
    Q_PROPERTY(QString currencyCode READ currencyCode)
    Q_PROPERTY(QList<LyCountrySubdivision> subdivisions READ subdivisions)
    Q_PROPERTY(QStringList timeZoneIds READ timeZoneIdStrings)

public:
    //! Constructs the invalid country.
    LyCountry();
    //! Constructs a copy of a country.
    LyCountry(const LyCountry &) = default;
    //! Makes this country a copy of another.
    LyCountry &operator=(const LyCountry &) = default;
    //! Destroys the value.
    ~LyCountry() = default;

    //! Returns true when both name the same country, or both are invalid.
    [[nodiscard]] bool operator==(const LyCountry &other) const { return m_key == other.m_key; }
    //! Returns true when the two name different countries.
    [[nodiscard]] bool operator!=(const LyCountry &other) const { return m_key != other.m_key; }

    //! Returns true for any country but the invalid one.
    [[nodiscard]] bool isValid() const;
    //! Returns the ISO 3166-1 alpha-2 code in upper case, such as "DE"; empty when invalid.
    [[nodiscard]] QString alpha2() const;
    //! Returns the alpha-3 code, such as "DEU"; empty when invalid or not in the data set.
    [[nodiscard]] QString alpha3() const;
    //! Returns the short name in the user's languages (domain "iso_3166-1"), else in English;
    //! empty when invalid.
    [[nodiscard]] QString name() const;
    //! Returns the flag as an emoji (two regional indicator symbols); empty when invalid.
    [[nodiscard]] QString emojiFlag() const;
    //! Returns Qt's territory of the country; QLocale::AnyCountry when invalid.
    [[nodiscard]] QLocale::Country country() const;
    //! Returns the ISO 4217 code of the currency from Qt's locale data; empty when unknown or
    //! when Qt's locales of the country disagree.
    [[nodiscard]] QString currencyCode() const;
    //! Returns the top-level subdivisions; their own subdivisions() list the levels below.
    [[nodiscard]] QList<LyCountrySubdivision> subdivisions() const;
    //! Returns the IANA time zones in use in the country, each once; the pointers stay
    //! valid for the life of the process.
    [[nodiscard]] QList<const char *> timeZoneIds() const;

    //! Returns the country with the alpha-2 \a code, in either case; invalid when the data
    //! set has none.
    [[nodiscard]] static LyCountry fromAlpha2(QStringView code);
    //! \overload
    //! A null pointer gives the invalid country.
    [[nodiscard]] static LyCountry fromAlpha2(const char *code);
    //! Returns the country with the alpha-3 \a code, in either case; invalid when the data
    //! set has none.
    [[nodiscard]] static LyCountry fromAlpha3(QStringView code);
    //! \overload
    //! A null pointer gives the invalid country.
    [[nodiscard]] static LyCountry fromAlpha3(const char *code);
    //! Returns the country at the coordinate; invalid where none is known (the open sea)
    //! and outside latitudes -60 to 80.
    [[nodiscard]] static LyCountry fromLocation(float latitude, float longitude);
    //! Returns the country of Qt's territory \a country; invalid when the data set has none.
    [[nodiscard]] static LyCountry fromQLocale(QLocale::Country country);
    //! Finds a country from a \a name in English or any installed language, ignoring case,
    //! spaces, punctuation and accents. A unique partial match counts, and so does an
    //! alpha-2 or alpha-3 code; otherwise the country is invalid.
    [[nodiscard]] static LyCountry fromName(QStringView name);
    //! Returns every country of the data set, ordered by alpha-2 code.
    [[nodiscard]] static QList<LyCountry> allCountries();

private:
    friend class LyCountrySubdivision;
    friend class LyLocation;
    explicit LyCountry(quint16 key);
    QStringList timeZoneIdStrings() const;

    quint16 m_key;
};

Q_DECLARE_TYPEINFO(LyCountry, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(LyCountry)

#endif

// The two gadgets refer to each other; whichever header comes first, both classes are
// complete once it is included.
#include "lycountrysubdivision.h"
