#ifndef LYPACKAGEDCATALOG_P_H
#define LYPACKAGEDCATALOG_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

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
    Loads the catalog at \a location (beginning with "assets:/") into the gettext
    runtime for \a domain. Called under the catalog lock while binding.
*/
void loadPackagedCatalog(const QByteArray &domain, const QByteArray &location);

#endif
