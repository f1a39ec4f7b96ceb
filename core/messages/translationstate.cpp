#include "translationstate_p.h"

#include "lycatalog.h"
#include "lyscripting_p.h"
#include "lyuitrenderer_p.h"

#include <QLocale>

#include <array>
#include <cstring>

namespace LyI18nPrivate
{
// What each thread keeps for its conversions, so that they share nothing that another
// thread writes: the settings record it pinned last, the catalogs it used last and its
// own markup formatters.
struct ThreadData {
    // The process's state, looked up once per thread.
    TranslationState *const state = TranslationState::instance();
    int depth = 0;
    quint64 generation = 0;
    std::shared_ptr<const TranslationSettings> settings;

    struct CachedCatalog {
        // Tests make states of their own beside the process's one.
        const TranslationState *owner = nullptr;
        QByteArray domain;
        QString language;
        LyCatalog *catalog = nullptr;
    };
    // Conversions walk the same few (domain, language) pairs over and over.
    std::array<CachedCatalog, 8> catalogs;
    unsigned nextCatalog = 0;
    unsigned lastCatalog = 0;

    QHash<QString, LyuitRenderer *> renderers;

    ~ThreadData() { qDeleteAll(renderers); }
};

namespace
{
// Reached on every conversion.
LYI18N_PER_THREAD(ThreadData, threadData)
}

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
    const QByteArray language = qgetenv("LANGUAGE");
    if (!language.isNull()) {
        const QStringList parts = QString::fromLocal8Bit(language).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &part : parts)
            appendLocaleVariants(localeLanguages, part);
    }
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isNull())
            appendLocaleVariants(localeLanguages, QString::fromLocal8Bit(value));
    }
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    for (QString uiLanguage : uiLanguages)
        appendLocaleVariants(localeLanguages, uiLanguage.replace(QLatin1Char('-'), QLatin1Char('_')));

    auto settings = std::make_shared<TranslationSettings>();
    settings->languages = localeLanguages;
    m_settings = std::move(settings);
}

TranslationState::~TranslationState()
{
    for (const auto &byLanguage : std::as_const(m_catalogs))
        qDeleteAll(byLanguage);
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

std::shared_ptr<const TranslationSettings> TranslationState::settings() const
{
    QMutexLocker locker(&m_settingsLock);
    return m_settings;
}

void TranslationState::publishSettingsLocked(std::shared_ptr<const TranslationSettings> settings)
{
    m_settings = std::move(settings);
    m_generation.fetch_add(1, std::memory_order_release);
}

LyCatalog &TranslationState::getCatalog(const QByteArray &domain, const QString &language)
{
    return cachedCatalog(threadData(), domain, language);
}

LyCatalog &TranslationState::cachedCatalog(ThreadData &data, const QByteArray &domain, const QString &language)
{
    // The pair asked for last first: a conversion that finds its message in the first
    // language asks for nothing else.
    // The same domain bytes and language strings come back conversion after conversion
    // (the message's record, the settings' list): where they point settles most
    // comparisons before the contents are compared.
    const auto matches = [&](const ThreadData::CachedCatalog &cached) {
        if (!cached.catalog || cached.owner != this || cached.language.size() != language.size()
            || cached.domain.size() != domain.size())
            return false;
        return (cached.language.constData() == language.constData() || cached.language == language)
            && (cached.domain.constData() == domain.constData()
                || std::memcmp(cached.domain.constData(), domain.constData(), size_t(domain.size())) == 0);
    };
    if (matches(data.catalogs[data.lastCatalog]))
        return *data.catalogs[data.lastCatalog].catalog;
    for (unsigned i = 0; i < data.catalogs.size(); ++i) {
        if (matches(data.catalogs[i])) {
            data.lastCatalog = i;
            return *data.catalogs[i].catalog;
        }
    }
    LyCatalog *catalog = findCatalog(domain, language);
    const unsigned slot = data.nextCatalog++ % data.catalogs.size();
    data.catalogs[slot] = ThreadData::CachedCatalog{this, domain, language, catalog};
    data.lastCatalog = slot;
    return *catalog;
}

bool TranslationState::hasCatalogs(const QByteArray &domain)
{
    QMutexLocker locker(&m_catalogsLock);
    return !m_catalogs.value(domain).isEmpty();
}

LyCatalog *TranslationState::findCatalog(const QByteArray &domain, const QString &language)
{
    {
        QMutexLocker locker(&m_catalogsLock);
        if (LyCatalog *known = m_catalogs.value(domain).value(language))
            return known;
    }
    // Opened without the lock: finding and checking the file may take a while, and
    // nothing done under a lock of ours may call into Qt's translators (the file
    // classes' error texts do), which other threads hold while they ask us.
    auto *opened = new LyCatalog(domain, language);
    {
        QMutexLocker locker(&m_catalogsLock);
        LyCatalog *&catalog = m_catalogs[domain][language];
        if (catalog) {
            locker.unlock();
            delete opened;
            return catalog;
        }
        catalog = opened;
    }
    queueScriptModule(*this, domain, language);
    return opened;
}

QString TranslationState::formatMarkup(const QByteArray &domain, const QString &language, const QString &context,
                                       const QString &text, Lyuit::VisualFormat format,
                                       const LyuitTemplate *source)
{
    LyuitRenderer *&renderer = threadData().renderers[language];
    if (!renderer)
        renderer = new LyuitRenderer(language);
    return renderer->render(domain, context, text, format, source);
}

SettingsScope::SettingsScope()
    : m_thread(&threadData())
{
    ThreadData &data = *m_thread;
    if (data.depth++ == 0) {
        const TranslationState &state = *data.state;
        const quint64 generation = state.generation();
        if (data.generation != generation || !data.settings) {
            data.settings = state.settings();
            data.generation = generation;
        }
    }
    m_settings = data.settings.get();
    m_generation = data.generation;
}

SettingsScope::~SettingsScope()
{
    --m_thread->depth;
}

LyCatalog &SettingsScope::catalog(const QByteArray &domain, const QString &language) const
{
    return m_thread->state->cachedCatalog(*m_thread, domain, language);
}

TranslationState &SettingsScope::state() const
{
    return *m_thread->state;
}

void advanceTranslationGeneration()
{
    TranslationState::instance()->advanceGeneration();
}

const TranslationSettings &SettingsScope::pinnedSettings()
{
    return *threadData().settings;
}

quint64 SettingsScope::pinnedGeneration()
{
    return threadData().generation;
}

}
