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

#endif
