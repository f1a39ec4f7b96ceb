#include <LyCatalog>
#include <LyLocalizedString>

#include <QCoreApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    return LyCatalog::availableCatalogLanguages("lyi18n-example").contains(QStringLiteral("de")) ? 0 : 1;
}
