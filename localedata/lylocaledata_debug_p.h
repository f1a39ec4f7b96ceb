#ifndef LYLOCALEDATA_DEBUG_P_H
#define LYLOCALEDATA_DEBUG_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QLoggingCategory>

// Everything of the locale-data library: the ISO code cache, countries, subdivisions.
Q_DECLARE_LOGGING_CATEGORY(LYLOCALEDATA_LOG)

#endif
