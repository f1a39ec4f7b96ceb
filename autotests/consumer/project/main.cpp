/*
 * Prints a German plural translation, a scripted translation and a country code fetched through
 * QML, one per line. Its first argument is the locale directory of the example domain, registered
 * before the first lookup; without it the exit status is 2. Otherwise the status is 0 when German
 * is among that domain's languages and 1 when not, whatever was printed.
 */
#include <LyCatalog>
#include <LyLocalizedString>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Comes after the application object, whose constructor applies the environment's locale on
    // Unix and would replace this one. Under a plain "C" messages locale gettext ignores LANGUAGE.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    if (argc < 2)
        return 2;
    LyLocalizedString::addDomainLocaleDir("lyi18n-example", QString::fromLocal8Bit(argv[1]));
    LyLocalizedString::setApplicationDomain("lyi18n-example");
    const QString text = lyi18np("%1 file was copied to %2.", "%1 files were copied to %2.")
                             .subs(3)
                             .subs(QStringLiteral("/tmp"))
                             .toString(QStringList{QStringLiteral("de")});
    std::printf("%s\n", text.toUtf8().constData());

    // A scripted translation: the plug-in is found beside the installed library, the
    // module beside the domain's registered catalogs.
    LyLocalizedString::addDomainLocaleDir("consumer", QStringLiteral(CONSUMER_LOCALE_DIR));
    std::printf("%s\n", lyi18nd("consumer", "Shout %1").subs(QStringLiteral("hallo"))
                            .toString(QStringList{QStringLiteral("de")}).toUtf8().constData());

    // The locale-data module through the import directory the package exports.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(CONSUMER_QML_IMPORT_DIR));
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nimport org.lyi18n.i18n.localeData 1.0\n"
                      "QtObject { property string code: Country.fromAlpha2('DE').alpha3 }",
                      QUrl());
    // create() returns null when the import or the binding fails; the error text is then printed
    // in place of the code.
    std::unique_ptr<QObject> object(component.create());
    std::printf("QML: %s\n", object ? object->property("code").toString().toUtf8().constData()
                                    : component.errorString().toUtf8().constData());
    return LyCatalog::availableCatalogLanguages("lyi18n-example").contains(QStringLiteral("de")) ? 0 : 1;
}
