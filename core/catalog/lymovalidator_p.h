#ifndef LYMOVALIDATOR_P_H
#define LYMOVALIDATOR_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QByteArrayView>
#include <QString>

// The validator needs nothing but Qt Core, so that a fuzzing harness can build it on its
// own; inside the library it is exported for the command-line tool.
#if __has_include("lyi18n_export.h")
#include "lyi18n_export.h"
#define LYI18N_MOVALIDATOR_EXPORT LYI18N_EXPORT
#else
#define LYI18N_MOVALIDATOR_EXPORT
#endif

namespace LyI18nPrivate
{
/*
    Checks the bytes of a GNU MO catalog once, before the catalog reader uses them: the
    reader then trusts every offset, count and string of the file, so that a look-up
    checks nothing and a damaged catalog is refused as a whole rather than read wrongly.

    Returns a null string for a sound catalog, otherwise a short English description of
    the first fault found ("hash table out of range"). Reads nothing outside \a data and
    takes time linear in its size.
*/
LYI18N_MOVALIDATOR_EXPORT QString lyValidateMoCatalog(QByteArrayView data);

/*
    Memory-maps the file at \a path and validates it with lyValidateMoCatalog(). A file
    that cannot be opened or mapped is reported as such ("cannot be read: ...").
*/
LYI18N_MOVALIDATOR_EXPORT QString lyValidateMoCatalogFile(const QString &path);
}

using LyI18nPrivate::lyValidateMoCatalog;
using LyI18nPrivate::lyValidateMoCatalogFile;

#endif
