/*
 * Turns calls from QML or C++ into translated strings through one shared path. Each public message
 * method pairs a constant Call record with the addresses of its leading texts and of p1 to p10,
 * then hands them to LyLocalizedContextPrivate::translate(). That function rejects empty texts,
 * ties the calling QML binding to language changes, builds a LyLocalizedString, substitutes the
 * arguments and converts the result to a string. The only state that lasts between calls is the
 * translation domain, which applies to methods without a domain parameter of their own. A record's
 * flags and its method's list of leading texts must agree, because translate() walks the list by
 * the flags alone.
 */
#include "lylocalizedcontext.h"

#include "lyi18n_global_p.h"
#include "lylanguagechange_p.h"
#include "lylocalizedstring.h"

#include <array>
#include <initializer_list>

namespace
{
// How one of the sixteen methods reads its leading texts and which message it builds.
struct Call {
    // Logged when any leading text is empty, so an empty context given on purpose triggers it just
    // as an empty message does.
    const char *emptyWarning;
    // Handed unchanged to the LyLocalizedString constructor; it has no influence on how the
    // leading texts or arguments are read.
    bool markupAware;
    bool domainParameter; // leading "domain" text; the domain property is then ignored
    // When set, the context stands after the domain, if there is one, and before the singular
    // text.
    bool contextParameter;
    bool pluralParameter; // leading plural text; p1 is the count
};

namespace Calls
{
// The last three flags fix how many leading texts a method must pass: one for the message, plus
// one for each flag that is true. For i18ncp they are false, true, true, which makes three:
// context, singular and plural.
constexpr Call i18n{"i18n() needs at least one parameter", false, false, false, false};
constexpr Call i18nc{"i18nc() needs at least two arguments", false, false, true, false};
constexpr Call i18np{"i18np() needs at least two arguments", false, false, false, true};
constexpr Call i18ncp{"i18ncp() needs at least three arguments", false, false, true, true};
constexpr Call i18nd{"i18nd() needs at least two parameters", false, true, false, false};
constexpr Call i18ndc{"i18ndc() needs at least three arguments", false, true, true, false};
constexpr Call i18ndp{"i18ndp() needs at least three arguments", false, true, false, true};
constexpr Call i18ndcp{"i18ndcp() needs at least four arguments", false, true, true, true};
// From here on the records repeat the parameter flags of the eight above, with markupAware
// switched on.
constexpr Call xi18n{"xi18n() needs at least one parameter", true, false, false, false};
constexpr Call xi18nc{"xi18nc() needs at least two arguments", true, false, true, false};
constexpr Call xi18np{"xi18np() needs at least two arguments", true, false, false, true};
constexpr Call xi18ncp{"xi18ncp() needs at least three arguments", true, false, true, true};
constexpr Call xi18nd{"xi18nd() needs at least two parameters", true, true, false, false};
constexpr Call xi18ndc{"xi18ndc() needs at least three arguments", true, true, true, false};
constexpr Call xi18ndp{"xi18ndp() needs at least three arguments", true, true, false, true};
constexpr Call xi18ndcp{"xi18ndcp() needs at least four arguments", true, true, true, true};
}

using Arguments = std::array<const QVariant *, 10>;

// Keeps "not given" apart from text: constData() of a null QByteArray points to an empty string,
// not to null, so the null case needs its own test. The pointer borrows the array's storage and is
// valid only while that array lives unchanged.
const char *bytesOrNull(const QByteArray &bytes)
{
    return bytes.isNull() ? nullptr : bytes.constData();
}

// Returns a new message with one more argument filled in and leaves the one passed in as it was,
// so the caller has to assign the result back.
LyLocalizedString substitute(const LyLocalizedString &message, const QVariant &value)
{
    // Compares the exact stored type instead of asking what the value can convert to: a boolean or
    // the string "12" also converts to int, but must not be substituted as a number. An int 3 goes
    // in as a number, while true goes in as "true".
    switch (value.typeId()) {
    case QMetaType::Int:
        return message.subs(value.toInt());
    case QMetaType::Double:
        return message.subs(value.toDouble());
    case QMetaType::Char:
        return message.subs(value.toChar());
    case QMetaType::QString:
        return message.subs(value.toString());
    default:
        break;
    }
    // Booleans, 64-bit integers, dates and the like go in as their string form.
    if (value.canConvert<QString>())
        return message.subs(value.toString());
    // A value without a string form still uses up its place. Returning the message unchanged would
    // move each later argument one place forward.
    const LyLocalizedString result = message.subs(QStringLiteral("???"));
    qCWarning(LYI18N_LOG) << "couldn't convert" << value << "to translate";
    return result;
}
}

// Private data of one LyLocalizedContext, created in its constructor and deleted in its
// destructor.
class LyLocalizedContextPrivate
{
public:
    explicit LyLocalizedContextPrivate(const LyLocalizedContext *owner)
        : q(owner)
    {
    }

    // Both parameters hold addresses of the public method's own parameters, so neither may be kept
    // after the call returns.
    QString translate(const Call &call, std::initializer_list<const QString *> leading,
                      const Arguments &arguments) const;

    // Back pointer, not owned; it identifies the context object to
    // LyLanguageChange::dependOnLanguages().
    const LyLocalizedContext *const q;
    // Empty means that no domain is set; messages are then built with a null domain unless the
    // method takes one itself.
    QString translationDomain;
};

// For i18ndp("app", "file", "files", 3) the domain becomes "app", the context stays null, the text
// is "file" and the plural "files". The count 3 is substituted first, and p2 to p10 follow where
// they are valid.
QString LyLocalizedContextPrivate::translate(const Call &call, std::initializer_list<const QString *> leading,
                                             const Arguments &arguments) const
{
    // One empty text, whichever it is, ends the call with an empty string. This happens before the
    // dependency is registered, so such a call does not by itself make its binding follow language
    // changes.
    for (const QString *text : leading) {
        if (text->isEmpty()) {
            qCWarning(LYI18N_LOG) << call.emptyWarning;
            return QString();
        }
    }
    // A binding that called this translates again when the languages change.
    LyLanguageChange::dependOnLanguages(q);

    // Leading texts come in the order domain, context, singular, plural; the byte
    // arrays must outlive the constructor call, which copies them.
    auto next = leading.begin();
    // Stays null if the method takes no domain and the property is empty, which the constructor
    // receives as a null pointer.
    QByteArray domain;
    if (call.domainParameter)
        domain = (*next++)->toUtf8();
    else if (!translationDomain.isEmpty())
        domain = translationDomain.toUtf8();
    // These reads share one iterator and must keep this order. Each flag that is set consumes one
    // text, and nothing checks for the end of the list.
    const QByteArray context = call.contextParameter ? (*next++)->toUtf8() : QByteArray();
    const QByteArray text = (*next++)->toUtf8();
    const QByteArray plural = call.pluralParameter ? (*next++)->toUtf8() : QByteArray();

    // The text needs no null test, since the loop above has already turned away empty strings.
    LyLocalizedString message(bytesOrNull(domain), bytesOrNull(context), text.constData(), bytesOrNull(plural),
                              call.markupAware);

    auto argument = arguments.begin();
    // Converted with toInt() rather than through substitute(), so a count that arrives as the
    // string "3" is still substituted as the integer 3. Text that is not a number gives 0.
    if (call.pluralParameter) {
        // The count is always p1, given or not: an absent one counts as 0.
        message = message.subs((*argument++)->toInt());
    }
    // Invalid values are skipped without taking a place: with p1 and p3 valid but p2 not, p3
    // becomes the second substitution. For plural methods the loop starts at p2.
    for (; argument != arguments.end(); ++argument) {
        if ((*argument)->isValid())
            message = substitute(message, **argument);
    }
    // The result is a plain string that no longer follows the languages, which is why the binding
    // had to be registered above.
    return message.toString();
}

// The private object only stores the pointer to this object, so passing it during construction is
// fine.
LyLocalizedContext::LyLocalizedContext(QObject *parent)
    : QObject(parent)
    , d(new LyLocalizedContextPrivate(this))
{
}

LyLocalizedContext::~LyLocalizedContext()
{
    delete d;
}

QString LyLocalizedContext::translationDomain() const
{
    return d->translationDomain;
}

void LyLocalizedContext::setTranslationDomain(const QString &domain)
{
    // Setting the same domain again emits nothing, which spares listeners needless work.
    if (domain == d->translationDomain)
        return;
    // Stored before the signal is emitted, so a slot that reads the property or translates a
    // message already gets the new domain. Strings returned earlier stay as they are, and
    // LyLanguageChange::notify() is not called.
    d->translationDomain = domain;
    Q_EMIT translationDomainChanged(domain);
}

QString LyLocalizedContext::i18n(const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18n, {&message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::i18nc(const QString &context, const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18nc, {&context, &message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

// Here p1 is the count, so ordinary arguments begin with p2.
QString LyLocalizedContext::i18np(const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18np, {&singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::i18ncp(const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18ncp, {&context, &singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

// The domain given here wins over the property. An empty one does not fall back to the property:
// the call logs its warning and returns an empty string.
QString LyLocalizedContext::i18nd(const QString &domain, const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18nd, {&domain, &message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::i18ndc(const QString &domain, const QString &context, const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18ndc, {&domain, &context, &message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::i18ndp(const QString &domain, const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18ndp, {&domain, &singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

// Uses all four leading texts; their order in the list has to be the one translate() reads, or a
// context would be taken for a message.
QString LyLocalizedContext::i18ndcp(const QString &domain, const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::i18ndcp, {&domain, &context, &singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18n(const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18n, {&message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18nc(const QString &context, const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18nc, {&context, &message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18np(const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18np, {&singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18ncp(const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18ncp, {&context, &singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18nd(const QString &domain, const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18nd, {&domain, &message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18ndc(const QString &domain, const QString &context, const QString &message,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18ndc, {&domain, &context, &message}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

QString LyLocalizedContext::xi18ndp(const QString &domain, const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18ndp, {&domain, &singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}

// Differs from i18ndcp() only in its record, which turns markup on and names this method in the
// warning.
QString LyLocalizedContext::xi18ndcp(const QString &domain, const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1, const QVariant &p2, const QVariant &p3,
        const QVariant &p4, const QVariant &p5, const QVariant &p6,
        const QVariant &p7, const QVariant &p8, const QVariant &p9,
        const QVariant &p10) const
{
    return d->translate(Calls::xi18ndcp, {&domain, &context, &singular, &plural}, {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10});
}
