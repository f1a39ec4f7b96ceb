#include "lypackagedcatalog_p.h"

#include "lyi18n_global_p.h"
#include "lypackagedassets_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

// Catalogs that ship inside the application package under "assets:/share/locale/".
// Where the C library can open a stream over memory, a catalog is read straight from
// the package. Elsewhere it is copied once into the cache directory and read from there
// like any catalog file; the copy outlives the process and is used by every later run
// without being compared with the package again.

namespace
{
const QString packagedLocaleDir = QLatin1String(LyPackagedAssets::assetsPrefix) + QLatin1String("share/locale/");
// Keeps our copies apart from whatever else the application caches.
const QLatin1String catalogCacheDirName(LYI18N_REVERSE_DOMAIN);

// The copy's source had no content to read.
const QLatin1String unreadableAsset("Unable to read the packaged file");

QString copyLocationOf(const QString &relativePath)
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') + catalogCacheDirName
        + QLatin1Char('/') + relativePath;
}

// Catalogs are found and read through the package's asset manager only, in both modes,
// so that what is tested off Android is what Android runs.
QByteArray assetPathOf(const QString &packagedLocation)
{
    return QFile::encodeName(packagedLocation.mid(LyPackagedAssets::assetsPrefixLength));
}

bool packagedFileExists(const QString &packagedLocation)
{
    return LyPackagedAssets::Asset(assetPathOf(packagedLocation)).isOpen();
}
}

bool copyPackagedFile(const QString &packagedLocation, const QString &copyLocation, QString *errorString)
{
    const LyPackagedAssets::Asset source(assetPathOf(packagedLocation));
    const qint64 length = source.length();
    const char *content = static_cast<const char *>(source.buffer());
    if (length < 0 || (length > 0 && !content)) {
        *errorString = unreadableAsset;
        return false;
    }

    // Nobody may ever find half a catalog under the final name: nothing compares the
    // copy with the package again, so a broken copy would stay broken in every run.
    QTemporaryFile copy(copyLocation + QStringLiteral(".XXXXXX"));
    if (!copy.open()) {
        *errorString = copy.errorString();
        return false;
    }
    if (length > 0 && copy.write(content, length) != length) {
        *errorString = copy.errorString();
        return false;
    }

    // QTemporaryFile renames atomically and never over an existing file.
    copy.setAutoRemove(false);
    if (copy.rename(copyLocation))
        return true;
    const QString renameError = copy.errorString();
    copy.remove();
    // Another thread or process finished the same copy first: theirs is complete.
    if (QFileInfo(copyLocation).isFile())
        return true;
    *errorString = renameError;
    return false;
}

QString locatePackagedCatalog(const QString &relativePath)
{
    // Without a package nothing changes for desktop systems, not even through a copy
    // that an earlier packaged run left in the cache.
    if (!LyPackagedAssets::hasPackage())
        return QString();

    const QString packaged = packagedLocaleDir + relativePath;
    if (LyPackagedAssets::memoryStreamOpener())
        return packagedFileExists(packaged) ? packaged : QString();

    const QString copyLocation = copyLocationOf(relativePath);
    if (QFileInfo(copyLocation).isFile())
        return copyLocation;
    if (!packagedFileExists(packaged))
        return QString();
    QDir().mkpath(QFileInfo(copyLocation).path());
    QString error;
    if (copyPackagedFile(packaged, copyLocation, &error))
        return copyLocation;
    qCWarning(LYI18N_LOG) << "Failed to copy catalog:" << error << packaged << copyLocation;
    return QString();
}
