#ifndef LYPACKAGEDCATALOG_P_H
#define LYPACKAGEDCATALOG_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"

#include <QByteArray>
#include <QString>

/*!
    \internal
    Catalogs shipped inside the application package. \a relativePath is
    "<language>/LC_MESSAGES/<domain>.mo". Returns a file path, a location beginning
    with "assets:/", or an empty string when the package holds no such catalog.
    Called without the catalog lock.
*/
QString locatePackagedCatalog(const QString &relativePath);

/*!
    \internal
    Copies the packaged file at \a packagedLocation to the ordinary file
    \a copyLocation, whose directory must exist. The copy is written under a
    temporary name and renamed into place, never over a file already there; when
    another thread or process put the file in place first, that file is used and the
    copy succeeds. On failure returns false and sets \a errorString.
*/
LYI18N_AUTOTEST_EXPORT bool copyPackagedFile(const QString &packagedLocation, const QString &copyLocation,
                                             QString *errorString);

#endif
