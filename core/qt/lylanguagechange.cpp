// What a change of the process-wide languages tells the application: its widgets get
// QEvent::LanguageChange as when a Qt translator is installed, and its QML bindings
// that called the context object are evaluated again, with no Qt.uiLanguage in the QML
// and no call of the application's own.
//
// A QML binding that calls a C++ method depends on nothing the engine can see, and
// QQmlEngine::retranslate() reaches only bindings that called qsTr() themselves. So the
// context object's methods make the binding being evaluated depend on a property of an
// object of this file (QQmlEngine::captureProperty()), whose change signal notify()
// emits; the engines found that way also retranslate, for their qsTr() texts. Qt Qml is
// reached through the binding library (lyqmlbinding_p.h), loaded on first use.

#include "lylanguagechange_p.h"

#include "lyqmlbinding_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace
{
// The property every QML binding that called a context object depends on.
class LanguageNotice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(quint64 generation READ generation NOTIFY changed)
public:
    quint64 generation() const { return m_generation; }
    void advance()
    {
        ++m_generation;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    quint64 m_generation = 0;
};

// A standard mutex rather than a Qt one: the ThreadSanitizer stage sees it.
struct QmlBindings {
    std::mutex lock;
    QPointer<LanguageNotice> notice;
    // The engines whose bindings called a context object.
    std::vector<QPointer<QObject>> engines;
};

QmlBindings &qmlBindings()
{
    static QmlBindings bindings;
    return bindings;
}

QString coreLibraryDirectory()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID)
    Dl_info info;
    if (dladdr(reinterpret_cast<const void *>(&coreLibraryDirectory), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QString();
}

LyQmlDependFunction loadQmlBinding()
{
    // Beside the core library, in the build tree as in an installation; by name alone
    // where the platform keeps an application's libraries in one directory (Android).
    QStringList names;
    const QString directory = coreLibraryDirectory();
    if (!directory.isEmpty())
        names << directory + QLatin1String("/" LYI18N_QML_BINDING_LIBRARY);
    names << QStringLiteral(LYI18N_QML_BINDING_LIBRARY);
    // The QLibrary object may go away; the library stays loaded for the life of the process.
    QLibrary library;
    for (const QString &name : std::as_const(names)) {
        library.setFileName(name);
        if (library.load())
            break;
    }
    if (!library.isLoaded()) {
        qCWarning(LYI18N_LOG) << "Cannot load the QML binding library, QML bindings will not follow language changes:"
                              << library.errorString();
        return nullptr;
    }
    const auto depend = reinterpret_cast<LyQmlDependFunction>(library.resolve(LYI18N_QML_DEPEND_ENTRY_POINT));
    if (!depend)
        qCWarning(LYI18N_LOG) << "Cannot find function" << LYI18N_QML_DEPEND_ENTRY_POINT << "in the QML binding library.";
    return depend;
}

void deliver()
{
    QmlBindings &bindings = qmlBindings();
    QPointer<LanguageNotice> notice;
    std::vector<QPointer<QObject>> engines;
    {
        const std::lock_guard<std::mutex> locker(bindings.lock);
        notice = bindings.notice;
        engines = bindings.engines;
    }
    // Widgets and bindings convert messages while they receive the notice: no lock of
    // the library is held from here on.
    if (notice)
        notice->advance();
    for (const QPointer<QObject> &engine : engines) {
        if (engine)
            QMetaObject::invokeMethod(engine, "retranslate",
                                      engine->thread() == QThread::currentThread() ? Qt::DirectConnection
                                                                                   : Qt::QueuedConnection);
    }
    QCoreApplication *application = QCoreApplication::instance();
    if (application && !QCoreApplication::closingDown()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(application, &event);
    }
}
}

void LyLanguageChange::notify()
{
    // Widgets, windows and QML engines belong to the application's thread. Changes made
    // on other threads before it runs its events make one notice: a thread that switches
    // languages in a loop must not fill the application's event queue.
    static std::atomic<bool> queued{false};
    QCoreApplication *application = QCoreApplication::instance();
    if (application && application->thread() != QThread::currentThread()) {
        if (!queued.exchange(true))
            QMetaObject::invokeMethod(
                application,
                [] {
                    queued.store(false);
                    deliver();
                },
                Qt::QueuedConnection);
        return;
    }
    deliver();
}

void LyLanguageChange::dependOnLanguages(const QObject *contextObject)
{
    // QML evaluates the bindings of an object on the object's thread; a call from any
    // other thread comes from C++ and must not touch what the engine keeps of the object.
    if (contextObject->thread() != QThread::currentThread())
        return;
    static const LyQmlDependFunction depend = loadQmlBinding();
    static const int generation = LanguageNotice::staticMetaObject.indexOfProperty("generation");
    if (!depend)
        return;
    QmlBindings &bindings = qmlBindings();
    LanguageNotice *notice = nullptr;
    {
        const std::lock_guard<std::mutex> locker(bindings.lock);
        if (!bindings.notice) {
            bindings.notice = new LanguageNotice;
            // Deleted with the application object, while Qt Qml is still loaded; without
            // one on this thread it stays for the life of the process.
            QCoreApplication *application = QCoreApplication::instance();
            if (application && application->thread() == QThread::currentThread())
                bindings.notice->setParent(application);
        }
        notice = bindings.notice;
    }
    QObject *engine = depend(contextObject, notice, generation);
    if (!engine)
        return;
    const std::lock_guard<std::mutex> locker(bindings.lock);
    for (const QPointer<QObject> &known : bindings.engines) {
        if (known == engine)
            return;
    }
    bindings.engines.erase(std::remove_if(bindings.engines.begin(), bindings.engines.end(),
                                          [](const QPointer<QObject> &gone) { return gone.isNull(); }),
                           bindings.engines.end());
    bindings.engines.emplace_back(engine);
}

#include "lylanguagechange.moc"
