/*
 * Keeps the markup configuration of each domain and builds it on demand. The first lookup of a
 * domain creates its setup in the shared registry, adds the built-in tags and fills in the marker
 * formats; the setters then extend or replace single tag definitions. The setters and the public
 * lookup take the translation lock, while the private lookup relies on its caller holding it.
 */
#include "lyuitsetup_p.h"

#include "lyuitrenderer_p.h"
#include "lyuitshareddata_p.h"
#include "translationstate_p.h"

#include <QMutexLocker>

LyuitSetup::LyuitSetup(const QByteArray &domain)
    : d(new LyuitSetupPrivate)
{
    d->domain = domain;
}

LyuitSetup::~LyuitSetup()
{
    delete d;
}

void LyuitSetup::setTagPattern(const QString &tag, const QStringList &attributeNames, Lyuit::VisualFormat format,
                               const LyLocalizedString &pattern, TagFormatFunction formatter, int newlinesBefore)
{
    // Renderings read the tag definitions under this lock for their whole length.
    QMutexLocker locker(&TranslationState::instance()->lock);
    invalidateLyuitState();
    auto def = d->tagDefs.find(tag);
    if (def == d->tagDefs.end()) {
        def = d->tagDefs.insert(tag, LyuitTagDef());
        def->name = tag;
    }

    QStringList names = attributeNames;
    // Empty names go before key and order are built, so they use up no placeholder: {"", "b"}
    // gives key "[b]" with b as %2.
    names.removeAll(QString());
    for (const QString &name : std::as_const(names))
        def->acceptedAttributes.insert(name);

    // The key sorts the names, so {"b", "a"} and {"a", "b"} share "[a b]", and the later call for
    // a format replaces order, pattern and formatter together.
    const QString key = attributeKey(names);
    def->argumentOrders[key][format] = names;
    // Stored ready for rendering (relaxed substitution, markup ignored), which every
    // rendering would otherwise do to a fresh copy.
    def->patternsByKey[key][format] = pattern.relaxSubs().ignoreMarkup();
    def->formattersByKey[key][format] = formatter;
    def->newlinesBefore = newlinesBefore;
}

void LyuitSetup::setTagClass(const QString &tag, Lyuit::TagClass tagClass)
{
    QMutexLocker locker(&TranslationState::instance()->lock);
    invalidateLyuitState();
    auto def = d->tagDefs.find(tag);
    if (def == d->tagDefs.end()) {
        def = d->tagDefs.insert(tag, LyuitTagDef());
        def->name = tag;
    }
    def->tagClass = tagClass;
}

LyuitSetup &Lyuit::setupForDomain(const QByteArray &domain)
{
    // The registry is a plain hash that renderings look their domain up in.
    QMutexLocker locker(&TranslationState::instance()->lock);
    return LyuitSetupPrivate::forDomain(domain);
}

LyuitSetup &LyuitSetupPrivate::forDomain(const QByteArray &domain)
{
    LyuitSharedData &shared = LyuitSharedData::instance();
    // A new domain gets a null entry here, which the reference lets the code below fill in place.
    LyuitSetup *&setup = shared.setupsByDomain[domain];
    if (!setup) {
        invalidateLyuitState();
        setup = LyuitSetupPrivate::create(domain);
        registerBuiltinMarkup(*setup);

        // Formats for UI markers; cue 0 is the role's default.
        auto &formats = LyuitSetupPrivate::get(*setup).formatsByMarker;
        for (const char *role : {"action", "title", "label", "option", "item"})
            formats[shared.markerRoles.value(QLatin1String(role))][0] = Lyuit::FormatPlain;
        auto &info = formats[shared.markerRoles.value(QStringLiteral("info"))];
        info[0] = Lyuit::FormatRich;
        for (const char *cue : {"status", "progress", "credit"})
            info[shared.markerCues.value(QLatin1String(cue))] = Lyuit::FormatPlain;
        // An unknown name would look up as 0 and overwrite the role's default; info is role 6 and
        // shell cue 30, so this sets formats[6][30].
        info[shared.markerCues.value(QStringLiteral("shell"))] = Lyuit::FormatTerm;
    }
    return *setup;
}
