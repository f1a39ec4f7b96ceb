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
    LyCountrySubdivision();
    LyCountrySubdivision(const LyCountrySubdivision &) = default;
    LyCountrySubdivision &operator=(const LyCountrySubdivision &) = default;
    ~LyCountrySubdivision() = default;

    bool operator==(const LyCountrySubdivision &other) const { return m_key == other.m_key; }
    bool operator!=(const LyCountrySubdivision &other) const { return m_key != other.m_key; }

    bool isValid() const;
    QString code() const;
    LyCountry country() const;
    QString name() const;
    LyCountrySubdivision parent() const;
    QList<LyCountrySubdivision> subdivisions() const;
    // Names of the IANA time zones in use in the subdivision; the pointers stay valid
    // for the life of the process.
    QList<const char *> timeZoneIds() const;

    static LyCountrySubdivision fromCode(QStringView code);
    static LyCountrySubdivision fromCode(const char *code);
    static LyCountrySubdivision fromLocation(float latitude, float longitude);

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
