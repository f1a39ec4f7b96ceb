// A notes application translated from its own catalogs, installed beside it. With
// --selftest it prints its texts (the window's and the QML part's) and exits, so that it
// can be checked without a screen (QT_QPA_PLATFORM=offscreen); the language is the
// user's, from LANGUAGE or the locale.

#include "notewindow.h"

#include <LyLocalizedContext>
#include <LyLocalizedString>
#include <LyLocalizedTranslator>

#include <QApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // gettext follows LANGUAGE only while the messages locale is not "C".
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || !std::strcmp(messages, "C") || !std::strcmp(messages, "POSIX"))
        std::setlocale(LC_MESSAGES, "C.UTF-8");

    LyLocalizedString::setApplicationDomain("standaloneapp");
    LyLocalizedString::addDomainLocaleDir(
        "standaloneapp", QDir(QCoreApplication::applicationDirPath() + QLatin1String("/" STANDALONEAPP_LOCALE_FROM_BIN))
                             .absolutePath());

    // tr() in NoteWindow and qsTr() in Main.qml come from the same catalog.
    LyLocalizedTranslator translator;
    translator.setTranslationDomain(QStringLiteral("standaloneapp"));
    translator.addContextToMonitor(QStringLiteral("NoteWindow"));
    translator.addContextToMonitor(QStringLiteral("Main"));
    QCoreApplication::installTranslator(&translator);

    NoteWindow window(3);

    QQmlEngine engine;
    LyLocalizedContext context;
    context.setTranslationDomain(QStringLiteral("standaloneapp"));
    engine.rootContext()->setContextObject(&context);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    std::unique_ptr<QObject> page(component.create());
    if (!page) {
        std::fprintf(stderr, "%s\n", component.errorString().toUtf8().constData());
        return 1;
    }

    if (app.arguments().contains(QLatin1String("--selftest"))) {
        for (const QString &text : window.texts())
            print(text);
        for (const QString &text : page->property("texts").toStringList())
            print(text);
        return 0;
    }
    window.show();
    return app.exec();
}
