#ifndef LYLOCALEDATA_GLOBAL_P_H
#define LYLOCALEDATA_GLOBAL_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

// What every internal header of the locale-data library shares, and nothing else: the
// export macro of its internals and its logging category. It names no class of the
// library, so any internal header may include it without pulling in others.

#include "lyi18nlocaledata_export.h"

#include <QLoggingCategory>

// Internals that the autotests drive directly, exported only from builds with tests
// (LYI18N_BUILD_AUTOTESTS); any other build keeps them hidden.
#ifdef LYI18N_BUILD_AUTOTESTS
#define LYI18NLOCALEDATA_AUTOTEST_EXPORT LYI18NLOCALEDATA_EXPORT
#else
#define LYI18NLOCALEDATA_AUTOTEST_EXPORT
#endif

// Everything of the locale-data library: the ISO code cache, countries, subdivisions
// and time zones: "oru.i18n.localeData".
Q_DECLARE_LOGGING_CATEGORY(LYLOCALEDATA_LOG)

#endif
