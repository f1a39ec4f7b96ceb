// The part of the QML context object that needs Qt Qml. The core library loads it when a
// QML engine first calls the context object, so that programs without QML never load
// Qt Qml; it uses public Qt Qml API only.

#include "lyqmlbinding_p.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QQmlEngine>

extern "C" Q_DECL_EXPORT QObject *lyi18n_qml_depend(const QObject *contextObject, QObject *source, int propertyIndex)
{
    // The engine that wrapped the object for its bindings; a context object set with
    // QQmlContext::setContextObject() has no QML context of its own, so qmlEngine()
    // does not know it.
    auto *engine = qobject_cast<QQmlEngine *>(qjsEngine(contextObject));
    if (engine)
        engine->captureProperty(source, source->metaObject()->property(propertyIndex));
    return engine;
}

// The entry point's signature is the one the library calls.
static_assert(std::is_same_v<decltype(&lyi18n_qml_depend), LyQmlDependFunction>);
