#include "lylocalizedstring_p.h"

#include "lycatalog.h"
#include "translationstate_p.h"

#include <limits>

namespace
{
inline QByteArray bytesOf(const char *text)
{
    // A null pointer stays null; an empty C string becomes an empty, non-null array.
    return text ? QByteArray(text) : QByteArray();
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

const QString &plainPattern()
{
    static const QString pattern = QStringLiteral("%1");
    return pattern;
}
}

LyLocalizedString::LyLocalizedString()
    : d(new MessageData)
{
}

LyLocalizedString::LyLocalizedString(const char *domain, const char *context, const char *text,
                                     const char *plural, bool markupAware)
    : d(new MessageData)
{
    d->domain = bytesOf(domain);
    d->context = bytesOf(context);
    d->text = bytesOf(text);
    d->plural = bytesOf(plural);
    d->markupAware = markupAware;
}

LyLocalizedString::LyLocalizedString(MessageData *data)
    : d(data)
{
}

LyLocalizedString::LyLocalizedString(const LyLocalizedString &other)
    : d(new MessageData(*other.d))
{
}

LyLocalizedString &LyLocalizedString::operator=(const LyLocalizedString &other)
{
    if (this != &other)
        *d = *other.d;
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
    auto *data = new MessageData(*d);
    data->languages = languages;
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::withDomain(const char *domain) const
{
    auto *data = new MessageData(*d);
    data->domain = bytesOf(domain);
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::withFormat(Lyuit::VisualFormat format) const
{
    auto *data = new MessageData(*d);
    data->format = format;
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::inContext(const QString &key, const QString &value) const
{
    auto *data = new MessageData(*d);
    data->dynamicContext.insert(key, value);
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::relaxSubs() const
{
    auto *data = new MessageData(*d);
    data->relaxedSubs = true;
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::ignoreMarkup() const
{
    auto *data = new MessageData(*d);
    data->markupAware = false;
    return LyLocalizedString(data);
}

namespace
{
using MessageData = LyLocalizedStringPrivate::MessageData;

// Appends one argument; integer arguments of a plural message supply the plural
// number unless an earlier integer already did.
inline void appendArgument(MessageData *data, QString &&text, QVariant &&value)
{
    data->arguments.append(std::move(text));
    data->argumentValues.append(std::move(value));
}

inline void takePluralNumber(MessageData *data, quint64 number)
{
    if (!data->plural.isEmpty() && !data->pluralNumberSet) {
        data->pluralNumber = number;
        data->pluralNumberSet = true;
        data->pluralArgumentIndex = int(data->arguments.size());
    }
}
}

#define LY_SUBS_SIGNED(Type)                                                                                 \
    LyLocalizedString LyLocalizedString::subs(Type a, int fieldWidth, int base, QChar fillChar) const        \
    {                                                                                                        \
        auto *data = new MessageData(*d);                                                                    \
        takePluralNumber(data, magnitude(a));                                                                \
        appendArgument(data, localizedPattern().arg(qlonglong(a), fieldWidth, base, fillChar),               \
                       QVariant(qlonglong(a)));                                                              \
        return LyLocalizedString(data);                                                                      \
    }

#define LY_SUBS_UNSIGNED(Type)                                                                               \
    LyLocalizedString LyLocalizedString::subs(Type a, int fieldWidth, int base, QChar fillChar) const        \
    {                                                                                                        \
        auto *data = new MessageData(*d);                                                                    \
        takePluralNumber(data, quint64(a));                                                                  \
        appendArgument(data, localizedPattern().arg(qulonglong(a), fieldWidth, base, fillChar),              \
                       QVariant(qulonglong(a)));                                                             \
        return LyLocalizedString(data);                                                                      \
    }

LY_SUBS_SIGNED(int)
LY_SUBS_SIGNED(long)
LY_SUBS_SIGNED(qlonglong)
LY_SUBS_UNSIGNED(uint)
LY_SUBS_UNSIGNED(ulong)
LY_SUBS_UNSIGNED(qulonglong)

#undef LY_SUBS_SIGNED
#undef LY_SUBS_UNSIGNED

LyLocalizedString LyLocalizedString::subs(double a, int fieldWidth, char format, int precision,
                                          QChar fillChar) const
{
    auto *data = new MessageData(*d);
    appendArgument(data, localizedPattern().arg(a, fieldWidth, format, precision, fillChar), QVariant(a));
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::subs(QChar a, int fieldWidth, QChar fillChar) const
{
    auto *data = new MessageData(*d);
    appendArgument(data, plainPattern().arg(a, fieldWidth, fillChar), QVariant(QString(a)));
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::subs(const QString &a, int fieldWidth, QChar fillChar) const
{
    auto *data = new MessageData(*d);
    appendArgument(data, plainPattern().arg(a, fieldWidth, fillChar), QVariant(a));
    return LyLocalizedString(data);
}

LyLocalizedString LyLocalizedString::subs(const LyLocalizedString &a, int fieldWidth, QChar fillChar) const
{
    auto *data = new MessageData(*d);
    const int index = int(data->arguments.size());
    data->nestedMessages.insert(index, a);
    data->nestedFieldWidths.insert(index, fieldWidth);
    data->nestedFillChars.insert(index, fillChar);
    appendArgument(data, QString(), QVariant(0));
    return LyLocalizedString(data);
}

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

// Process-wide settings

void LyLocalizedString::setApplicationDomain(const QByteArray &domain)
{
    TranslationState *state = TranslationState::instance();
    QMutexLocker locker(&state->lock);
    state->applicationDomain = domain;
}

QByteArray LyLocalizedString::applicationDomain()
{
    TranslationState *state = TranslationState::instance();
    QMutexLocker locker(&state->lock);
    return state->applicationDomain;
}

QStringList LyLocalizedString::languages()
{
    TranslationState *state = TranslationState::instance();
    QMutexLocker locker(&state->lock);
    return state->languages;
}

void LyLocalizedString::setLanguages(const QStringList &languages)
{
    TranslationState *state = TranslationState::instance();
    QMutexLocker locker(&state->lock);
    state->languages = languages;
}

void LyLocalizedString::clearLanguages()
{
    TranslationState *state = TranslationState::instance();
    QMutexLocker locker(&state->lock);
    state->languages = state->localeLanguages;
}

void LyLocalizedString::addDomainLocaleDir(const QByteArray &domain, const QString &path)
{
    LyCatalog::addDomainLocaleDir(domain, path);
}
