#include "lypackagedassets_p.h"

#include <QFile>
#include <QFileInfo>

// The parts common to every platform: once a location has a path that Qt's file
// classes understand, testing and reading it is the same everywhere.

namespace LyI18nPrivate::LyPackagedAssets
{
bool exists(const QString &location)
{
    const QString path = filePath(location);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QByteArray readFile(const QString &location, bool *ok)
{
    if (ok)
        *ok = false;
    const QString path = filePath(location);
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QByteArray();
    if (ok)
        *ok = true;
    return content;
}
}
