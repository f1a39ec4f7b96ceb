#include "lypackagedassets_p.h"

#ifdef Q_OS_ANDROID

#include "lypackagedassets_assetmanager_p.h"

#include <QCoreApplication>
#include <QJniEnvironment>
#include <QJniObject>
#include <QtCore/qcoreapplication_platform.h>

#include <dlfcn.h>

// Inside an Android package: assets are read through the framework's asset manager
// (lypackagedassets_assetmanager.cpp, the same code on every system), and Qt's file
// classes already understand "assets:/" paths. What only Android has is the
// application's context, which hands out the manager.

namespace
{
struct AndroidPackage {
    // Referenced for as long as the native handle made from it is used.
    QJniObject assetManagerObject;
    AAssetManager *assetManager = nullptr;
    LyPackagedAssets::MemoryStreamOpener fmemopen = nullptr;

    AndroidPackage()
        // Missing from older C libraries, so looked up by name rather than linked.
        : fmemopen(reinterpret_cast<LyPackagedAssets::MemoryStreamOpener>(::dlsym(RTLD_DEFAULT, "fmemopen")))
    {
        const QJniObject context(jobject(QNativeInterface::QAndroidApplication::context()));
        if (!context.isValid())
            return;
        assetManagerObject = context.callObjectMethod("getAssets", "()Landroid/content/res/AssetManager;");
        if (!assetManagerObject.isValid())
            return;
        QJniEnvironment env;
        assetManager = LyPackagedAssets::AssetManager::fromJava(env.jniEnv(), assetManagerObject.object());
    }

    static AndroidPackage &instance()
    {
        static AndroidPackage package;
        return package;
    }
};
}

namespace LyI18nPrivate::LyPackagedAssets
{
bool hasPackage()
{
    return true;
}

QString filePath(const QString &location)
{
    return location.startsWith(QLatin1String(assetsPrefix)) ? location : QString();
}

MemoryStreamOpener memoryStreamOpener()
{
    return AndroidPackage::instance().fmemopen;
}

Asset::Asset(const QByteArray &assetPath)
{
    AAssetManager *manager = AndroidPackage::instance().assetManager;
    if (manager)
        m_handle = AssetManager::open(manager, assetPath);
}

Asset::~Asset()
{
    if (m_handle)
        AssetManager::close(m_handle);
}

qint64 Asset::length() const
{
    return m_handle ? AssetManager::length(m_handle) : -1;
}

const void *Asset::buffer() const
{
    return m_handle ? AssetManager::buffer(m_handle) : nullptr;
}
}

#endif
