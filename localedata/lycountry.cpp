#include "lycountry.h"

#include "lycountry_p.h"
#include "lycountrysubdivision.h"
#include "lyisocodecache_p.h"
#include "lylocaledata_global_p.h"
#include "lyzonelookup_p.h"

#include <LyCatalog>
#include <LyLocalizedString>

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace
{
const char countryDomain[] = "iso_3166-1";
const char currencyConflictMessage[] = "conflicting currency information in QLocale for";

// fromName's marker for a partial match by more than one country.
constexpr quint16 ambiguous = 0xFFFF;

void registerMetaTypes()
{
    qRegisterMetaType<LyCountry>();
    qRegisterMetaType<LyCountrySubdivision>();
    qRegisterMetaType<QList<LyCountrySubdivision>>();
}
Q_CONSTRUCTOR_FUNCTION(registerMetaTypes)

using LyRecordReader::Record;

// The key both country tables are ordered by, in the record's first field: the alpha-2
// key of an alpha-2 record, the alpha-3 key of an alpha-3 record.
quint16 keyInFirstField(Record record)
{
    return record.u16(0);
}

// The alpha-2 record of `key`, or a null record.
Record findAlpha2Record(const Iso3166Cache &cache, quint16 key)
{
    return cache.alpha2Table().find(key, &keyInFirstField);
}

quint16 lookUpAlpha2(quint16 key)
{
    if (!key)
        return 0;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureCountryCacheLoaded();
    return findAlpha2Record(cache, key).isNull() ? 0 : key;
}

quint16 lookUpAlpha3(quint16 key)
{
    if (!key)
        return 0;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureCountryCacheLoaded();
    // A null record (no such code) reads 0, the invalid country.
    return cache.alpha3Table().find(key, &keyInFirstField).u16(2);
}

// ---- name matching ------------------------------------------------------------------

using Normalised = QVarLengthArray<char16_t, 128>;

// One UTF-16 unit of a name as it is compared: 0 when it is dropped (punctuation,
// white space), else its case-folded form without accents.
char16_t normalisedUnit(char16_t unit)
{
    const QChar c(unit);
    if (c.isSurrogate())
        return unit;
    switch (c.category()) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return 0;
    default:
        break;
    }
    if (c.isSpace())
        return 0;
    if (c.script() == QChar::Script_Hangul || c.decompositionTag() != QChar::Canonical)
        return QChar::toCaseFolded(unit);
    const QString decomposition = c.decomposition();
    return decomposition.isEmpty() ? QChar::toCaseFolded(unit) : QChar::toCaseFolded(decomposition.at(0).unicode());
}

// Names are mostly ASCII: their units are looked up in a table built once from the
// general rule.
struct AsciiTable {
    char16_t units[128];
    AsciiTable()
    {
        for (char16_t c = 0; c < 128; ++c)
            units[c] = normalisedUnit(c);
    }
};

void normaliseInto(QStringView text, Normalised &out)
{
    static const AsciiTable ascii;
    out.clear();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const char16_t folded = unit < 128 ? ascii.units[unit] : normalisedUnit(unit);
        if (folded)
            out.append(folded);
    }
}

QStringView viewOf(const Normalised &text)
{
    return QStringView(text.constData(), text.size());
}

// Tracks the one country that matched partially so far.
void updateCandidate(quint16 &candidate, QStringView needle, QStringView hay, quint16 key)
{
    if (candidate == ambiguous || candidate == key || hay.isEmpty())
        return;
    if (needle.startsWith(hay) || hay.startsWith(needle) || needle.endsWith(hay) || hay.endsWith(needle))
        candidate = candidate == 0 ? key : ambiguous;
}
}

LyCountry::LyCountry()
    : m_key(0)
{
}

LyCountry::LyCountry(quint16 key)
    : m_key(key)
{
}

bool LyCountry::isValid() const
{
    return m_key != 0;
}

QString LyCountry::alpha2() const
{
    if (!m_key)
        return QString();
    const QChar code[2] = {QChar(m_key >> 8), QChar(m_key & 0xFF)};
    return QString(code, 2);
}

QString LyCountry::alpha3() const
{
    if (!m_key)
        return QString();
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureCountryCacheLoaded();
    // The table is ordered by alpha-3 key, so finding a country's record is a walk.
    const LyRecordReader::Table alpha3 = cache.alpha3Table();
    for (quint32 i = 0; i < alpha3.size(); ++i) {
        const Record record = alpha3.at(i);
        if (record.u16(2) == m_key)
            return Iso3166Cache::decodeAlphaNum3(record.u16(0));
    }
    return QString();
}

QString LyCountry::name() const
{
    if (!m_key)
        return QString();
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureCountryCacheLoaded();
    const Record record = findAlpha2Record(cache, m_key);
    if (record.isNull())
        return QString();
    const char *englishName = cache.countryName(record.u16(2));
    // An entry without a name: converting an empty message would only warn.
    if (!englishName || !*englishName)
        return QString();
    return lyi18nd(countryDomain, englishName).toString();
}

QString LyCountry::emojiFlag() const
{
    if (!m_key)
        return QString();
    const int first = (m_key >> 8) - 'A';
    const int second = (m_key & 0xFF) - 'A';
    // Keys made from unchecked data (a location lookup) might hold other bytes.
    if (first < 0 || first > 25 || second < 0 || second > 25)
        return QString();
    const char32_t flag[2] = {char32_t(0x1F1E6 + first), char32_t(0x1F1E6 + second)};
    return QString::fromUcs4(flag, 2);
}

QLocale::Country LyCountry::country() const
{
    if (!m_key)
        return QLocale::AnyCountry;
    return QLocale::codeToTerritory(alpha2());
}

QString LyCountry::currencyCode() const
{
    if (!m_key)
        return QString();
    const QLocale::Country territory = country();
    // Asking Qt for any territory would walk every locale it has.
    if (territory == QLocale::AnyCountry)
        return QString();
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, territory);
    QStringList codes;
    codes.reserve(locales.size());
    for (const QLocale &locale : locales)
        codes.append(locale.currencySymbol(QLocale::CurrencyIsoCode));
    return agreedCurrencyCode(codes, alpha2());
}

QString agreedCurrencyCode(const QStringList &localeCodes, const QString &alpha2)
{
    QString result;
    for (const QString &code : localeCodes) {
        if (result.isEmpty()) {
            result = code;
        } else if (code != result) {
            qCDebug(LYLOCALEDATA_LOG) << currencyConflictMessage << alpha2;
            return QString();
        }
    }
    return result;
}

QList<LyCountrySubdivision> LyCountry::subdivisions() const
{
    QList<LyCountrySubdivision> result;
    if (!m_key)
        return result;
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureSubdivisionCacheLoaded();
    // Both tables are ordered by subdivision key, whose high half is the country's.
    const auto countryOf = [](Record record) { return quint16(record.u32(0) >> 16); };
    const auto keyOf = [](Record record) { return record.u32(0); };

    const LyRecordReader::Table subdivisions = cache.subdivisionTable();
    const LyRecordReader::Table parents = cache.parentTable();

    // The country's stretch of the parent table, to tell top-level subdivisions apart.
    const quint32 parentsBegin = parents.lowerBound(m_key, countryOf);
    const quint32 parentsEnd = parents.lowerBound(quint32(m_key) + 1, countryOf);
    const LyRecordReader::Table countryParents = parents.mid(parentsBegin, parentsEnd - parentsBegin);

    for (quint32 index = subdivisions.lowerBound(m_key, countryOf); index < subdivisions.size(); ++index) {
        const Record record = subdivisions.at(index);
        if (countryOf(record) != m_key)
            break;
        const quint32 key = keyOf(record);
        if (countryParents.find(key, keyOf).isNull())
            result.append(LyCountrySubdivision(key));
    }
    return result;
}

QList<const char *> LyCountry::timeZoneIds() const
{
    QList<const char *> result;
    if (!m_key)
        return result;

    // A country with a single zone has one record in the country table and none in the
    // subdivision table.
    if (const char *zone = LyZoneLookup::singleZoneOf(m_key)) {
        result.append(zone);
        return result;
    }

    // Otherwise the union of its subdivisions' zones, first appearance first, kept in
    // place. Each name occurs once in the name table, so comparing pointers compares
    // names.
    result = LyZoneLookup::subdivisionZones(quint32(m_key) << 16, 0xFFFF0000);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char *zone = result.at(i);
        const auto keptEnd = result.cbegin() + kept;
        if (std::find(result.cbegin(), keptEnd, zone) == keptEnd)
            result[kept++] = zone;
    }
    result.resize(kept);
    return result;
}

QStringList LyCountry::timeZoneIdStrings() const
{
    return zoneNameStrings(timeZoneIds());
}

LyCountry LyCountry::fromAlpha2(QStringView code)
{
    return LyCountry(lookUpAlpha2(Iso3166Cache::encodeAlpha2(code)));
}

LyCountry LyCountry::fromAlpha2(const char *code)
{
    if (!code)
        return LyCountry();
    return LyCountry(lookUpAlpha2(Iso3166Cache::encodeAlpha2(QLatin1String(code))));
}

LyCountry LyCountry::fromAlpha3(QStringView code)
{
    return LyCountry(lookUpAlpha3(Iso3166Cache::encodeAlpha3(code)));
}

LyCountry LyCountry::fromAlpha3(const char *code)
{
    if (!code)
        return LyCountry();
    return LyCountry(lookUpAlpha3(Iso3166Cache::encodeAlpha3(QLatin1String(code))));
}

LyCountry LyCountry::fromQLocale(QLocale::Country country)
{
    return fromAlpha2(QLocale::territoryToCode(country));
}

LyCountry LyCountry::fromLocation(float latitude, float longitude)
{
    return LyCountry(LyZoneLookup::countryKeyOf(LyZoneLookup::valueAt(latitude, longitude)));
}

LyCountry LyCountry::fromName(QStringView name)
{
    if (name.isEmpty())
        return LyCountry();
    Normalised needleBuffer;
    normaliseInto(name, needleBuffer);
    const QStringView needle = viewOf(needleBuffer);
    // Only spaces and punctuation: every name would match it partially, and the first
    // untranslated name exactly.
    if (needle.isEmpty())
        return LyCountry();

    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureCountryCacheLoaded();
    const LyRecordReader::Table table = cache.alpha2Table();
    const quint32 count = table.size();
    quint16 candidate = 0;
    Normalised hay;

    // English names, straight from the mapping: decoded into a reused buffer so that
    // the common case allocates nothing per name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 128> decoded;
    for (quint32 i = 0; i < count; ++i) {
        const Record record = table.at(i);
        const quint16 key = record.u16(0);
        const char *englishName = cache.countryName(record.u16(2));
        const qsizetype length = englishName ? qsizetype(std::strlen(englishName)) : 0;
        decoded.resize(decoder.requiredSpace(length));
        const QChar *end = decoder.appendToBuffer(decoded.data(), QByteArrayView(englishName, length));
        normaliseInto(QStringView(decoded.constData(), end), hay);
        if (viewOf(hay) == needle)
            return LyCountry(key);
        updateCandidate(candidate, needle, viewOf(hay), key);
    }

    const QSet<QString> languages = LyCatalog::availableCatalogLanguages(countryDomain);
    for (const QString &language : languages) {
        const LyCatalog catalog(countryDomain, language);
        for (quint32 i = 0; i < count; ++i) {
            const Record record = table.at(i);
            const quint16 key = record.u16(0);
            const char *englishName = cache.countryName(record.u16(2));
            if (!englishName || !*englishName)
                continue; // an empty identifier would look up the catalog header
            const QString translated = catalog.translate(QByteArray::fromRawData(englishName, qsizetype(std::strlen(englishName))));
            normaliseInto(translated, hay);
            if (viewOf(hay) == needle)
                return LyCountry(key);
            updateCandidate(candidate, needle, viewOf(hay), key);
        }
    }

    if (candidate != 0 && candidate != ambiguous)
        return LyCountry(candidate);
    if (needle.size() == 2)
        return fromAlpha2(needle);
    if (needle.size() == 3)
        return fromAlpha3(needle);
    return LyCountry();
}

QList<LyCountry> LyCountry::allCountries()
{
    Iso3166Cache &cache = Iso3166Cache::instance();
    cache.ensureCountryCacheLoaded();
    const LyRecordReader::Table table = cache.alpha2Table();
    QList<LyCountry> result;
    result.reserve(table.size());
    for (quint32 i = 0; i < table.size(); ++i)
        result.append(LyCountry(table.at(i).u16(0)));
    return result;
}
