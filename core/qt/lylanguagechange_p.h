#ifndef LYLANGUAGECHANGE_P_H
#define LYLANGUAGECHANGE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"

class QObject;

namespace LyLanguageChange
{
/*!
    \internal
    Tells the application that the process-wide languages changed, as installing a Qt
    translator does: the application object receives QEvent::LanguageChange (which
    QApplication hands on to every widget), the QML bindings that called the context
    object are evaluated again, and the QML engines that called it retranslate their
    qsTr() bindings. On a thread other than the application's, the notice is queued to
    the application's thread; changes made before it arrives make one notice. Called at the end of LyLocalizedString::setLanguages() and
    clearLanguages(), after the new languages are in effect; it must never be called
    while a lock of the library is held, since widgets and bindings convert messages
    while they receive it.
*/
void notify();

/*!
    \internal
    Makes the QML binding being evaluated, if any, depend on the languages, so that
    notify() evaluates it again; \a contextObject is the LyLocalizedContext it called.
*/
void dependOnLanguages(const QObject *contextObject);
}

#endif
