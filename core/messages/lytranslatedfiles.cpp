// The translated-file members of LyLocalizedString: localized file paths and the
// languages a domain is translated into. They read the state and the catalogs only, not
// a message, so they live in this file beside the message value in lylocalizedstring.cpp.

#include "lylocalizedstring_p.h"

#include "lycatalog.h"
#include "translationstate_p.h"

#include <QFileInfo>

namespace
{
struct StateSnapshot {
    QStringList languages;
    QByteArray applicationDomain;
    QString sourceLanguage;
};

StateSnapshot snapshot()
{
    const LyI18nPrivate::TranslationState *state = LyI18nPrivate::TranslationState::instance();
    const auto settings = state->settings();
    return {settings->languages, settings->applicationDomain, state->sourceLanguage};
}
}

QString LyLocalizedString::localizedFilePath(const QString &filePath)
{
    const QFileInfo info(filePath);
    const QString localizationDir = info.path() + QLatin1String("/l10n");
    if (!QFileInfo(localizationDir).isDir())
        return filePath;
    const QString fileName = info.fileName();
    const QStringList languages = snapshot().languages;
    for (const QString &language : languages) {
        const QFileInfo candidate(localizationDir + QLatin1Char('/') + language + QLatin1Char('/') + fileName);
        if (candidate.isFile() && candidate.isReadable())
            return candidate.filePath();
    }
    return filePath;
}

QSet<QString> LyLocalizedString::availableDomainTranslations(const QByteArray &domain)
{
    if (domain.isEmpty())
        return QSet<QString>();
    QSet<QString> languages = LyCatalog::availableCatalogLanguages(domain);
    languages.insert(snapshot().sourceLanguage);
    return languages;
}

QSet<QString> LyLocalizedString::availableApplicationTranslations()
{
    return availableDomainTranslations(snapshot().applicationDomain);
}

bool LyLocalizedString::isApplicationTranslatedInto(const QString &language)
{
    const StateSnapshot state = snapshot();
    if (language == state.sourceLanguage)
        return true;
    return !LyCatalog::catalogLocaleDir(state.applicationDomain, language).isEmpty();
}
