// A minimal application for tst_lyqtstartup: it only creates the application object,
// which runs the library's start-up routine, and reports what that installed.

#include "lylocalizedstring.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QTextStream out(stdout);
    const QList<QTranslator *> translators = app.findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
    for (const QTranslator *translator : translators)
        out << "catalog " << QFileInfo(translator->filePath()).fileName() << '\n';
    // Two of Qt's own texts, the second through the library (which also keeps it linked).
    out << "text " << QCoreApplication::translate("QPlatformTheme", "Cancel") << '\n';
    out << "text " << LyLocalizedString::removeAcceleratorMarker(QCoreApplication::translate("QPlatformTheme", "&Yes"))
        << '\n';
    return 0;
}
