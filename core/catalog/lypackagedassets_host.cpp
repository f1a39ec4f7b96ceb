#include "lypackagedassets_p.h"

#ifndef Q_OS_ANDROID

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QTemporaryDir>

#ifdef LYI18N_HAVE_ASSET_MANAGER
#include "lypackagedassets_assetmanager_p.h"
#endif

#include <dlfcn.h>
#include <libintl.h>

#include <cstdlib>
#include <cstring>

// Systems without application packages: a directory of the application's (or a
// test's) choosing plays the package, so that everything built on packaged assets
// runs here just as it does inside an Android package.

namespace
{
using LyPackagedAssets::MemoryStreamOpener;

struct HostPackage {
    mutable QMutex mutex;
    QString assetRoot;
    AAssetManager *assetManager = nullptr;
    bool memoryStreams = true;
    MemoryStreamOpener fmemopen = nullptr;

    HostPackage()
        : assetRoot(qEnvironmentVariable("LYI18N_ASSET_ROOT"))
        , memoryStreams(qEnvironmentVariable("LYI18N_ASSET_MEMORY_STREAMS") != QLatin1String("0"))
        // Looked up by name, as on systems where the C library may lack it.
        , fmemopen(reinterpret_cast<MemoryStreamOpener>(::dlsym(RTLD_DEFAULT, "fmemopen")))
    {
    }

    static HostPackage &instance()
    {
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

// glibc has no loader for catalogs in memory: it reads catalogs only from files below
// a directory bound to the domain, chosen by the language in LANGUAGE. Loaded catalogs
// are therefore written to files of our own, named after their content, so that
// binding the same catalog again (every switch between languages binds) reuses the
// file glibc already has, and a catalog with other content gets a file glibc has not
// seen (it never reloads a file it has read).
struct LoadedCatalogs {
    QMutex mutex;
    QTemporaryDir directory{QDir::tempPath() + QStringLiteral("/lyi18n-catalogs-XXXXXX")};
};
Q_GLOBAL_STATIC(LoadedCatalogs, loadedCatalogs)

// A single path component: anything else could write outside our directory.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

// The language glibc will look the domain up in: the first entry of LANGUAGE, which
// the catalog being bound has set to its own language.
QByteArray languageBeingBound()
{
    const char *value = std::getenv("LANGUAGE");
    if (!value)
        return QByteArray();
    const char *end = std::strchr(value, ':');
    return end ? QByteArray(value, end - value) : QByteArray(value);
}
}

namespace LyPackagedAssets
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

void loadMessageCatalog(const QByteArray &domain, FILE *stream)
{
    QByteArray bytes;
    char chunk[16384];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof(chunk), stream)) > 0)
        bytes.append(chunk, qsizetype(count));
    if (std::ferror(stream))
        return;

    const QByteArray language = languageBeingBound();
    if (!isPlainName(language) || !isPlainName(domain))
        return;

    LoadedCatalogs *loaded = loadedCatalogs();
    if (!loaded)
        return; // process exit
    QMutexLocker locker(&loaded->mutex);
    if (!loaded->directory.isValid())
        return;
    const QString base = loaded->directory.path() + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString file = base + QLatin1Char('/') + QString::fromLocal8Bit(language) + QLatin1String("/LC_MESSAGES/")
        + QString::fromLocal8Bit(domain) + QLatin1String(".mo");
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(QFileInfo(file).path());
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return;
    }
    ::bindtextdomain(domain.constData(), QFile::encodeName(base).constData());
}
}

#endif
