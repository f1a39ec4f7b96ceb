#include "lyuitsetup_p.h"

#include "lyuitrenderer_p.h"
#include "lyuitshareddata_p.h"
#include "translationstate_p.h"

#include <QMutexLocker>

using LyI18nPrivate::TranslationSettings;
using LyI18nPrivate::TranslationState;

/*
    A setup handed out by Lyuit::setupForDomain() is the master copy of its domain's
    configuration: it is changed under the state's settings lock, and every change
    publishes an immutable copy in the translation settings, which renderings read.
    A rendering therefore sees the setup wholly before or wholly after a change, and a
    change never waits for a rendering.
*/

LyuitSetup::LyuitSetup(const QByteArray &domain)
    : d(new LyuitSetupPrivate)
{
    d->domain = domain;
}

LyuitSetup::~LyuitSetup()
{
    delete d;
}

void LyuitSetupPrivate::publishLocked() const
{
    TranslationState &state = *TranslationState::instance();
    auto settings = std::make_shared<TranslationSettings>(*state.settingsLocked());
    settings->setups.insert(domain, std::make_shared<const LyuitSetupPrivate>(*this));
    state.publishSettingsLocked(std::move(settings));
}

template<typename Change>
void LyuitSetupPrivate::change(Change change)
{
    // The built-in setup is being made: it is no one's yet, and nobody reads it.
    if (!registered) {
        change();
        return;
    }
    QMutexLocker locker(&TranslationState::instance()->settingsLock());
    change();
    publishLocked();
}

void LyuitSetup::setTagPattern(const QString &tag, const QStringList &attributeNames, Lyuit::VisualFormat format,
                               const LyLocalizedString &pattern, TagFormatFunction formatter, int newlinesBefore)
{
    // Stored ready for rendering (relaxed substitution, markup ignored), which every
    // rendering would otherwise do to a fresh copy.
    const LyLocalizedString ready = pattern.relaxSubs().ignoreMarkup();
    d->change([&] {
        auto def = d->tagDefs.find(tag);
        if (def == d->tagDefs.end()) {
            def = d->tagDefs.insert(tag, LyuitTagDef());
            def->name = tag;
        }

        QStringList names = attributeNames;
        names.removeAll(QString());
        for (const QString &name : std::as_const(names))
            def->acceptedAttributes.insert(name);

        const QString key = attributeKey(names);
        def->argumentOrders[key][format] = names;
        def->patternsByKey[key][format] = ready;
        def->formattersByKey[key][format] = formatter;
        def->newlinesBefore = newlinesBefore;
    });
}

void LyuitSetup::setTagClass(const QString &tag, Lyuit::TagClass tagClass)
{
    d->change([&] {
        auto def = d->tagDefs.find(tag);
        if (def == d->tagDefs.end()) {
            def = d->tagDefs.insert(tag, LyuitTagDef());
            def->name = tag;
        }
        def->tagClass = tagClass;
    });
}

void LyuitSetupPrivate::setMarkerFormat(int role, int cue, Lyuit::VisualFormat format)
{
    change([&] { formatsByMarker[role][cue] = format; });
}

LyuitSetup &Lyuit::setupForDomain(const QByteArray &domain)
{
    return LyuitSetupPrivate::forDomain(domain);
}

const LyuitSetupPrivate &LyuitSetupPrivate::builtin()
{
    // The built-in tags and the formats for UI markers, made once; every domain without
    // a setup of its own renders with it, and a new setup starts as a copy of it.
    // Kept for the life of the process, like the setups of the registry.
    static const LyuitSetup *const setup = [] {
        LyuitSetup *setup = LyuitSetupPrivate::create(QByteArray());
        registerBuiltinMarkup(*setup);
        LyuitSetupPrivate &d = LyuitSetupPrivate::get(*setup);
        const LyuitSharedData &shared = LyuitSharedData::instance();
        // Cue 0 is the role's default.
        for (const char *role : {"action", "title", "label", "option", "item"})
            d.formatsByMarker[shared.markerRoles.value(QLatin1String(role))][0] = Lyuit::FormatPlain;
        auto &info = d.formatsByMarker[shared.markerRoles.value(QStringLiteral("info"))];
        info[0] = Lyuit::FormatRich;
        for (const char *cue : {"status", "progress", "credit"})
            info[shared.markerCues.value(QLatin1String(cue))] = Lyuit::FormatPlain;
        info[shared.markerCues.value(QStringLiteral("shell"))] = Lyuit::FormatTerm;
        return setup;
    }();
    return LyuitSetupPrivate::get(*setup);
}

LyuitSetup &LyuitSetupPrivate::forDomain(const QByteArray &domain)
{
    // Made before the lock is taken: making it changes a setup of its own.
    const LyuitSetupPrivate &builtinData = builtin();
    LyuitSharedData &shared = LyuitSharedData::instance();
    QMutexLocker locker(&TranslationState::instance()->settingsLock());
    LyuitSetup *&setup = shared.setupsByDomain[domain];
    if (!setup) {
        setup = LyuitSetupPrivate::create(domain);
        LyuitSetupPrivate &d = LyuitSetupPrivate::get(*setup);
        d.tagDefs = builtinData.tagDefs;
        d.formatsByMarker = builtinData.formatsByMarker;
        d.registered = true;
        d.publishLocked();
    }
    return *setup;
}

const LyuitSetupPrivate &LyuitSetupPrivate::forRendering(const QByteArray &domain)
{
    const auto &setups = LyI18nPrivate::SettingsScope::pinnedSettings().setups;
    const auto found = setups.constFind(domain);
    return found != setups.constEnd() ? **found : builtin();
}
