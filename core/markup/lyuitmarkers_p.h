#ifndef LYUITMARKERS_P_H
#define LYUITMARKERS_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lyuit.h"

#include <QString>

class LyuitSetup;
class LyuitSetupPrivate;

namespace LyI18nPrivate
{
/*!
    \internal
    The names of a UI marker "@role:cue/format" at the start of a context, lower case;
    each is empty when absent.
*/
struct UiMarker {
    QString role;
    QString cue;
    QString format;
};

LYI18N_TOOL_EXPORT UiMarker splitUiMarker(const QString &text);
}

using LyI18nPrivate::splitUiMarker;
using LyI18nPrivate::UiMarker;

/*!
    \internal
    The visual format for a message context in a domain's setup: the marker's explicit
    format, else the setup's format for its role and cue, else plain text. Never
    FormatUndefined.
*/
LYI18N_AUTOTEST_EXPORT Lyuit::VisualFormat resolveMarkerFormat(const QString &context, const LyuitSetup &setup);
Lyuit::VisualFormat resolveMarkerFormat(const QString &context, const LyuitSetupPrivate &setup);

#endif
