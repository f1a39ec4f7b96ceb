#ifndef LYNUMBERFORMAT_P_H
#define LYNUMBERFORMAT_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylocalizedstring_p.h"

/*!
    \internal
    The default QLocale's decimal form of \a value, the same text as
    QLocale().toString(value), without asking the locale for its digits, sign and
    separators at every call: the shape of the number for each digit count and sign is
    learnt from Qt once per thread and default locale, and reused until
    QLocale::setDefault or a QEvent::LocaleChange sent to the application changes it.
*/
LYI18N_AUTOTEST_EXPORT QString localizedDecimal(qlonglong value);
LYI18N_AUTOTEST_EXPORT QString localizedDecimal(qulonglong value);

#endif
