// A QML engine whose binding calls the context object, for tst_lylocalizedcontext: it
// prints the binding's text, switches the languages and prints the text again. Run with
// a copy of the core library that has no QML binding library beside it, it shows what
// an installation without that library does.

#include "lylocalizedcontext.h"
#include "lylocalizedstring.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    LyLocalizedString::addDomainLocaleDir("lyqttest", QString::fromLocal8Bit(argv[1]));
    LyLocalizedString::setApplicationDomain("lyqttest");
    LyLocalizedString::setLanguages({QStringLiteral("de")});

    LyLocalizedContext context;
    QQmlEngine engine;
    engine.rootContext()->setContextObject(&context);
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property string text: i18n('Open') }", QUrl());
    const std::unique_ptr<QObject> object(component.create());
    if (!object)
        return 3;
    QTextStream out(stdout);
    out << object->property("text").toString() << '\n';
    LyLocalizedString::setLanguages({QStringLiteral("en_US")});
    out << object->property("text").toString() << '\n';
    return 0;
}
