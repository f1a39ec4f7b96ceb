#include "lylocalizedstring_p.h"

#include "lycatalog.h"
#include "lyi18n_debug_p.h"
#include "lyscripting_p.h"
#include "lysubstitution_p.h"
#include "lyuitrenderer_p.h"
#include "translationstate_p.h"

namespace
{
using MessageData = LyLocalizedStringPrivate::MessageData;

QString shortenMessage(const QString &text)
{
    constexpr int maxLength = 20;
    if (text.size() > maxLength)
        return text.left(maxLength) + QLatin1String("...");
    return text;
}

struct RawTranslation {
    QString language;
    QString text;
};

RawTranslation translateRaw(TranslationState &state, const QByteArray &domain, const QStringList &languages,
                            const QByteArray &context, const QByteArray &text, const QByteArray &plural,
                            quint64 n)
{
    if (!context.isNull() && context.isEmpty())
        qCWarning(LYI18N_LOG) << "LyLocalizedString: Using \"\" as context, fix the code.";
    if (!plural.isNull() && plural.isEmpty())
        qCWarning(LYI18N_LOG) << "LyLocalizedString: Using \"\" as plural text, fix the code.";

    // The source text is decoded only when no catalog answers.
    const auto sourceText = [&]() {
        return RawTranslation{state.sourceLanguage, QString::fromUtf8(plural.isNull() || n == 1 ? text : plural)};
    };

    if (domain.isEmpty()) {
        qCWarning(LYI18N_LOG) << "LyLocalizedString: Domain is not set for this string, translation will not "
                                 "work. Please see"
                              << LYI18N_PROGRAMMING_GUIDE << "msgid:" << text << "msgid_plural:" << plural
                              << "msgctxt:" << context;
        return sourceText();
    }

    for (const QString &language : languages) {
        if (language == state.sourceLanguage)
            break;
        const LyCatalog &catalog = state.getCatalog(domain, language);
        QString translation;
        if (context.isNull()) {
            translation = plural.isNull() ? catalog.translate(text) : catalog.translate(text, plural, n);
        } else {
            translation = plural.isNull() ? catalog.translate(context, text)
                                          : catalog.translate(context, text, plural, n);
        }
        if (!translation.isEmpty())
            return RawTranslation{language, translation};
    }
    return sourceText();
}

// Position of the script fence in a translation, or -1. Almost no translation has a
// vertical bar, so look for that first.
qsizetype findFence(const QString &text, const QString &fence)
{
    const QChar first = fence.at(0);
    for (qsizetype from = text.indexOf(first); from >= 0; from = text.indexOf(first, from + 1)) {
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
}

QString LyLocalizedString::toString() const
{
    return convert(d->domain, d->languages, d->format, false);
}

QString LyLocalizedString::toString(const char *domain) const
{
    return convert(QByteArray(domain), d->languages, d->format, false);
}

QString LyLocalizedString::toString(const QStringList &languages) const
{
    return convert(d->domain, languages, d->format, false);
}

QString LyLocalizedString::toString(Lyuit::VisualFormat format) const
{
    return convert(d->domain, d->languages, format, false);
}

QString LyLocalizedString::convert(const QByteArray &domain, const QStringList &languages,
                                   Lyuit::VisualFormat format, bool asArgument) const
{
    TranslationState &state = *TranslationState::instance();
    QMutexLocker locker(&state.lock);

    if (d->text.isEmpty()) {
        qCWarning(LYI18N_LOG) << "Trying to convert empty LyLocalizedString to QString.";
        return QString();
    }
    if (!d->plural.isEmpty() && !d->pluralNumberSet) {
        qCWarning(LYI18N_LOG) << "Plural argument to message" << shortenMessage(QString::fromUtf8(d->text))
                              << "not supplied before conversion.";
    }

    const QByteArray &resolvedDomain = domain.isEmpty() ? state.applicationDomain : domain;
    const QStringList &resolvedLanguages = languages.isEmpty() ? state.languages : languages;

    const RawTranslation raw = translateRaw(state, resolvedDomain, resolvedLanguages, d->context, d->text,
                                            d->plural, d->pluralNumber);
    const QString country = countryCode(resolvedLanguages);

    QString ordinary;
    QString scripted;
    const qsizetype fence = findFence(raw.text, state.scriptFence);
    if (fence > 0) {
        ordinary = raw.text.left(fence);
        scripted = raw.text.mid(fence + state.scriptFence.size());
        if (!scripted.isEmpty() && !state.scriptingLoadAttempted) {
            loadScripting(state);
            // Opening the library's own catalog for the language queues its script module.
            state.getCatalog(state.ownDomain, raw.language);
        }
    } else if (fence < 0) {
        ordinary = raw.text;
    } else {
        qCWarning(LYI18N_LOG) << "Scripted message" << shortenMessage(raw.text)
                              << "without ordinary translation, discarded.";
        ordinary = QString::fromUtf8(d->plural.isEmpty() || d->pluralNumber == 1 ? d->text : d->plural);
    }

    const int argumentCount = int(d->arguments.size());
    QStringList resolvedArguments;
    QList<QVariant> resolvedValues;
    resolvedArguments.reserve(argumentCount);
    resolvedValues.reserve(argumentCount);
    for (int i = 0; i < argumentCount; ++i) {
        const auto nested = d->nestedMessages.constFind(i);
        if (nested != d->nestedMessages.constEnd()) {
            QString text = nested->convert(nested->d->domain, resolvedLanguages, format, true);
            resolvedValues.append(QVariant(text));
            if (d->markupAware && !nested->d->markupAware)
                text = escapeMarkup(text);
            resolvedArguments.append(
                QStringLiteral("%1").arg(text, d->nestedFieldWidths.value(i), d->nestedFillChars.value(i)));
        } else {
            resolvedArguments.append(d->markupAware ? escapeMarkup(d->arguments.at(i)) : d->arguments.at(i));
            resolvedValues.append(d->argumentValues.at(i));
        }
    }

    QString finalText = substitutePlaceholders(ordinary, resolvedArguments, state.placeholderChar);

    const bool renderMarkup = d->markupAware && !asArgument;
    if (renderMarkup) {
        // The translation before substitution lets the renderer keep its structure.
        const LyuitTemplate source{ordinary, resolvedArguments, state.placeholderChar};
        finalText = state.formatMarkup(resolvedDomain, raw.language, QString::fromUtf8(d->context), finalText,
                                       format, &source);
    }

    if (!scripted.isEmpty()) {
        const ScriptedResult result = evaluateScripted(state, *d, scripted, raw.language, country, finalText,
                                                       resolvedArguments, resolvedValues);
        if (!result.text.isEmpty() && !result.fallback) {
            finalText = renderMarkup ? state.formatMarkup(resolvedDomain, raw.language,
                                                          QString::fromUtf8(d->context), result.text, format)
                                     : result.text;
        }
    }

    if (state.scriptingEngine)
        runPostCalls(state, *d, raw.language, country, finalText, resolvedArguments, resolvedValues);

    return finalText;
}

bool resolvePlainTranslation(const LyLocalizedString &message, const QStringList &languages, QString &text)
{
    TranslationState &state = *TranslationState::instance();
    const MessageData &d = LyLocalizedStringPrivate::data(message);
    const QByteArray &domain = d.domain.isEmpty() ? state.applicationDomain : d.domain;
    // Everything that would make a conversion warn, run a script or fill in an argument.
    if (state.scriptingEngine || d.text.isEmpty() || domain.isEmpty() || !d.plural.isNull() || d.markupAware
        || !d.arguments.isEmpty() || (!d.context.isNull() && d.context.isEmpty()))
        return false;
    const RawTranslation raw = translateRaw(state, domain, languages.isEmpty() ? state.languages : languages,
                                            d.context, d.text, d.plural, d.pluralNumber);
    if (findFence(raw.text, state.scriptFence) >= 0)
        return false;
    text = raw.text;
    return true;
}
