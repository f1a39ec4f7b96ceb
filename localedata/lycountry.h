#ifndef LYCOUNTRY_H
#define LYCOUNTRY_H

#include "lyi18nlocaledata_export.h"

#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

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
    LyCountry();
    LyCountry(const LyCountry &) = default;
    LyCountry &operator=(const LyCountry &) = default;
    ~LyCountry() = default;

    bool operator==(const LyCountry &other) const { return m_key == other.m_key; }
    bool operator!=(const LyCountry &other) const { return m_key != other.m_key; }

    bool isValid() const;
    QString alpha2() const;
    QString alpha3() const;
    QString name() const;
    QString emojiFlag() const;
    QLocale::Country country() const;
    QString currencyCode() const;
    QList<LyCountrySubdivision> subdivisions() const;
    // Names of the IANA time zones in use in the country; the pointers stay valid for
    // the life of the process.
    QList<const char *> timeZoneIds() const;

    static LyCountry fromAlpha2(QStringView code);
    static LyCountry fromAlpha2(const char *code);
    static LyCountry fromAlpha3(QStringView code);
    static LyCountry fromAlpha3(const char *code);
    static LyCountry fromLocation(float latitude, float longitude);
    static LyCountry fromQLocale(QLocale::Country country);
    // Finds a country from a name in any installed language, ignoring case, spaces,
    // punctuation and accents; a unique partial match or a code also counts.
    static LyCountry fromName(QStringView name);
    static QList<LyCountry> allCountries();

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
