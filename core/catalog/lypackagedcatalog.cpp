#include "lypackagedcatalog_p.h"

// No application package on this platform yet: nothing is ever packaged.

QString locatePackagedCatalog(const QString &relativePath)
{
    Q_UNUSED(relativePath);
    return QString();
}

void loadPackagedCatalog(const QByteArray &domain, const QByteArray &location)
{
    Q_UNUSED(domain);
    Q_UNUSED(location);
}
