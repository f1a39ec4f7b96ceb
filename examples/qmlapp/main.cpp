// A QML window translated from the gettext catalogs of the domain "lyi18n-example":
// its texts come from LyLocalizedContext, its title from qsTr() through a
// LyLocalizedTranslator, and a combo box switches the language while it runs.
//
//   lyi18n-qmlapp [--language <code>]... [--dump]
//
// --language switches to <code> once the window is loaded, as the combo box does (given
// more than once, it switches in turn); --dump prints the texts of the window's items
// and quits instead of showing the window.

#include "languageswitch.h"

#include <LyLocalizedContext>
#include <LyLocalizedString>
#include <LyLocalizedTranslator>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTextStream>

namespace
{
const char domain[] = "lyi18n-example";

void dump(QObject *root)
{
    QTextStream out(stdout);
    out << root->objectName() << '\t' << root->property("title").toString() << '\n';
    const QList<QObject *> objects = root->findChildren<QObject *>();
    for (const QObject *object : objects) {
        QVariant text = object->property("text");
        if (!text.isValid())
            text = object->property("displayText");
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
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("Switch to <code> once loaded."),
                                            QStringLiteral("code"));
    const QCommandLineOption dumpOption(QStringLiteral("dump"), QStringLiteral("Print the texts of the window and quit."));
    parser.addOption(languageOption);
    parser.addOption(dumpOption);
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
    LanguageSwitch languageSwitch;
    QQmlApplicationEngine engine;
    languageSwitch.setEngine(&engine);
    engine.rootContext()->setContextObject(&context);
    engine.rootContext()->setContextProperty(QStringLiteral("languageSwitch"), &languageSwitch);

    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    const QStringList switches = parser.values(languageOption);
    for (const QString &language : switches)
        languageSwitch.setLanguage(language);
    if (parser.isSet(dumpOption)) {
        dump(engine.rootObjects().constFirst());
        return 0;
    }
    return app.exec();
}
