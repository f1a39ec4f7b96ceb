/*
 * Splits the "@role:cue/format" marker that may open a message context and turns it into a visual
 * format. Rendering enters through markupFormat(), which falls back to resolveMarkerFormat() when
 * the caller has no format of its own; LyuitSetup::setFormatForMarker() fills the per-setup table
 * which that lookup reads. Both sides split the text with splitUiMarker() and map names to numbers
 * through the tables of LyuitSharedData, so they agree on spelling. Lookup warns about unknown
 * names and carries on, while registration warns and stores nothing.
 */
#include "lyuitmarkers_p.h"

#include "lyi18n_global_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"
#include "translationstate_p.h"

#include <QMutexLocker>

namespace
{
// What "\s" matches in a regular expression without Unicode properties.
inline bool isMarkerSpace(QChar c)
{
    const char16_t u = c.unicode();
    // The range covers U+0009 to U+000D; a no-break space inside a marker therefore stays part of
    // the name.
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}
}

UiMarker LyI18nPrivate::splitUiMarker(const QString &text)
{
    UiMarker marker;
    const QString lowered = text.trimmed().toLower();
    // Without a leading "@" all three names stay empty, which callers treat as no marker.
    if (!lowered.startsWith(QLatin1Char('@')))
        return marker;

    qsizetype end = 1;
    while (end < lowered.size() && !isMarkerSpace(lowered.at(end)))
        ++end;
    // For "@Label:ListBox/rich Some text" this leaves "label:listbox/rich", which the steps below
    // split into role "label", cue "listbox" and format "rich".
    QString rest = lowered.mid(1, end - 1);

    // The format is cut off before the colon is sought, so a colon after the slash belongs to the
    // format: "@a/b:c" has no cue.
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        marker.format = rest.mid(slash + 1);
        rest.truncate(slash);
    }
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        marker.cue = rest.mid(colon + 1);
        rest.truncate(colon);
    }
    marker.role = rest;
    return marker;
}

Lyuit::VisualFormat resolveMarkerFormat(const QString &context, const LyuitSetup &setup)
{
    return resolveMarkerFormat(context, LyuitSetupPrivate::get(setup));
}

Lyuit::VisualFormat resolveMarkerFormat(const QString &context, const LyuitSetupPrivate &setup)
{
    const LyuitSharedData &shared = LyuitSharedData::instance();
    const UiMarker marker = splitUiMarker(context);

    // Zero stands for a role that is absent or unknown; the cue is then neither looked up nor
    // reported.
    const int role = shared.markerRoles.value(marker.role);
    int cue = 0;
    if (role == 0) {
        if (!marker.role.isEmpty()) {
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Unknown role '@%1' in UI marker in context {%2}.")
                       .arg(marker.role, clipForLog(context));
        }
    } else {
        cue = shared.markerCues.value(marker.cue);
        if (cue != 0 && !shared.roleCues.value(role).contains(cue)) {
            // Back to 0, so that the lookup below uses the role's general format.
            cue = 0;
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Subcue ':%1' does not belong to role '@%2' in UI marker in context {%3}.")
                       .arg(marker.cue, marker.role, clipForLog(context));
        } else if (cue == 0 && !marker.cue.isEmpty()) {
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Unknown subcue ':%1' in UI marker in context {%2}.")
                       .arg(marker.cue, clipForLog(context));
        }
    }

    // A format named in the marker wins over the setup's table; an unrecognised one is reported
    // and the table decides.
    Lyuit::VisualFormat format = shared.markerFormats.value(marker.format, Lyuit::FormatUndefined);
    if (format == Lyuit::FormatUndefined) {
        const auto &formatsByMarker = setup.formatsByMarker;
        const auto byRole = formatsByMarker.constFind(role);
        if (byRole != formatsByMarker.constEnd()) {
            const auto byCue = byRole->constFind(cue);
            // An entry for the exact cue comes first, then the role's entry under cue 0.
            format = byCue != byRole->constEnd() ? *byCue : byRole->value(0, Lyuit::FormatUndefined);
        }
        if (!marker.format.isEmpty()) {
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Unknown format '/%1' in UI marker for message {%2}.")
                       .arg(marker.format, clipForLog(context));
        }
    }
    return format == Lyuit::FormatUndefined ? Lyuit::FormatPlain : format;
}

Lyuit::VisualFormat markupFormat(const QByteArray &domain, const QString &context, Lyuit::VisualFormat format)
{
    // A format given by the caller skips the marker altogether, along with its warnings.
    if (format != Lyuit::FormatUndefined)
        return format;
    // Inside the conversion's settings scope: the setup it pinned.
    return resolveMarkerFormat(context, LyuitSetupPrivate::forRendering(domain));
}

void LyuitSetup::setFormatForMarker(const QString &marker, Lyuit::VisualFormat format)
{
    const LyuitSharedData &shared = LyuitSharedData::instance();
    // Only role and cue are used here; a "/format" part in the marker is ignored in favour of the
    // argument.
    const UiMarker names = splitUiMarker(marker);

    const auto role = shared.markerRoles.constFind(names.role);
    if (role == shared.markerRoles.constEnd()) {
        if (names.role.isEmpty()) {
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Empty role in UI marker {%1}, visual format not set.").arg(marker);
        } else {
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Unknown role '@%1' in UI marker {%2}, visual format not set.")
                       .arg(names.role, marker);
        }
        return;
    }

    // Stays 0 when the marker has no cue, making the format the role's fallback for cues without
    // an entry of their own.
    int cue = 0;
    const auto knownCue = shared.markerCues.constFind(names.cue);
    if (knownCue != shared.markerCues.constEnd()) {
        if (!shared.roleCues.value(*role).contains(*knownCue)) {
            qCWarning(LYUIT_LOG).noquote()
                << QStringLiteral("Subcue ':%1' does not belong to role '@%2' in UI marker {%3}, visual format "
                                  "not set.")
                       .arg(names.cue, names.role, marker);
            return;
        }
        cue = *knownCue;
    } else if (!names.cue.isEmpty()) {
        qCWarning(LYUIT_LOG).noquote()
            << QStringLiteral("Unknown subcue ':%1' in UI marker {%2}, visual format not set.").arg(names.cue, marker);
        return;
    }

    d->setMarkerFormat(*role, cue, format);
}
