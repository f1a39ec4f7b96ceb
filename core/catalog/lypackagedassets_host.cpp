/*
 * Answers package queries from one process-wide state that holds either a directory or an asset
 * manager. The environment fills that state at first use, and each setter that takes effect
 * replaces the source and clears the other kind. Path look-ups use the directory alone, while an
 * Asset asks for the manager first and falls back to reading the file into memory. An Asset
 * remembers which source it came from, so a later switch does not change how it is measured, read
 * or released.
 */
#include "lypackagedassets_p.h"

#ifndef Q_OS_ANDROID

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#ifdef LYI18N_HAVE_ASSET_MANAGER
#include "lypackagedassets_assetmanager_p.h"
#endif

#include <dlfcn.h>

#include <cstdlib>

// Systems without application packages: a directory of the application's (or a
// test's) choosing plays the package, so that everything built on packaged assets
// runs here just as it does inside an Android package.

namespace
{
using LyPackagedAssets::MemoryStreamOpener;

struct HostPackage {
    // Guards the root, the manager and the stream switch, which the setters change; fmemopen is
    // fixed at construction. Mutable so that the const readers can lock it.
    mutable QMutex mutex;
    QString assetRoot;
    AAssetManager *assetManager = nullptr;
    bool memoryStreams = true;
    MemoryStreamOpener fmemopen = nullptr;

    // Only the exact value "0" turns memory streams off; an unset variable leaves them on.
    HostPackage()
        : assetRoot(qEnvironmentVariable("LYI18N_ASSET_ROOT"))
        , memoryStreams(qEnvironmentVariable("LYI18N_ASSET_MEMORY_STREAMS") != QLatin1String("0"))
        // Looked up by name, as on systems where the C library may lack it.
        , fmemopen(reinterpret_cast<MemoryStreamOpener>(::dlsym(RTLD_DEFAULT, "fmemopen")))
    {
    }

    static HostPackage &instance()
    {
        // Built once, even when threads race here. A setter that comes first also triggers this,
        // so its values overwrite those of the environment.
        static HostPackage package;
        return package;
    }

    QString root() const
    {
        QMutexLocker locker(&mutex);
        return assetRoot;
    }

    AAssetManager *manager() const
    {
        QMutexLocker locker(&mutex);
        return assetManager;
    }
};

}

namespace LyI18nPrivate::LyPackagedAssets
{
bool hasPackage()
{
    const HostPackage &package = HostPackage::instance();
    return package.manager() || !package.root().isEmpty();
}

QString filePath(const QString &location)
{
    if (!location.startsWith(QLatin1String(assetsPrefix)))
        return QString();
    const QString root = HostPackage::instance().root();
    if (root.isEmpty())
        return QString();
    // With root "/tmp/pkg", "assets:/share/a.mo" loses its 8-character prefix and becomes
    // "/tmp/pkg/share/a.mo".
    return root + QLatin1Char('/') + location.mid(assetsPrefixLength);
}

MemoryStreamOpener memoryStreamOpener()
{
    const HostPackage &package = HostPackage::instance();
    QMutexLocker locker(&package.mutex);
    return package.memoryStreams ? package.fmemopen : nullptr;
}

void setHostPackage(const QString &assetRoot, MemoryStreams memoryStreams)
{
    HostPackage &package = HostPackage::instance();
    QMutexLocker locker(&package.mutex);
    package.assetRoot = assetRoot;
    package.assetManager = nullptr;
    package.memoryStreams = memoryStreams == MemoryStreams::Available;
}

void setHostAssetManager(AAssetManager *manager, MemoryStreams memoryStreams)
{
#ifdef LYI18N_HAVE_ASSET_MANAGER
    // A manager without its functions leaves the previous package in place; null passes and clears
    // it.
    if (manager && !AssetManager::isProvided())
        return;
    HostPackage &package = HostPackage::instance();
    QMutexLocker locker(&package.mutex);
    package.assetRoot.clear();
    package.assetManager = manager;
    package.memoryStreams = memoryStreams == MemoryStreams::Available;
#else
    Q_UNUSED(manager);
    Q_UNUSED(memoryStreams);
#endif
}

Asset::Asset(const QByteArray &assetPath)
{
#ifdef LYI18N_HAVE_ASSET_MANAGER
    if (AAssetManager *manager = HostPackage::instance().manager()) {
        m_handle = AssetManager::open(manager, assetPath);
        // Set even when the open failed, so the destructor never takes the handle for a
        // QByteArray.
        m_fromAssetManager = true;
        return;
    }
#endif
    const QString path = filePath(QLatin1String(assetsPrefix) + QString::fromLocal8Bit(assetPath));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    auto *content = new QByteArray(file.readAll());
    if (file.error() != QFileDevice::NoError) {
        delete content;
        return;
    }
    // An empty file still gets a handle and has length 0, whereas a failed read leaves null and
    // length -1.
    m_handle = content;
}

Asset::~Asset()
{
#ifdef LYI18N_HAVE_ASSET_MANAGER
    if (m_fromAssetManager) {
        if (m_handle)
            AssetManager::close(m_handle);
        return;
    }
#endif
    delete static_cast<QByteArray *>(m_handle);
}

qint64 Asset::length() const
{
    if (!m_handle)
        return -1;
#ifdef LYI18N_HAVE_ASSET_MANAGER
    if (m_fromAssetManager)
        return AssetManager::length(m_handle);
#endif
    return static_cast<const QByteArray *>(m_handle)->size();
}

const void *Asset::buffer() const
{
    if (!m_handle)
        return nullptr;
#ifdef LYI18N_HAVE_ASSET_MANAGER
    if (m_fromAssetManager)
        return AssetManager::buffer(m_handle);
#endif
    return static_cast<const QByteArray *>(m_handle)->constData();
}
}

#endif
