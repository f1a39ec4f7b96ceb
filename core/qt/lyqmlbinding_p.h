#ifndef LYQMLBINDING_P_H
#define LYQMLBINDING_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//
// It is the binary interface between the library and its QML binding library
// (lyi18nqmlbinding, beside the core library), which is built from this tree and
// includes this header. It depends on Qt Core only: the core library never links Qt Qml,
// and loads the binding library only once a QML engine calls the context object, when
// Qt Qml is loaded already.
//

class QObject;

// Makes the QML binding that the engine of contextObject is evaluating depend on the
// property propertyIndex of source, as if the binding had read it; returns that engine,
// or null when contextObject belongs to no QML engine. Outside a binding it only returns
// the engine.
using LyQmlDependFunction = QObject *(*)(const QObject *contextObject, QObject *source, int propertyIndex);

#define LYI18N_QML_DEPEND_ENTRY_POINT "lyi18n_qml_depend"
// The binding library's base name; QLibrary adds the platform's prefix and suffix.
#define LYI18N_QML_BINDING_LIBRARY "lyi18nqmlbinding"

#endif
