#ifndef LYI18N_DEBUG_P_H
#define LYI18N_DEBUG_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QLoggingCategory>

// Messages, catalogs and the Qt adaptors.
Q_DECLARE_LOGGING_CATEGORY(LYI18N_LOG)
// The markup processor, its patterns and UI markers.
Q_DECLARE_LOGGING_CATEGORY(LYUIT_LOG)

#endif
