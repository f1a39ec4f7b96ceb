#include "lycountryfactory_p.h"
#include "lycountrysubdivisionfactory_p.h"
#include "lylocaledataqmlmodule_p.h"
#include "lylocaledataqmlvalue_p.h"
#include "lytimezonewrapper_p.h"

#include <LyCountry>
#include <LyCountrySubdivision>

#include <QCoreApplication>
#include <QJSValue>
#include <QList>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQmlModuleRegistration>
#include <QtQml/qqml.h>

namespace
{
// Qt's type-information dumper loads every plug-in to describe its types; it must not
// get singletons, whose creation would run lookups, only the types they use.
const char typeDumperName[] = "qmlplugindump";
}

// Declares the module to the QML engine as soon as the library is loaded, before the
// plug-in object registers the types.
Q_DECL_EXPORT void LYI18N_QML_REGISTER_FUNCTION();

void LYI18N_QML_REGISTER_FUNCTION()
{
    qmlRegisterModule(LYI18N_QML_MODULE_URI, 1, 0);
}

static const QQmlModuleRegistration moduleRegistration(LYI18N_QML_MODULE_URI, LYI18N_QML_REGISTER_FUNCTION);

class LyI18nLocaleDataQmlPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_DISABLE_COPY(LyI18nLocaleDataQmlPlugin)
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid FILE "lyi18nlocaledataqmlplugin.json")

public:
    explicit LyI18nLocaleDataQmlPlugin(QObject *parent = nullptr)
        : QQmlExtensionPlugin(parent)
    {
    }

    void registerTypes(const char *uri) override;
};

void LyI18nLocaleDataQmlPlugin::registerTypes(const char *uri)
{
    // The values and lists that travel through properties and invokables.
    qRegisterMetaType<LyCountry>();
    qRegisterMetaType<LyCountrySubdivision>();
    qRegisterMetaType<QList<LyCountrySubdivision>>();
    qRegisterMetaType<QList<LyCountry>>();
    qRegisterMetaType<QJSValue>();

    if (QCoreApplication::applicationName() == QLatin1String(typeDumperName))
        return;

    qmlRegisterSingletonType(uri, 1, 0, "Country", [](QQmlEngine *, QJSEngine *engine) {
        return LyLocaleDataQml::createSingleton<LyCountryFactory>(engine);
    });
    qmlRegisterSingletonType(uri, 1, 0, "CountrySubdivision", [](QQmlEngine *, QJSEngine *engine) {
        return LyLocaleDataQml::createSingleton<LyCountrySubdivisionFactory>(engine);
    });
    qmlRegisterSingletonType(uri, 1, 0, "TimeZone", [](QQmlEngine *, QJSEngine *engine) {
        return LyLocaleDataQml::createSingleton<LyTimeZoneWrapper>(engine);
    });
}

#include "lyi18nlocaledataqmlplugin.moc"
