#include "lypackagedassets_p.h"

#ifdef Q_OS_ANDROID

#include <QCoreApplication>
#include <QJniEnvironment>
#include <QJniObject>
#include <QtCore/qcoreapplication_platform.h>

#include <dlfcn.h>

#include <cstdint>

// Inside an Android package: assets are read through the framework's asset manager,
// and Qt's file classes already understand "assets:/" paths.

extern "C" {
// The few entry points of the NDK's asset manager (libandroid) that we use.
struct AAssetManager;
struct AAsset;
AAssetManager *AAssetManager_fromJava(JNIEnv *env, jobject assetManager);
AAsset *AAssetManager_open(AAssetManager *manager, const char *fileName, int mode);
std::int64_t AAsset_getLength64(AAsset *asset);
const void *AAsset_getBuffer(AAsset *asset);
void AAsset_close(AAsset *asset);

// The gettext runtime's loader of a catalog from an open stream: it reads a GNU MO
// catalog and makes it the domain's catalog, replacing one loaded before.
void loadMessageCatalogFile(const char *domain, FILE *stream);
}

namespace
{
// Opening mode 0: no access pattern declared.
constexpr int assetModeUnknown = 0;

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
        assetManager = AAssetManager_fromJava(env.jniEnv(), assetManagerObject.object());
    }

    static AndroidPackage &instance()
    {
        static AndroidPackage package;
        return package;
    }
};
}

namespace LyPackagedAssets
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
        m_handle = AAssetManager_open(manager, assetPath.constData(), assetModeUnknown);
}

Asset::~Asset()
{
    if (m_handle)
        AAsset_close(static_cast<AAsset *>(m_handle));
}

qint64 Asset::length() const
{
    return m_handle ? qint64(AAsset_getLength64(static_cast<AAsset *>(m_handle))) : -1;
}

const void *Asset::buffer() const
{
    return m_handle ? AAsset_getBuffer(static_cast<AAsset *>(m_handle)) : nullptr;
}

void loadMessageCatalog(const QByteArray &domain, FILE *stream)
{
    loadMessageCatalogFile(domain.constData(), stream);
}
}

#endif
