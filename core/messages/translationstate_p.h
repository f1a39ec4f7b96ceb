#ifndef TRANSLATIONSTATE_P_H
#define TRANSLATIONSTATE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyannotatedmutex_p.h"
#include "lyi18n_global_p.h"
#include "lyuit.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <memory>

class LyCatalog;
class LyuitSetupPrivate;
struct LyuitTemplate;
class ScriptingEngine;

namespace LyI18nPrivate
{
class SettingsScope;
// What each thread keeps for its conversions (defined in the implementation).
struct ThreadData;

/*!
    \internal
    What a conversion reads of the process-wide settings, all in one immutable record:
    a setter publishes a changed copy, so a conversion that started before keeps the
    record it started with and sees no setting of another moment.
*/
struct TranslationSettings {
    QStringList languages;
    QByteArray applicationDomain;
    // The markup setups of the domains that have one (made by Lyuit::setupForDomain());
    // every other domain renders with the built-in setup.
    QHash<QByteArray, std::shared_ptr<const LyuitSetupPrivate>> setups;
};

/*!
    \internal
    The one process-wide record shared by every conversion: the settings, the catalogs
    opened so far, the fixed markers of the scripting syntax and the scripting
    bookkeeping.

    Conversions take no lock of it on their way: they read the settings record they
    pinned when they started (SettingsScope), find their catalogs in a small cache of
    their thread and render markup with their thread's own formatters. Locks are taken
    only to change the settings, to add a catalog opened for the first time, and around
    the scripting engine, which runs on one thread at a time.

    The generation counts every change that what conversions keep may depend on: the
    settings, the locale directories registered, the switch of the kept structures.
*/
class LYI18N_AUTOTEST_EXPORT TranslationState
{
public:
    TranslationState();
    ~TranslationState();
    Q_DISABLE_COPY(TranslationState)

    static TranslationState *instance();

    // Appends the list entries that one locale string (as found in LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG or the system locale) stands for.
    static void appendLocaleVariants(QStringList &list, const QString &value);

    // The catalog of the pair, opened on first use and kept for the life of the process.
    LyCatalog &getCatalog(const QByteArray &domain, const QString &language);
    // Whether a catalog of the domain has been opened, in any language.
    bool hasCatalogs(const QByteArray &domain);

    // Renders with the calling thread's formatter of \a language.
    QString formatMarkup(const QByteArray &domain, const QString &language, const QString &context,
                         const QString &text, Lyuit::VisualFormat format, const LyuitTemplate *source = nullptr);

    // The settings in effect now (not the ones a running conversion pinned).
    std::shared_ptr<const TranslationSettings> settings() const;
    // Publishes a copy of the settings changed by \a change (a callable taking a
    // TranslationSettings &), as one step; conversions that start afterwards see it.
    template<typename Change>
    void changeSettings(Change change)
    {
        QMutexLocker locker(&m_settingsLock);
        auto next = std::make_shared<TranslationSettings>(*m_settings);
        change(*next);
        m_settings = std::move(next);
        m_generation.fetch_add(1, std::memory_order_release);
    }
    // Held while a markup setup is changed in place before being published again.
    LyAnnotatedMutex &settingsLock() { return m_settingsLock; }
    // The settings in effect, for a caller that holds the settings lock.
    const std::shared_ptr<const TranslationSettings> &settingsLocked() const { return m_settings; }
    void publishSettingsLocked(std::shared_ptr<const TranslationSettings> settings);

    quint64 generation() const { return m_generation.load(std::memory_order_acquire); }
    // For changes that are not settings but change what resolving a text may give.
    void advanceGeneration() { m_generation.fetch_add(1, std::memory_order_release); }

    const QByteArray ownDomain;
    const QString sourceLanguage;
    QStringList localeLanguages;
    const QString scriptFence;
    const QString interpolationStart;
    const QString interpolationEnd;
    const QChar placeholderChar;
    const QChar scriptArgumentChar;
    const QString scriptDirectory;

    // The scripting bookkeeping and the engine, which must never run on two threads at
    // once: all under scriptingLock. The engine pointer is also read without it, to
    // tell whether there is one.
    LyAnnotatedRecursiveMutex scriptingLock;
    QHash<QString, QList<QByteArray>> scriptModules;
    QList<QStringList> scriptModulesToLoad;
    std::atomic<bool> scriptingLoadAttempted{false};
    std::atomic<ScriptingEngine *> scriptingEngine{nullptr};

private:
    friend class SettingsScope;
    LyCatalog &cachedCatalog(ThreadData &data, const QByteArray &domain, const QString &language);
    LyCatalog *findCatalog(const QByteArray &domain, const QString &language);

    mutable LyAnnotatedMutex m_settingsLock;
    std::shared_ptr<const TranslationSettings> m_settings;
    std::atomic<quint64> m_generation{1};

    LyAnnotatedMutex m_catalogsLock;
    QHash<QByteArray, QHash<QString, LyCatalog *>> m_catalogs;
};

/*!
    \internal
    Pins the settings for a conversion on this thread. The outermost scope of a thread
    takes the settings in effect when it starts; scopes inside it (message arguments,
    patterns, scripts' calls back into conversions) see the same record, so one
    conversion sees one state even if a setter runs on another thread meanwhile.
*/
class LYI18N_AUTOTEST_EXPORT SettingsScope
{
public:
    SettingsScope();
    ~SettingsScope();
    Q_DISABLE_COPY(SettingsScope)

    const TranslationSettings &settings() const { return *m_settings; }
    // TranslationState::getCatalog() through this thread's cache, which the scope holds.
    LyCatalog &catalog(const QByteArray &domain, const QString &language) const;
    // TranslationState::instance(), without asking again.
    TranslationState &state() const;
    // The settings and generation pinned by the innermost scope active on this thread;
    // only valid inside one.
    static const TranslationSettings &pinnedSettings();
    static quint64 pinnedGeneration();
    // The generation the settings were pinned at: what is kept for them holds while it
    // is unchanged.
    quint64 generation() const { return m_generation; }

private:
    ThreadData *m_thread;
    const TranslationSettings *m_settings;
    quint64 m_generation;
};

}

#endif
