// A QML window translated from the gettext catalogs of the domain "lyi18n-example":
// its texts come from LyLocalizedContext, its title from qsTr() through a
// LyLocalizedTranslator, and a combo box switches the language while it runs.
//
//   lyi18n-qmlapp [--language <code>]... [--dump | --screenshot <file.png> [--switch-to <code>]]
//
// --language switches to <code> once the window is loaded, as the combo box does (given
// more than once, it switches in turn); --dump prints the texts of the window's items
// and quits instead of showing the window; --screenshot shows the window, waits until it
// has settled, saves a picture of it as the display shows it, prints its texts and
// geometry and quits. With --switch-to, the settled window is first saved as
// <file>-before.png and its texts printed as "@before" lines; then the window switches
// to <code> as the combo box does (one LyLocalizedString::setLanguages() call) and
// settles again before the picture.

#include "languageswitch.h"
#include "windowreport.h"

#include <LyLocalizedContext>
#include <LyLocalizedString>
#include <LyLocalizedTranslator>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextStream>

namespace
{
const char domain[] = "lyi18n-example";

int takeScreenshot(QQuickWindow *window, const QString &file, LanguageSwitch &languageSwitch, const QString &switchTo)
{
    QTextStream out(stdout);
    if (!WindowReport::waitUntilSettled(window)) {
        QTextStream(stderr) << "the window did not show\n";
        return 1;
    }
    if (!switchTo.isEmpty()) {
        const QString before = QString(file).replace(QRegularExpression(QStringLiteral("\\.png$")), QString())
                               + QLatin1String("-before.png");
        if (!WindowReport::grabFromScreen(window).save(before)) {
            QTextStream(stderr) << "cannot save the picture of the window to " << before << '\n';
            return 1;
        }
        WindowReport::printTexts(window, out, QStringLiteral("@before\t"));
        languageSwitch.setLanguage(switchTo);
        if (!WindowReport::waitUntilSettled(window)) {
            QTextStream(stderr) << "the window did not settle after the switch\n";
            return 1;
        }
    }
    const QImage picture = WindowReport::grabFromScreen(window);
    if (picture.isNull() || !picture.save(file)) {
        QTextStream(stderr) << "cannot save the picture of the window to " << file << '\n';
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
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Switch to <code> once loaded."),
                                            QStringLiteral("code"));
    const QCommandLineOption dumpOption(QStringLiteral("dump"), QStringLiteral("Print the texts of the window and quit."));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Save a picture of the settled window to <file>, print its "
                                                             "texts and geometry and quit."),
                                              QStringLiteral("file"));
    const QCommandLineOption switchOption(QStringLiteral("switch-to"),
                                          QStringLiteral("With --screenshot: save the window before, then switch to <code>."),
                                          QStringLiteral("code"));
    parser.addOptions({languageOption, dumpOption, screenshotOption, switchOption});
    parser.process(app);

    LyLocalizedString::setApplicationDomain(domain);
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));

    // qsTr() in Main.qml uses the context "Main"; its texts live in the same catalog.
    LyLocalizedTranslator translator;
    translator.setTranslationDomain(QString::fromLatin1(domain));
    translator.addContextToMonitor(QStringLiteral("Main"));
    QCoreApplication::installTranslator(&translator);

    // The objects the QML code uses must outlive the engine, which re-evaluates
    // bindings while it tears the window down.
    LyLocalizedContext context;
    LanguageSwitch languageSwitch(domain);
    // Right to left when started in the pseudo-language ar_XB (LANGUAGE=ar_XB).
    LanguageSwitch::followLayoutDirection();
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextObject(&context);
    engine.rootContext()->setContextProperty(QStringLiteral("languageSwitch"), &languageSwitch);

    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    const QStringList switches = parser.values(languageOption);
    for (const QString &language : switches)
        languageSwitch.setLanguage(language);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (parser.isSet(dumpOption)) {
        QTextStream out(stdout);
        WindowReport::printTexts(window, out);
        return 0;
    }
    if (parser.isSet(screenshotOption))
        return takeScreenshot(window, parser.value(screenshotOption), languageSwitch, parser.value(switchOption));
    return app.exec();
}
