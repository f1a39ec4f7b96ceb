// The members of LyLocalizedString and the creation functions. Two parts of the class
// live beside it in this folder because they are subsystems of their own: resolution and
// conversion (toString()) in lymessageresolution.cpp, translated files in
// lytranslatedfiles.cpp.

#include "lylocalizedstring_p.h"

#include "lycatalog.h"
#include "lylanguagechange_p.h"
#include "lynumberformat_p.h"
#include "translationstate_p.h"

#include <QLocale>

#include <cstring>
#include <limits>
#include <utility>

namespace
{
// A program builds its messages from the same literals over and over, at the same
// call sites: each thread keeps the texts it stored last, by where they were, so that
// a message built again shares their bytes (a reference count of the thread's own)
// instead of allocating and copying them once more. The bytes are always compared as
// well: the same address may hold other text by now.
class RecentTexts
{
public:
    QByteArray bytesOf(const char *text)
    {
        // A null pointer stays null; an empty C string becomes an empty, non-null array.
        if (!text)
            return QByteArray();
        Entry &entry = m_entries[(quintptr(text) >> 3) % size];
        if (entry.address != text || std::strncmp(entry.bytes.constData(), text, size_t(entry.bytes.size()) + 1) != 0) {
            entry.address = text;
            entry.bytes = QByteArray(text);
        }
        return entry.bytes;
    }

private:
    static constexpr size_t size = 64;
    struct Entry {
        const char *address = nullptr;
        QByteArray bytes;
    };
    Entry m_entries[size];
};

// What building messages keeps per thread: the texts stored last and the domain.
struct BuildingCache {
    RecentTexts texts;
    QByteArray lastDomain;
};
LYI18N_PER_THREAD(BuildingCache, buildingCache)

inline QByteArray bytesOf(const char *text)
{
    return text ? buildingCache().texts.bytesOf(text) : QByteArray();
}

// A program names the same few domains over and over: the last one a thread stored is
// shared (a reference count) when the bytes are the same, instead of copied again.
// The bytes are compared, not the pointer, since a pointer may be reused for other text.
QByteArray domainBytesOf(const char *domain)
{
    if (!domain)
        return QByteArray();
    QByteArray &lastDomain = buildingCache().lastDomain;
    if (lastDomain.isNull() || std::strcmp(lastDomain.constData(), domain) != 0)
        lastDomain = QByteArray(domain);
    return lastDomain;
}

template<typename Signed>
inline quint64 magnitude(Signed value)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    const Unsigned u = static_cast<Unsigned>(value);
    return value < 0 ? quint64(Unsigned(0) - u) : quint64(u);
}

// The localized one-placeholder patterns are built once; QString::arg copies them.
const QString &localizedPattern()
{
    static const QString pattern = QStringLiteral("%L1");
    return pattern;
}

}

LyLocalizedString::LyLocalizedString()
    : d(new LyLocalizedStringPrivate)
{
}

LyLocalizedString::LyLocalizedString(const char *domain, const char *context, const char *text,
                                     const char *plural, bool markupAware)
    : d(new LyLocalizedStringPrivate)
{
    d->domain = domainBytesOf(domain);
    d->context = bytesOf(context);
    d->text = bytesOf(text);
    d->plural = bytesOf(plural);
    d->markupAware = markupAware;
}

LyLocalizedString::LyLocalizedString(const LyLocalizedString &other)
    : d(other.d ? new LyLocalizedStringPrivate(*other.d) : new LyLocalizedStringPrivate)
{
}

LyLocalizedString &LyLocalizedString::operator=(const LyLocalizedString &other)
{
    if (this == &other)
        return *this;
    // Either side may be moved-from: a moved-from source reads as an empty message.
    if (!other.d)
        return *this = LyLocalizedString();
    if (d)
        *d = *other.d;
    else
        d = new LyLocalizedStringPrivate(*other.d);
    return *this;
}

LyLocalizedString::LyLocalizedString(LyLocalizedString &&other) noexcept
    : d(std::exchange(other.d, nullptr))
{
}

LyLocalizedString &LyLocalizedString::operator=(LyLocalizedString &&other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

LyLocalizedString::~LyLocalizedString()
{
    delete d;
}

bool LyLocalizedString::isEmpty() const
{
    return d->text.isEmpty();
}

QByteArray LyLocalizedString::untranslatedText() const
{
    return d->text;
}

LyLocalizedString LyLocalizedString::withLanguages(const QStringList &languages) const
{
    LyLocalizedString result(*this);
    result.d->languages = languages;
    return result;
}

LyLocalizedString LyLocalizedString::withDomain(const char *domain) const
{
    LyLocalizedString result(*this);
    result.d->domain = domainBytesOf(domain);
    return result;
}

LyLocalizedString LyLocalizedString::withFormat(Lyuit::VisualFormat format) const
{
    LyLocalizedString result(*this);
    result.d->format = format;
    return result;
}

LyLocalizedString LyLocalizedString::inContext(const QString &key, const QString &value) const
{
    LyLocalizedString result(*this);
    result.d->dynamicContext.insert(key, value);
    return result;
}

LyLocalizedString LyLocalizedString::relaxSubs() const
{
    LyLocalizedString result(*this);
    result.d->relaxedSubs = true;
    return result;
}

LyLocalizedString LyLocalizedString::ignoreMarkup() const
{
    LyLocalizedString result(*this);
    result.d->markupAware = false;
    return result;
}

namespace
{

// Appends one argument; integer arguments of a plural message supply the plural
// number unless an earlier integer already did.
inline void appendArgument(LyLocalizedStringPrivate *data, QString &&text, QVariant &&value)
{
    // Most messages take a few arguments: room for them at once spares a regrowth per subs().
    if (data->arguments.capacity() == 0) {
        data->arguments.reserve(4);
        data->argumentValues.reserve(4);
    }
    data->arguments.append(std::move(text));
    data->argumentValues.append(std::move(value));
}

inline void takePluralNumber(LyLocalizedStringPrivate *data, quint64 number)
{
    if (!data->plural.isEmpty() && !data->pluralNumberSet) {
        data->pluralNumber = number;
        data->pluralNumberSet = true;
        data->pluralArgumentIndex = int(data->arguments.size());
    }
}
}

namespace
{
// "%1".arg(text, fieldWidth, fill) without parsing a pattern: the text padded on the
// left (positive width) or the right (negative width) to the width.
QString padded(const QString &text, int fieldWidth, QChar fillChar)
{
    const qsizetype width = qAbs(qsizetype(fieldWidth));
    if (text.size() >= width)
        return text;
    const QString fill(width - text.size(), fillChar);
    return fieldWidth > 0 ? fill + text : text + fill;
}

// "%L1".arg(a, fieldWidth, base, fill): for the common case of no width in base 10 that
// is exactly the default locale's form of the number, which the number cache writes
// without asking the locale for its digits and separators again.
template<typename Integer>
QString localizedInteger(Integer a, int fieldWidth, int base, QChar fillChar)
{
    if (fieldWidth == 0 && base == 10)
        return localizedDecimal(a);
    return localizedPattern().arg(a, fieldWidth, base, fillChar);
}

template<typename Signed>
void subsSigned(LyLocalizedStringPrivate *data, Signed a, int fieldWidth, int base, QChar fillChar)
{
    takePluralNumber(data, magnitude(a));
    appendArgument(data, localizedInteger(qlonglong(a), fieldWidth, base, fillChar), QVariant(qlonglong(a)));
}

template<typename Unsigned>
void subsUnsigned(LyLocalizedStringPrivate *data, Unsigned a, int fieldWidth, int base, QChar fillChar)
{
    takePluralNumber(data, quint64(a));
    appendArgument(data, localizedInteger(qulonglong(a), fieldWidth, base, fillChar), QVariant(qulonglong(a)));
}

void subsDouble(LyLocalizedStringPrivate *data, double a, int fieldWidth, char format, int precision, QChar fillChar)
{
    appendArgument(data, localizedPattern().arg(a, fieldWidth, format, precision, fillChar), QVariant(a));
}

void subsChar(LyLocalizedStringPrivate *data, QChar a, int fieldWidth, QChar fillChar)
{
    const QString text(a);
    appendArgument(data, padded(text, fieldWidth, fillChar), QVariant(text));
}

void subsString(LyLocalizedStringPrivate *data, const QString &a, int fieldWidth, QChar fillChar)
{
    appendArgument(data, padded(a, fieldWidth, fillChar), QVariant(a));
}

void subsMessage(LyLocalizedStringPrivate *data, const LyLocalizedString &a, int fieldWidth, QChar fillChar)
{
    const int index = int(data->arguments.size());
    data->nestedMessages.insert(index, a);
    data->nestedFieldWidths.insert(index, fieldWidth);
    data->nestedFillChars.insert(index, fillChar);
    appendArgument(data, QString(), QVariant(0));
}
}

// Both forms of each subs(): the lvalue form copies this value's record, the form for
// temporaries takes it over and leaves the temporary moved-from, to be destroyed.
#define LY_SUBS(Type, Helper)                                                                                \
    LyLocalizedString LyLocalizedString::subs(Type a, int fieldWidth, int base, QChar fillChar) const &      \
    {                                                                                                        \
        LyLocalizedString result(*this);                                                                     \
        Helper(result.d, a, fieldWidth, base, fillChar);                                                     \
        return result;                                                                                       \
    }                                                                                                        \
    LyLocalizedString LyLocalizedString::subs(Type a, int fieldWidth, int base, QChar fillChar) &&           \
    {                                                                                                        \
        LyLocalizedString result(std::move(*this));                                                          \
        Helper(result.d, a, fieldWidth, base, fillChar);                                                     \
        return result;                                                                                       \
    }

LY_SUBS(int, subsSigned)
LY_SUBS(long, subsSigned)
LY_SUBS(qlonglong, subsSigned)
LY_SUBS(uint, subsUnsigned)
LY_SUBS(ulong, subsUnsigned)
LY_SUBS(qulonglong, subsUnsigned)
#undef LY_SUBS

LyLocalizedString LyLocalizedString::subs(double a, int fieldWidth, char format, int precision,
                                          QChar fillChar) const &
{
    LyLocalizedString result(*this);
    subsDouble(result.d, a, fieldWidth, format, precision, fillChar);
    return result;
}

LyLocalizedString LyLocalizedString::subs(double a, int fieldWidth, char format, int precision, QChar fillChar) &&
{
    LyLocalizedString result(std::move(*this));
    subsDouble(result.d, a, fieldWidth, format, precision, fillChar);
    return result;
}

#define LY_SUBS(Type, Helper)                                                                                \
    LyLocalizedString LyLocalizedString::subs(Type a, int fieldWidth, QChar fillChar) const &                \
    {                                                                                                        \
        LyLocalizedString result(*this);                                                                     \
        Helper(result.d, a, fieldWidth, fillChar);                                                           \
        return result;                                                                                       \
    }                                                                                                        \
    LyLocalizedString LyLocalizedString::subs(Type a, int fieldWidth, QChar fillChar) &&                     \
    {                                                                                                        \
        LyLocalizedString result(std::move(*this));                                                          \
        Helper(result.d, a, fieldWidth, fillChar);                                                           \
        return result;                                                                                       \
    }

LY_SUBS(QChar, subsChar)
LY_SUBS(const QString &, subsString)
LY_SUBS(const LyLocalizedString &, subsMessage)
#undef LY_SUBS

// Creation functions

LyLocalizedString lyi18n(const char *text)
{
    return LyLocalizedString(nullptr, nullptr, text, nullptr, false);
}

LyLocalizedString lyi18nc(const char *context, const char *text)
{
    return LyLocalizedString(nullptr, context, text, nullptr, false);
}

LyLocalizedString lyi18np(const char *singular, const char *plural)
{
    return LyLocalizedString(nullptr, nullptr, singular, plural, false);
}

LyLocalizedString lyi18ncp(const char *context, const char *singular, const char *plural)
{
    return LyLocalizedString(nullptr, context, singular, plural, false);
}

LyLocalizedString lyi18nd(const char *domain, const char *text)
{
    return LyLocalizedString(domain, nullptr, text, nullptr, false);
}

LyLocalizedString lyi18ndc(const char *domain, const char *context, const char *text)
{
    return LyLocalizedString(domain, context, text, nullptr, false);
}

LyLocalizedString lyi18ndp(const char *domain, const char *singular, const char *plural)
{
    return LyLocalizedString(domain, nullptr, singular, plural, false);
}

LyLocalizedString lyi18ndcp(const char *domain, const char *context, const char *singular, const char *plural)
{
    return LyLocalizedString(domain, context, singular, plural, false);
}

LyLocalizedString lyxi18n(const char *text)
{
    return LyLocalizedString(nullptr, nullptr, text, nullptr, true);
}

LyLocalizedString lyxi18nc(const char *context, const char *text)
{
    return LyLocalizedString(nullptr, context, text, nullptr, true);
}

LyLocalizedString lyxi18np(const char *singular, const char *plural)
{
    return LyLocalizedString(nullptr, nullptr, singular, plural, true);
}

LyLocalizedString lyxi18ncp(const char *context, const char *singular, const char *plural)
{
    return LyLocalizedString(nullptr, context, singular, plural, true);
}

LyLocalizedString lyxi18nd(const char *domain, const char *text)
{
    return LyLocalizedString(domain, nullptr, text, nullptr, true);
}

LyLocalizedString lyxi18ndc(const char *domain, const char *context, const char *text)
{
    return LyLocalizedString(domain, context, text, nullptr, true);
}

LyLocalizedString lyxi18ndp(const char *domain, const char *singular, const char *plural)
{
    return LyLocalizedString(domain, nullptr, singular, plural, true);
}

LyLocalizedString lyxi18ndcp(const char *domain, const char *context, const char *singular, const char *plural)
{
    return LyLocalizedString(domain, context, singular, plural, true);
}

// Process-wide settings: each setter publishes a new settings record, which every
// conversion that starts after it returns reads.

using LyI18nPrivate::TranslationSettings;
using LyI18nPrivate::TranslationState;

void LyLocalizedString::setApplicationDomain(const QByteArray &domain)
{
    TranslationState::instance()->changeSettings(
        [&domain](TranslationSettings &settings) { settings.applicationDomain = domain; });
}

QByteArray LyLocalizedString::applicationDomain()
{
    return TranslationState::instance()->settings()->applicationDomain;
}

QStringList LyLocalizedString::languages()
{
    return TranslationState::instance()->settings()->languages;
}

void LyLocalizedString::setLanguages(const QStringList &languages)
{
    TranslationState::instance()->changeSettings(
        [&languages](TranslationSettings &settings) { settings.languages = languages; });
    // Told after the change is in effect, holding no lock of ours.
    LyLanguageChange::notify();
}

void LyLocalizedString::clearLanguages()
{
    TranslationState *state = TranslationState::instance();
    state->changeSettings([state](TranslationSettings &settings) { settings.languages = state->localeLanguages; });
    LyLanguageChange::notify();
}

void LyLocalizedString::addDomainLocaleDir(const QByteArray &domain, const QString &path)
{
    LyCatalog::addDomainLocaleDir(domain, path);
}

// Accelerator markers

namespace
{
const QChar ampersand = QLatin1Char('&');
const QChar openParenthesis = QLatin1Char('(');
const QChar closeParenthesis = QLatin1Char(')');

// Chinese, Japanese and Korean, among others, start at U+2E00; translations written in
// them put the accelerator beside the label, as in "文件(&F)".
constexpr char16_t firstEastAsianCodeUnit = 0x2E00;

bool isLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
    return c.isLetterOrNumber();
}

bool hasEastAsianText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= firstEastAsianCodeUnit)
            return true;
    }
    return false;
}

// Removes a marker "(X)" whose letter is at pos, together with the separator that ties
// it to the label, when it stands before or after all words of the label. A marker
// between words is part of the text and stays.
QString stripParenthesisedMarker(const QString &text, qsizetype pos)
{
    if (pos < 1 || pos + 1 >= text.size() || text.at(pos - 1) != openParenthesis
        || text.at(pos + 1) != closeParenthesis || !isLetterOrDigit(text.at(pos)))
        return text;

    qsizetype wordEnd = pos - 1; // just after the last letter or digit before "("
    while (wordEnd > 0 && !isLetterOrDigit(text.at(wordEnd - 1)))
        --wordEnd;
    qsizetype nextWord = pos + 2; // the first letter or digit after ")"
    while (nextWord < text.size() && !isLetterOrDigit(text.at(nextWord)))
        ++nextWord;

    if (wordEnd == 0)
        return text.left(pos - 1) + text.mid(nextWord);
    if (nextWord < text.size())
        return text;
    return text.left(wordEnd) + text.mid(pos + 2);
}
}

QString LyLocalizedString::removeAcceleratorMarker(const QString &label)
{
    QString text = label;
    bool acceleratorFound = false;
    for (qsizetype p = text.indexOf(ampersand); p >= 0; p = text.indexOf(ampersand, p + 1)) {
        if (p + 1 >= text.size())
            break;
        const QChar c = text.at(p + 1);
        if (isLetterOrDigit(c)) {
            text.remove(p, 1);
            text = stripParenthesisedMarker(text, p);
            acceleratorFound = true;
        } else if (c == ampersand) {
            // "&&" is a literal ampersand; the one that stays is not looked at again.
            text.remove(p, 1);
        }
    }
    if (acceleratorFound || !hasEastAsianText(text))
        return text;

    for (qsizetype q = text.indexOf(openParenthesis); q >= 0; q = text.indexOf(openParenthesis, q + 1))
        text = stripParenthesisedMarker(text, q + 1);
    return text;
}
