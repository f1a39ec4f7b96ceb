// The registry of locale directories: where the catalog of a (domain, language) is
// found, which languages a domain has, and the directories applications register for
// their domains. The static members of LyCatalog live here.

#include "lycatalog.h"

#include "lyannotatedmutex_p.h"
#include "lycatalogregistry_p.h"
#include "lyi18n_global_p.h"
#include "lypackagedcatalog_p.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#if defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID)
#include <dlfcn.h>
#endif

namespace
{
QString relativeCatalogPath(const QByteArray &domain, const QString &language)
{
    return QStringLiteral("%1/LC_MESSAGES/%2.mo").arg(language, QString::fromLocal8Bit(domain));
}

// The directories registered per domain, and the lock that guards them.
struct DirectoryRegistry {
    QHash<QByteArray, QString> customLocaleDirs;
    LyAnnotatedMutex catalogLock;

    static DirectoryRegistry &instance()
    {
        static DirectoryRegistry registry;
        return registry;
    }
};
}

QString LyCatalog::catalogLocaleDir(const QByteArray &domain, const QString &language)
{
    const QString relative = relativeCatalogPath(domain, language);
    DirectoryRegistry &registry = DirectoryRegistry::instance();
    {
        QMutexLocker locker(&registry.catalogLock);
        const QString dir = registry.customLocaleDirs.value(domain);
        if (!dir.isEmpty()) {
            const QString file = dir + QLatin1Char('/') + relative;
            if (QFileInfo::exists(file))
                return file;
        }
    }
    const QString packaged = locatePackagedCatalog(relative);
    if (!packaged.isEmpty())
        return packaged;
#ifndef Q_OS_ANDROID
    // Off Android, catalogs installed on the system are found in the same "locale"
    // directories that availableCatalogLanguages() scans, then in the locale directory
    // of the library's own installation.
    const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String("locale/") + relative);
    if (!system.isEmpty())
        return system;
    const QString installed = installedLocaleDirectory();
    if (!installed.isEmpty() && QFileInfo::exists(installed + QLatin1Char('/') + relative))
        return installed + QLatin1Char('/') + relative;
    return QString();
#else
    return QString();
#endif
}

QSet<QString> LyCatalog::availableCatalogLanguages(const QByteArray &domain)
{
    QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("locale"),
                                                 QStandardPaths::LocateDirectory);
    {
        DirectoryRegistry &registry = DirectoryRegistry::instance();
        QMutexLocker locker(&registry.catalogLock);
        const auto custom = registry.customLocaleDirs.constFind(domain);
        if (custom != registry.customLocaleDirs.constEnd())
            dirs.prepend(*custom);
    }
#ifndef Q_OS_ANDROID
    const QString installed = installedLocaleDirectory();
    if (!installed.isEmpty() && !dirs.contains(installed))
        dirs.append(installed);
#endif
    QSet<QString> languages;
    for (const QString &dirPath : std::as_const(dirs)) {
        const QDir dir(dirPath);
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &language : entries) {
            if (QFileInfo::exists(dir.filePath(relativeCatalogPath(domain, language))))
                languages.insert(language);
        }
    }
    return languages;
}

void LyCatalog::addDomainLocaleDir(const QByteArray &domain, const QString &path)
{
    DirectoryRegistry &registry = DirectoryRegistry::instance();
    QMutexLocker locker(&registry.catalogLock);
    registry.customLocaleDirs.insert(domain, path);
    locker.unlock();
    // Catalogs opened from now on may come from the new directory: what conversions
    // resolved and kept is resolved afresh.
    LyI18nPrivate::advanceTranslationGeneration();
}

QString registeredLocaleDir(const QByteArray &domain)
{
    DirectoryRegistry &registry = DirectoryRegistry::instance();
    QMutexLocker locker(&registry.catalogLock);
    return registry.customLocaleDirs.value(domain);
}

QString installedLibraryDirectory()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID)
    Dl_info info;
    if (dladdr(reinterpret_cast<const void *>(&installedLibraryDirectory), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QString();
}

QString installedLocaleDirectory()
{
    // Computed once: the library does not move while it is loaded.
    static const QString directory = [] {
        const QString libraryDir = installedLibraryDirectory();
        if (libraryDir.isEmpty())
            return QString();
        const QFileInfo locale(libraryDir + QLatin1Char('/') + QLatin1String(LYI18N_LOCALE_FROM_LIBDIR));
        return locale.isDir() ? locale.canonicalFilePath() : QString();
    }();
    return directory;
}
