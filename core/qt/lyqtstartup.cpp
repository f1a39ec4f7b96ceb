// Installs the translations of Qt's own libraries for the system locale when the
// application object is created, so that applications get translated standard dialogs
// and buttons without doing anything.

#include "lyi18n_global_p.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

namespace
{
const QString qtCatalog = QStringLiteral("qt_");

// Tried only when the system locale has no "qt_" catalog, which in Qt's own
// translations is the meta catalog that pulls in the module catalogs.
QStringList moduleCatalogs()
{
    return {QStringLiteral("qtbase_"), QStringLiteral("qtscript_"), QStringLiteral("qtmultimedia_"),
            QStringLiteral("qtxmlpatterns_")};
}

bool loadCatalog(const QString &name, const QLocale &locale)
{
    QCoreApplication *application = QCoreApplication::instance();
    auto *translator = new QTranslator(application);
    if (!translator->load(locale, name, QString(), QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                          QString())) {
        qCDebug(LYI18N_LOG) << "Loading the" << name << "catalog failed for locale" << locale;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

bool loadCatalogWithFallback(const QString &name, const QLocale &primary, const QLocale &secondary)
{
    if (loadCatalog(name, primary))
        return true;
    return secondary != primary && loadCatalog(name, secondary);
}

void loadQtTranslations()
{
    loadCatalog(qtCatalog, QLocale(QStringLiteral("en")));

    const QLocale system = QLocale::system();
    const QString systemName = system.name();
    if (systemName == QLatin1String("en"))
        return;

    const QLocale primary(systemName);
    const QLocale secondary(system.bcp47Name());
    if (loadCatalogWithFallback(qtCatalog, primary, secondary))
        return;
    const QStringList modules = moduleCatalogs();
    for (const QString &name : modules)
        loadCatalogWithFallback(name, primary, secondary);
}

void startUp()
{
    // Queued when the application object lives on another thread; at once otherwise.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &loadQtTranslations, Qt::AutoConnection);
}
}

Q_COREAPP_STARTUP_FUNCTION(startUp)
