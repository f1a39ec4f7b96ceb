// Countries, subdivisions and time zones from QML through the locale-data module: pick a
// country, click the map or type a coordinate. The window's own texts come from the
// catalogs of the domain "lyi18n-localedataapp" through LyLocalizedContext.
//
//   lyi18n-localedataapp [--language <code>] [--country <alpha-2>] [--location <lat>,<lon>]
//                        [--dump | --screenshot <file.png> [--click <lat>,<lon>]]
//
// --language shows the window in that language (its own texts from its catalog, the
// names from the iso-codes catalogs, the numbers in the language's form), as the
// language box does; --country and --location make the choices a user would (the
// location in the form programs write, 52.52,13.405); --dump prints the texts of the
// window's items and quits instead of showing the window. The coordinate fields read and
// show numbers in the form of the user's locale: a German user types 52,52. --screenshot shows the window, waits until it has settled, saves a picture of
// it as the display shows it, prints its texts and geometry and quits; with --click it
// first clicks the map where the map shows <lat>,<lon>, as a user's first click would,
// and prints what was under the mouse and where the map was at that moment.

#include "languageswitch.h"
#include "windowreport.h"

#include <LyLocalizedContext>
#include <LyLocalizedString>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

namespace
{
const char domain[] = "lyi18n-localedataapp";

// "<latitude>,<longitude>" as two numbers; false when it is not that.
bool parseCoordinate(const QString &text, double *latitude, double *longitude)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool latitudeOk = false;
    bool longitudeOk = false;
    *latitude = parts.value(0).toDouble(&latitudeOk);
    *longitude = parts.value(1).toDouble(&longitudeOk);
    return parts.size() == 2 && latitudeOk && longitudeOk;
}

int takeScreenshot(QQuickWindow *window, const QString &file, const QString &clickAt)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!WindowReport::waitUntilSettled(window)) {
        err << "the window did not show\n";
        return 1;
    }
    if (!clickAt.isEmpty()) {
        double latitude = 0;
        double longitude = 0;
        parseCoordinate(clickAt, &latitude, &longitude);
        auto *map = window->findChild<QQuickItem *>(QStringLiteral("map"));
        QVariant point;
        if (!map || !QMetaObject::invokeMethod(map, "pointAt", Q_RETURN_ARG(QVariant, point), Q_ARG(QVariant, latitude),
                                               Q_ARG(QVariant, longitude))) {
            err << "the page has no map to click\n";
            return 1;
        }
        const QPointF position = map->mapToScene(point.toPointF());
        // What the user saw under the mouse when clicking: the picture the map had drawn.
        const QImage before = WindowReport::grabFromScreen(window);
        const qreal ratio = before.devicePixelRatio();
        const QColor under = before.pixelColor((position * ratio).toPoint());
        out << "@click\t" << position.x() << '\t' << position.y() << '\t' << under.name() << '\n';
        const QRectF box = map->mapRectToScene(QRectF(0, 0, map->width(), map->height()));
        out << "@clicked-map\t" << box.x() << '\t' << box.y() << '\t' << box.width() << '\t' << box.height() << '\n';
        WindowReport::click(window, position);
        WindowReport::waitUntilSettled(window);
    }
    const QImage picture = WindowReport::grabFromScreen(window);
    if (picture.isNull() || !picture.save(file)) {
        err << "cannot save the picture of the window to " << file << '\n';
        return 1;
    }
    WindowReport::printTexts(window, out);
    WindowReport::printGeometry(window, out);
    WindowReport::printFindings(window, out);
    return 0;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Show the window in <code>."),
                                            QStringLiteral("code"));
    const QCommandLineOption countryOption(QStringLiteral("country"), QStringLiteral("Select the country <alpha-2>."),
                                           QStringLiteral("alpha-2"));
    const QCommandLineOption locationOption(QStringLiteral("location"), QStringLiteral("Look up <lat>,<lon>."),
                                            QStringLiteral("lat>,<lon"));
    const QCommandLineOption dumpOption(QStringLiteral("dump"), QStringLiteral("Print the texts of the window and quit."));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Save a picture of the settled window to <file>, print its "
                                                             "texts and geometry and quit."),
                                              QStringLiteral("file"));
    const QCommandLineOption clickOption(QStringLiteral("click"),
                                         QStringLiteral("Before the picture, click the map at <lat>,<lon>."),
                                         QStringLiteral("lat>,<lon"));
    parser.addOptions({languageOption, countryOption, locationOption, dumpOption, screenshotOption, clickOption});
    parser.process(app);

    double latitude = 0;
    double longitude = 0;
    for (const QCommandLineOption &option : {locationOption, clickOption}) {
        if (parser.isSet(option) && !parseCoordinate(parser.value(option), &latitude, &longitude)) {
            QTextStream(stderr) << "a location is <latitude>,<longitude>\n";
            return 1;
        }
    }

    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    // The page calls i18n() and its relatives on this object, and switches the language
    // through the other; both outlive the engine, which evaluates bindings while it tears
    // the window down.
    LyLocalizedContext context;
    context.setTranslationDomain(QString::fromLatin1(domain));
    LanguageSwitch languageSwitch(domain);
    // Right to left when started in the pseudo-language ar_XB (LANGUAGE=ar_XB).
    LanguageSwitch::followLayoutDirection();
    if (parser.isSet(languageOption))
        languageSwitch.setLanguage(parser.value(languageOption));

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextObject(&context);
    engine.rootContext()->setContextProperty(QStringLiteral("languageSwitch"), &languageSwitch);
    // The module as the build tree lays it out; an installed module is on Qt's own
    // import path already.
    if (QDir(QStringLiteral(LYI18N_EXAMPLE_QML_IMPORT_DIR)).exists())
        engine.addImportPath(QStringLiteral(LYI18N_EXAMPLE_QML_IMPORT_DIR));
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());

    if (parser.isSet(countryOption)) {
        QVariant found;
        QMetaObject::invokeMethod(window, "selectCountry", Q_RETURN_ARG(QVariant, found),
                                  Q_ARG(QVariant, parser.value(countryOption)));
        if (!found.toBool()) {
            QTextStream(stderr) << "no country has the code " << parser.value(countryOption) << '\n';
            return 1;
        }
    }
    if (parser.isSet(locationOption)) {
        parseCoordinate(parser.value(locationOption), &latitude, &longitude);
        QMetaObject::invokeMethod(window, "lookUp", Q_ARG(QVariant, latitude), Q_ARG(QVariant, longitude));
    }
    if (parser.isSet(dumpOption)) {
        QTextStream out(stdout);
        WindowReport::printTexts(window, out);
        return 0;
    }
    if (parser.isSet(screenshotOption))
        return takeScreenshot(window, parser.value(screenshotOption), parser.value(clickOption));
    return app.exec();
}
