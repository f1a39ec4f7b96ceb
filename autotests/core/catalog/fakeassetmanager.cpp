/*
 * Serves files below a root directory through the platform's asset functions. Opening reads the
 * whole file into an anonymous mapping of its own, so an open asset depends neither on the file
 * nor on the manager; closing unmaps it. An atomic counter follows opens and closes, and a mutex
 * guards the list of requested modes, both shared by all managers.
 */
#include "fakeassetmanager.h"

#include <android/asset_manager.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

struct AAssetManager {
    QString root;
};

struct AAsset {
    void *mapping = nullptr;
    size_t mappingSize = 0;
    off64_t length = 0;
    const void *buffer = nullptr;
};

namespace
{
std::atomic<int> openCount{0};
QMutex modesMutex;
QList<int> modes;
}

namespace FakeAssetManager
{
AAssetManager *create(const QString &root)
{
    return new AAssetManager{root};
}

void destroy(AAssetManager *manager)
{
    delete manager;
}

int openAssets()
{
    return openCount.load();
}

QList<int> takeModes()
{
    QMutexLocker locker(&modesMutex);
    return std::exchange(modes, QList<int>());
}
}

extern "C" {
AAsset *AAssetManager_open(AAssetManager *mgr, const char *filename, int mode)
{
    {
        // Recorded before the file is looked at, so a failed open leaves its mode in the list too.
        QMutexLocker locker(&modesMutex);
        modes.append(mode);
    }
    // Directories are no assets.
    const QString path = mgr->root + QLatin1Char('/') + QFile::decodeName(filename);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return nullptr;

    auto *asset = new AAsset;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // Content plus one byte, rounded up to whole pages. With 4096-byte pages, 4095 bytes of
    // content take one page and 4096 take two; an empty file still gets one, as mmap() refuses a
    // length of zero.
    asset->mappingSize = (size_t(content.size()) + 1 + page - 1) / page * page;
    asset->mapping = ::mmap(nullptr, asset->mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (asset->mapping == MAP_FAILED) {
        delete asset;
        return nullptr;
    }
    // A mapping starts on a page boundary, so one byte further is an odd address. The copy has to
    // happen before the pages become read-only.
    char *start = static_cast<char *>(asset->mapping) + 1;
    std::memcpy(start, content.constData(), size_t(content.size()));
    ::mprotect(asset->mapping, asset->mappingSize, PROT_READ);
    asset->buffer = start;
    asset->length = content.size();
    ++openCount;
    return asset;
}

off64_t AAsset_getLength64(AAsset *asset)
{
    return asset->length;
}

const void *AAsset_getBuffer(AAsset *asset)
{
    return asset->buffer;
}

void AAsset_close(AAsset *asset)
{
    ::munmap(asset->mapping, asset->mappingSize);
    delete asset;
    --openCount;
}
}
