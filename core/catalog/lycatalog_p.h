#ifndef LYCATALOG_P_H
#define LYCATALOG_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lycatalog.h"
#include "lyi18n_global_p.h"

#include <QByteArrayView>
#include <QString>

namespace LyI18nPrivate
{

// A translation as a conversion takes it from a catalog: the text, and what it may
// hold (the flags of Answer), so that the conversion need not look for a script fence
// or a placeholder in a text that has none.
struct CatalogTranslation {
    QString text;
    quint32 flags = 0;
};

/*
    The look-up behind LyCatalog::translate(): the translation of \a msgid, in the
    context \a context unless that is null, and with the plural form for \a n unless
    \a plural is null. False when the catalog has none (the outputs are then left alone).
    The texts are cut at their first zero byte, as LyCatalog takes them.
*/
bool catalogLookUp(const LyCatalog &catalog, QByteArrayView context, QByteArrayView msgid, QByteArrayView plural,
                   quint64 n, CatalogTranslation &translation);

}

#endif
