#ifndef LYACCELERATORMARKER_P_H
#define LYACCELERATORMARKER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QString>

/*!
    \internal
    Removes ampersand accelerator markers, and parenthesised markers of East Asian
    labels, from \a label.
*/
QString removeAcceleratorMarker(const QString &label);

#endif
