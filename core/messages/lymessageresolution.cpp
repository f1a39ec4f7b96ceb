// Resolution of LyLocalizedString: toString() and the conversion it runs (catalog walk,
// script fence, arguments, placeholders, markup, scripting). It is a subsystem of its
// own, so it lives in this file beside the message value in lylocalizedstring.cpp.

#include "lylocalizedstring_p.h"

#include "lyanswermemo_p.h"
#include "lycatalog_p.h"
#include "lyi18n_global_p.h"
#include "lypseudolanguage_p.h"
#include "lyscripting_p.h"
#include "lysubstitution_p.h"
#include "lyuitrenderer_p.h"
#include "translationstate_p.h"

using LyI18nPrivate::SettingsScope;
using LyI18nPrivate::TranslationSettings;
using LyI18nPrivate::TranslationState;

namespace
{

// The language points into the language list or the state, both of which outlive the
// conversion: no reference count to change on every conversion.
struct RawTranslation {
    const QString *language;
    QString text;
    // What the text may hold (Answer's flags): a catalog's answer says, the source text
    // is looked at.
    quint32 flags = LyI18nPrivate::Answer::HasBar | LyI18nPrivate::Answer::HasPercent;
};

inline QByteArrayView viewOf(const QByteArray &bytes)
{
    // A null array stays null: no context, no plural.
    return bytes.isNull() ? QByteArrayView() : QByteArrayView(bytes.constData(), bytes.size());
}

RawTranslation translateRaw(TranslationState &state, const SettingsScope &scope, const QByteArray &domain,
                            const QStringList &languages, const QByteArray &context, const QByteArray &text,
                            const QByteArray &plural, quint64 n)
{
    if (!context.isNull() && context.isEmpty())
        qCWarning(LYI18N_LOG) << "LyLocalizedString: Using \"\" as context, fix the code.";
    if (!plural.isNull() && plural.isEmpty())
        qCWarning(LYI18N_LOG) << "LyLocalizedString: Using \"\" as plural text, fix the code.";

    // The source text is decoded only when no catalog answers.
    const auto sourceText = [&]() {
        return RawTranslation{&state.sourceLanguage, QString::fromUtf8(plural.isNull() || n == 1 ? text : plural)};
    };

    if (domain.isEmpty()) {
        qCWarning(LYI18N_LOG) << "LyLocalizedString: Domain is not set for this string, translation will not "
                                 "work. Please see"
                              << LYI18N_PROGRAMMING_GUIDE << "msgid:" << text << "msgid_plural:" << plural
                              << "msgctxt:" << context;
        return sourceText();
    }

    const QString &source = state.sourceLanguage;
    const QByteArrayView contextView = viewOf(context);
    const QByteArrayView pluralView = viewOf(plural);
    for (const QString &language : languages) {
        if (language.size() == source.size() && language == source)
            break;
        // A pseudo-language answers every message, like a catalog that has them all.
        if (const LyPseudoLanguage pseudo = lyPseudoLanguage(language); pseudo != LyPseudoLanguage::None)
            return {&language, lyPseudoTranslate(pseudo, sourceText().text, domain == state.ownDomain)};
        LyI18nPrivate::CatalogTranslation translation;
        if (LyI18nPrivate::catalogLookUp(scope.catalog(domain, language), contextView, viewOf(text), pluralView, n,
                                         translation)
            && !translation.text.isEmpty())
            return RawTranslation{&language, std::move(translation.text), translation.flags};
    }
    return sourceText();
}

// Position of the script fence in a translation, or -1. Almost no translation has a
// vertical bar, so look for that first.
qsizetype findFence(const QString &text, const QString &fence)
{
    const QChar first = fence.at(0);
    for (qsizetype from = findChar(text, first); from >= 0; from = findChar(text, first, from + 1)) {
        if (QStringView(text).mid(from).startsWith(fence))
            return from;
    }
    return -1;
}

inline bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// The country of the first language that names one, for scripting only.
QString countryCode(const QStringList &languages)
{
    for (const QString &language : languages) {
        const int underscore = language.indexOf(QLatin1Char('_'));
        if (underscore < 0)
            continue;
        int end = underscore + 1;
        while (end < language.size()) {
            const QChar c = language.at(end);
            if (!isAsciiLetter(c) && !(c.unicode() >= 0x80 && c.isLetter()))
                break;
            ++end;
        }
        return language.mid(underscore + 1, end - underscore - 1).toLower();
    }
    return QString();
}

// What every stage of one conversion reads: the message, the domain, languages and format
// it is converted with, and the language whose catalog answered.
struct Conversion {
    TranslationState &state;
    const LyLocalizedStringPrivate &message;
    const QByteArray &domain;
    const QStringList &languages;
    Lyuit::VisualFormat format;
    // Markup is rendered once, by the outermost message, never by a message argument.
    bool rendersMarkup;
    const QString *language = nullptr;
};

// The arguments as this conversion inserts them (nested messages translated, texts
// escaped for markup), and their values as scripts see them.
struct ResolvedArguments {
    QStringList texts;
    QList<QVariant> values;
};

// The translation split at the script fence.
struct FencedTranslation {
    QString ordinary;
    QString scripted;
};

QString convertMessage(const LyLocalizedStringPrivate &message, const QByteArray &domain, const QStringList &languages,
                       Lyuit::VisualFormat format, bool asArgument);

// Warns about a message that cannot be converted as it is; false for an empty one, which
// converts to a null string.
bool checkConvertible(const LyLocalizedStringPrivate &message)
{
    if (message.text.isEmpty()) {
        qCWarning(LYI18N_LOG) << "Trying to convert empty LyLocalizedString to QString.";
        return false;
    }
    if (!message.plural.isEmpty() && !message.pluralNumberSet) {
        qCWarning(LYI18N_LOG) << "Plural argument to message" << shortenMessage(QString::fromUtf8(message.text))
                              << "not supplied before conversion.";
    }
    return true;
}

// Splits the translation at the fence found at position fence (-1 for none). A scripted
// part loads the scripting engine on first use; a translation that is nothing but a
// scripted part falls back to the source text.
FencedTranslation splitAtFence(const Conversion &conversion, QString &&text, qsizetype fence)
{
    TranslationState &state = conversion.state;
    const LyLocalizedStringPrivate &message = conversion.message;
    FencedTranslation result;
    if (fence > 0) {
        result.ordinary = text.left(fence);
        result.scripted = text.mid(fence + state.scriptFence.size());
        if (!result.scripted.isEmpty() && !state.scriptingLoadAttempted.load(std::memory_order_acquire)) {
            loadScripting(state);
            // Opening the library's own catalog for the language queues its script module.
            state.getCatalog(state.ownDomain, *conversion.language);
        }
    } else if (fence < 0) {
        result.ordinary = std::move(text);
    } else {
        qCWarning(LYI18N_LOG) << "Scripted message" << shortenMessage(text)
                              << "without ordinary translation, discarded.";
        result.ordinary =
            QString::fromUtf8(message.plural.isEmpty() || message.pluralNumber == 1 ? message.text : message.plural);
    }
    return result;
}

// Translates the nested messages in this conversion's languages and format, and escapes
// the arguments of a markup-aware message.
ResolvedArguments resolveArguments(const Conversion &conversion)
{
    const LyLocalizedStringPrivate &message = conversion.message;
    ResolvedArguments result;
    if (!message.markupAware && message.nestedMessages.isEmpty()) {
        // Nothing to convert or escape: the stored arguments are the resolved ones.
        result.texts = message.arguments;
        result.values = message.argumentValues;
        return result;
    }
    const int argumentCount = int(message.arguments.size());
    result.texts.reserve(argumentCount);
    result.values.reserve(argumentCount);
    for (int i = 0; i < argumentCount; ++i) {
        const auto nested = message.nestedMessages.constFind(i);
        if (nested != message.nestedMessages.constEnd()) {
            const LyLocalizedStringPrivate &nestedMessage = LyLocalizedStringPrivate::data(*nested);
            QString text =
                convertMessage(nestedMessage, nestedMessage.domain, conversion.languages, conversion.format, true);
            result.values.append(QVariant(text));
            if (message.markupAware && !nestedMessage.markupAware)
                text = escapeMarkupArgument(text, conversion.format);
            result.texts.append(QStringLiteral("%1").arg(text, message.nestedFieldWidths.value(i),
                                                         message.nestedFillChars.value(i)));
        } else {
            result.texts.append(message.markupAware ? escapeMarkupArgument(message.arguments.at(i), conversion.format)
                                                    : message.arguments.at(i));
            result.values.append(message.argumentValues.at(i));
        }
    }
    return result;
}

// The one call into the markup renderer: renders text, a translation of this message with
// its arguments substituted, into the conversion's format.
// source, when given, is the translation before substitution with its arguments, so
// that the renderer can keep the translation's structure.
QString renderMarkup(const Conversion &conversion, const QString &text, const LyuitTemplate *source = nullptr)
{
    return conversion.state.formatMarkup(conversion.domain, *conversion.language,
                                         QString::fromUtf8(conversion.message.context), text, conversion.format,
                                         source);
}

// Runs the scripted part of the translation, whose result replaces the text unless it
// falls back, and then the engine's post calls over the final text.
void runScripting(const Conversion &conversion, const QString &scripted, const ResolvedArguments &arguments,
                  QString &text)
{
    TranslationState &state = conversion.state;
    if (scripted.isEmpty() && !state.scriptingEngine.load(std::memory_order_acquire))
        return;
    // The country code is for scripting only; most conversions have none.
    const QString country = countryCode(conversion.languages);
    const ScriptContext context{conversion.message, *conversion.language, country, arguments.texts,
                                arguments.values};
    if (!scripted.isEmpty()) {
        const ScriptedResult result = evaluateScripted(state, context, scripted, text);
        if (!result.text.isEmpty() && !result.fallback)
            text = conversion.rendersMarkup ? renderMarkup(conversion, result.text) : result.text;
    }
    runPostCalls(state, context, text);
}

QString convertMessage(const LyLocalizedStringPrivate &message, const QByteArray &domain, const QStringList &languages,
                       Lyuit::VisualFormat format, bool asArgument)
{
    // The settings stay as they were when the outermost conversion of this thread
    // started, for every step and nested conversion: the language list the winning
    // language points into cannot change under it.
    const SettingsScope scope;
    TranslationState &state = scope.state();
    const TranslationSettings &settings = scope.settings();
    if (!checkConvertible(message))
        return QString();

    Conversion conversion{state,
                          message,
                          domain.isEmpty() ? settings.applicationDomain : domain,
                          languages.isEmpty() ? settings.languages : languages,
                          format,
                          message.markupAware && !asArgument};
    RawTranslation raw = translateRaw(state, scope, conversion.domain, conversion.languages, message.context,
                                      message.text, message.plural, message.pluralNumber);
    const qsizetype fence =
        raw.flags & LyI18nPrivate::Answer::HasBar ? findFence(raw.text, state.scriptFence) : qsizetype(-1);
    // Most conversions end here: a translation with nothing to fill in, render or run.
    if (fence < 0 && message.arguments.isEmpty() && !conversion.rendersMarkup
        && !(raw.flags & LyI18nPrivate::Answer::HasPercent) && !state.scriptingEngine.load(std::memory_order_acquire))
        return std::move(raw.text);
    conversion.language = raw.language;

    FencedTranslation translation = splitAtFence(conversion, std::move(raw.text), fence);
    // How arguments are escaped depends on the format the markup is rendered in.
    if (conversion.rendersMarkup)
        conversion.format = markupFormat(conversion.domain, QString::fromUtf8(message.context), format);
    const ResolvedArguments arguments = resolveArguments(conversion);
    const bool hasPlaceholder = findChar(translation.ordinary, state.placeholderChar) >= 0;
    QString text;
    if (conversion.rendersMarkup) {
        text = hasPlaceholder ? substitutePlaceholders(translation.ordinary, arguments.texts, state.placeholderChar)
                              : translation.ordinary;
        const LyuitTemplate source{translation.ordinary, arguments.texts, state.placeholderChar};
        text = renderMarkup(conversion, text, &source);
    } else {
        text = hasPlaceholder ? substitutePlaceholders(translation.ordinary, arguments.texts, state.placeholderChar)
                              : std::move(translation.ordinary);
    }
    runScripting(conversion, translation.scripted, arguments, text);
    return text;
}
}

QString LyLocalizedString::toString() const
{
    return convertMessage(*d, d->domain, d->languages, d->format, false);
}

QString LyLocalizedString::toString(const char *domain) const
{
    return convertMessage(*d, QByteArray(domain), d->languages, d->format, false);
}

QString LyLocalizedString::toString(const QStringList &languages) const
{
    return convertMessage(*d, d->domain, languages, d->format, false);
}

QString LyLocalizedString::toString(Lyuit::VisualFormat format) const
{
    return convertMessage(*d, d->domain, d->languages, format, false);
}

bool resolvePlainTranslation(const LyLocalizedString &message, const QStringList &languages, QString &text)
{
    TranslationState &state = *TranslationState::instance();
    const SettingsScope scope;
    const LyLocalizedStringPrivate &d = LyLocalizedStringPrivate::data(message);
    const QByteArray &domain = d.domain.isEmpty() ? scope.settings().applicationDomain : d.domain;
    // Everything that would make a conversion warn, run a script or fill in an argument.
    if (state.scriptingEngine.load(std::memory_order_acquire) || d.text.isEmpty() || domain.isEmpty() || !d.plural.isNull() || d.markupAware
        || !d.arguments.isEmpty() || (!d.context.isNull() && d.context.isEmpty()))
        return false;
    const RawTranslation raw = translateRaw(state, scope, domain, languages.isEmpty() ? scope.settings().languages : languages,
                                            d.context, d.text, d.plural, d.pluralNumber);
    if (findFence(raw.text, state.scriptFence) >= 0)
        return false;
    text = raw.text;
    return true;
}
