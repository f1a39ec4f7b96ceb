/*
 * Builds and holds the state that conversions share: the language preference list, the marker
 * strings, and caches of catalogs and markup renderers. The constructor derives the languages from
 * the environment and the system locale, passing each value through appendLocaleVariants().
 * Catalogs and renderers are created at the first request for them and stay owned by the two
 * hashes until the destructor. Code that calls getCatalogLocked() or formatMarkup() must hold the
 * lock already, since neither takes it.
 */
#include "translationstate_p.h"

#include "lycatalog.h"
#include "lyscripting_p.h"
#include "lyuitrenderer_p.h"

#include <QLocale>

TranslationState::TranslationState()
    : ownDomain(LyI18nNames::ownDomain)
    , sourceLanguage(QStringLiteral("en_US"))
    , scriptFence(QStringLiteral("|/|"))
    , interpolationStart(QStringLiteral("$["))
    , interpolationEnd(QStringLiteral("]"))
    , placeholderChar(QLatin1Char('%'))
    , scriptArgumentChar(QLatin1Char('^'))
    , scriptDirectory(QStringLiteral("LC_SCRIPTS"))
{
    QMutexLocker locker(&lock);

    const QByteArray language = qgetenv("LANGUAGE");
    if (!language.isNull()) {
        // LANGUAGE is a colon-separated priority list, read first so that its entries precede
        // those of the other variables; "de::fr" gives de, then fr.
        const QStringList parts = QString::fromLocal8Bit(language).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &part : parts)
            appendLocaleVariants(localeLanguages, part);
    }
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isNull())
            appendLocaleVariants(localeLanguages, QString::fromLocal8Bit(value));
    }
    // Qt separates the parts with hyphens, the parser below expects underscores: "pt-BR" becomes
    // "pt_BR" and adds pt_BR and pt.
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    for (QString uiLanguage : uiLanguages)
        appendLocaleVariants(localeLanguages, uiLanguage.replace(QLatin1Char('-'), QLatin1Char('_')));

    languages = localeLanguages;
}

TranslationState::~TranslationState()
{
    for (const auto &byLanguage : std::as_const(catalogs))
        qDeleteAll(byLanguage);
    qDeleteAll(markupFormatters);
}

TranslationState *TranslationState::instance()
{
    static TranslationState state;
    return &state;
}

// Adds the variants from most to least specific: "sr_RS.UTF-8@latin" gives sr_RS@latin, sr@latin,
// sr_RS, sr. Duplicates are kept, and a value without a language part, such as "_US", adds
// nothing.
void TranslationState::appendLocaleVariants(QStringList &list, const QString &value)
{
    QString s = value;
    const int colon = s.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        s.truncate(colon);

    QString modifier;
    // The modifier has to be split off before the cut at the dot, which would otherwise drop it
    // together with the character set.
    const int at = s.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = s.mid(at + 1);
        s.truncate(at);
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        s.truncate(dot);

    QString country;
    const int underscore = s.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        country = s.mid(underscore + 1);
        s.truncate(underscore);
    }

    const QString &lang = s;
    if (lang.isEmpty())
        return;
    const QChar sep(QLatin1Char('_'));
    const QChar atSign(QLatin1Char('@'));
    if (!country.isEmpty() && !modifier.isEmpty())
        list.append(lang + sep + country + atSign + modifier);
    if (!modifier.isEmpty())
        list.append(lang + atSign + modifier);
    if (!country.isEmpty())
        list.append(lang + sep + country);
    list.append(lang);
}

LyCatalog &TranslationState::getCatalog(const QByteArray &domain, const QString &language)
{
    QMutexLocker locker(&lock);
    return getCatalogLocked(domain, language);
}

LyCatalog &TranslationState::getCatalogLocked(const QByteArray &domain, const QString &language)
{
    // The same list entry and domain bytes come back conversion after conversion:
    // comparing where they point settles most calls without comparing contents.
    const auto sameLanguage = [&] {
        return m_lastCatalogLanguage.size() == language.size()
            && (m_lastCatalogLanguage.constData() == language.constData() || m_lastCatalogLanguage == language);
    };
    const auto sameDomain = [&] {
        return m_lastCatalogDomain.size() == domain.size()
            && (m_lastCatalogDomain.constData() == domain.constData() || m_lastCatalogDomain == domain);
    };
    if (m_lastCatalog && sameLanguage() && sameDomain())
        return *m_lastCatalog;
    QHash<QString, LyCatalog *> &byLanguage = catalogs[domain];
    // A reference to the hash slot, so assigning the new catalog below also stores it. The script
    // module is queued on creation, not on later hits.
    LyCatalog *&catalog = byLanguage[language];
    if (!catalog) {
        catalog = new LyCatalog(domain, language);
        queueScriptModule(*this, domain, language);
    }
    m_lastCatalogDomain = domain;
    m_lastCatalogLanguage = language;
    m_lastCatalog = catalog;
    return *catalog;
}

// Keeps one renderer per language; the domain is passed on with each call, so all domains share
// it.
QString TranslationState::formatMarkup(const QByteArray &domain, const QString &language, const QString &context,
                                       const QString &text, Lyuit::VisualFormat format,
                                       const LyuitTemplate *source)
{
    LyuitRenderer *&renderer = markupFormatters[language];
    if (!renderer)
        renderer = new LyuitRenderer(language);
    return renderer->render(domain, context, text, format, source);
}
