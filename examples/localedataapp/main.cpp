// Countries, subdivisions and time zones from QML through the locale-data module: pick a
// country, click the map or type a coordinate.
//
//   lyi18n-localedataapp [--language <code>] [--country <alpha-2>] [--location <lat>,<lon>] [--dump]
//
// --language shows names in that language (from the iso-codes catalogs); --country and
// --location make the choices a user would; --dump prints the texts of the window's
// items and quits instead of showing the window.

#include <LyLocalizedString>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTextStream>

namespace
{
void dump(QObject *root)
{
    QTextStream out(stdout);
    out << root->objectName() << '\t' << root->property("title").toString() << '\n';
    const QList<QObject *> objects = root->findChildren<QObject *>();
    for (const QObject *object : objects) {
        QVariant text = object->property("displayText");
        if (!text.isValid())
            text = object->property("text");
        if (!object->objectName().isEmpty() && text.isValid())
            out << object->objectName() << '\t' << text.toString() << '\n';
    }
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Show names in <code>."),
                                            QStringLiteral("code"));
    const QCommandLineOption countryOption(QStringLiteral("country"), QStringLiteral("Select the country <alpha-2>."),
                                           QStringLiteral("alpha-2"));
    const QCommandLineOption locationOption(QStringLiteral("location"), QStringLiteral("Look up <lat>,<lon>."),
                                            QStringLiteral("lat>,<lon"));
    const QCommandLineOption dumpOption(QStringLiteral("dump"), QStringLiteral("Print the texts of the window and quit."));
    parser.addOptions({languageOption, countryOption, locationOption, dumpOption});
    parser.process(app);

    if (parser.isSet(languageOption))
        LyLocalizedString::setLanguages({parser.value(languageOption)});

    QQmlApplicationEngine engine;
    // The module as the build tree lays it out; an installed module is on Qt's own
    // import path already.
    if (QDir(QStringLiteral(LYI18N_EXAMPLE_QML_IMPORT_DIR)).exists())
        engine.addImportPath(QStringLiteral(LYI18N_EXAMPLE_QML_IMPORT_DIR));
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *root = engine.rootObjects().constFirst();

    if (parser.isSet(countryOption)) {
        QVariant found;
        QMetaObject::invokeMethod(root, "selectCountry", Q_RETURN_ARG(QVariant, found),
                                  Q_ARG(QVariant, parser.value(countryOption)));
        if (!found.toBool()) {
            QTextStream(stderr) << "no country has the code " << parser.value(countryOption) << '\n';
            return 1;
        }
    }
    if (parser.isSet(locationOption)) {
        const QStringList parts = parser.value(locationOption).split(QLatin1Char(','));
        bool latitudeOk = false;
        bool longitudeOk = false;
        const double latitude = parts.value(0).toDouble(&latitudeOk);
        const double longitude = parts.value(1).toDouble(&longitudeOk);
        if (parts.size() != 2 || !latitudeOk || !longitudeOk) {
            QTextStream(stderr) << "a location is <latitude>,<longitude>\n";
            return 1;
        }
        QMetaObject::invokeMethod(root, "lookUp", Q_ARG(QVariant, latitude), Q_ARG(QVariant, longitude));
    }
    if (parser.isSet(dumpOption)) {
        dump(root);
        return 0;
    }
    return app.exec();
}
