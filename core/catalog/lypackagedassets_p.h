#ifndef LYPACKAGEDASSETS_P_H
#define LYPACKAGEDASSETS_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdio>

/*
    Files shipped inside the application package, named by locations that begin with
    "assets:/" ("assets:/share/locale/de/LC_MESSAGES/app.mo"). Everything that reads
    the package goes through this namespace; each platform implements it once:

    - Android (lypackagedassets_android.cpp): the package's asset manager, obtained
      from the application's context, Qt's own "assets:/" file access and the C
      library's fmemopen.
    - Every other system (lypackagedassets_host.cpp): a directory stands in for the
      package. It is given by setHostPackage(), or else by the environment variable
      LYI18N_ASSET_ROOT, read once at the first use. With neither there is no
      package and nothing is ever found in it. LYI18N_ASSET_MEMORY_STREAMS=0 makes
      the host behave like a C library without memory streams. Where the platform's
      asset-manager declarations were found at build time, setHostAssetManager()
      serves the package through an asset manager instead, as on Android.

    Assets are opened, measured and read through the asset manager in one place
    (lypackagedassets_assetmanager.cpp), which is the same code on every system.

    All functions may be called from any thread.
*/
struct AAssetManager;

namespace LyI18nPrivate
{
namespace LyPackagedAssets
{
// Marks a location inside the package; the asset manager's path is what follows it.
inline constexpr char assetsPrefix[] = "assets:/";
inline constexpr int assetsPrefixLength = int(sizeof(assetsPrefix) - 1);

// Opens a read-only stream over memory, as fmemopen does.
using MemoryStreamOpener = FILE *(*)(void *buffer, size_t size, const char *mode);

// Whether this process runs with an application package at all.
LYI18N_EXPORT bool hasPackage();

// The path under which Qt's file classes (QFile, QFileInfo) reach the packaged file
// at \a location; empty when \a location does not begin with "assets:/" or there is
// no package. On Android this is \a location itself.
LYI18N_EXPORT QString filePath(const QString &location);

// Whether the package holds a file at \a location.
LYI18N_EXPORT bool exists(const QString &location);

// The whole content of the packaged file at \a location; \a ok (when given) tells
// a missing or unreadable file from an empty one.
LYI18N_EXPORT QByteArray readFile(const QString &location, bool *ok = nullptr);

// The C library's fmemopen, looked up once at run time; null where there is none.
MemoryStreamOpener memoryStreamOpener();

// One asset opened through the asset manager, closed again by the destructor. Its
// bytes are reachable while it is open.
class Asset
{
public:
    // \a assetPath is relative to the package's asset root ("share/locale/...").
    explicit Asset(const QByteArray &assetPath);
    ~Asset();
    Q_DISABLE_COPY(Asset)

    bool isOpen() const { return m_handle != nullptr; }
    // Negative when the length cannot be told.
    qint64 length() const;
    // The whole content; null when it cannot be obtained.
    const void *buffer() const;

private:
    void *m_handle = nullptr;
#ifndef Q_OS_ANDROID
    // An AAsset of the asset manager rather than the bytes of a file of the directory.
    bool m_fromAssetManager = false;
#endif
};

#ifndef Q_OS_ANDROID
enum class MemoryStreams { Available, Absent };

// Serves \a assetRoot as the package's assets ("assets:/x" is \a assetRoot + "/x");
// an empty \a assetRoot means no package. \a memoryStreams chooses whether
// memoryStreamOpener() finds the C library's fmemopen. Replaces what
// LYI18N_ASSET_ROOT and LYI18N_ASSET_MEMORY_STREAMS said; catalogs located earlier
// keep their locations.
LYI18N_AUTOTEST_EXPORT void setHostPackage(const QString &assetRoot, MemoryStreams memoryStreams = MemoryStreams::Available);

// Serves the package's assets through \a manager with the platform's asset-manager
// functions, which the process itself must provide; a null \a manager means no
// package. Qt's file classes reach nothing of such a package (filePath() is empty).
// Does nothing where the library was built without the asset-manager declarations.
LYI18N_AUTOTEST_EXPORT void setHostAssetManager(AAssetManager *manager,
                                       MemoryStreams memoryStreams = MemoryStreams::Available);
#endif
}
}

// The library's own code names it without the enclosing namespace.
namespace LyPackagedAssets = LyI18nPrivate::LyPackagedAssets;

#endif
