#ifndef LYCATALOGREGISTRY_P_H
#define LYCATALOGREGISTRY_P_H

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
    The locale directory registered for the domain with addDomainLocaleDir(), or an empty
    string. Script modules are looked up beside it.
*/
QString registeredLocaleDir(const QByteArray &domain);

/*!
    \internal
    The directory of the core library's own file, or an empty string where it cannot be
    told (Android, static builds without a file).
*/
QString installedLibraryDirectory();

/*!
    \internal
    The locale directory of the installation the core library belongs to
    (<prefix>/share/locale beside <prefix>/lib), or an empty string when there is none.
    An installation under a prefix of its own finds the library's catalogs, and those of
    applications installed with it, there without XDG_DATA_DIRS.
*/
QString installedLocaleDirectory();

#endif
