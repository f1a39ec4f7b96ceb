// A notes application translated from its own catalogs, installed beside it. With
// --selftest it prints its texts (the window's and the QML part's) and exits, so that it
// can be checked without a screen (QT_QPA_PLATFORM=offscreen); with --screenshot FILE it
// shows the window, waits until it has settled, saves a picture of it as the display
// shows it, prints its texts and geometry and exits. With --switch-to LANGUAGE as well,
// it first saves the settled window as FILE-before.png and prints its texts as "@before"
// lines, then chooses the language in its Language menu (one
// LyLocalizedString::setLanguages() call) and waits for the window to settle again. The
// language is the user's, from LANGUAGE or the locale, until the menu changes it; the
// pseudo-language ar_XB (LANGUAGE=ar_XB) lays the window out right to left.

#include "notewindow.h"

#include <LyLocalizedContext>
#include <LyLocalizedString>
#include <LyLocalizedTranslator>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef STANDALONEAPP_LAYOUTCHECK
#include <LyLayoutCheck>
#endif

#include <cstdio>
#include <memory>

namespace
{
void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

// Restarts a timer whenever a widget paints: the window has settled once it stays
// quiet for a while after it was first shown.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QTimer *quiet)
        : m_quiet(quiet)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest)
            m_quiet->start();
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer *m_quiet;
};

// One line per named item, fields separated by tabs: "<name> <text>" (the window: its
// title; a menu: its title), each line after "prefix" when one is given; then, with the
// geometry, "@geometry <name> <x> <y> <width> <height>" in window pixels,
// "@window <width> <height>", "@direction ltr|rtl" (the layout direction) and, where the
// layout check is built in, "@layoutcheck <count>" and a line "@finding <text>" for each
// fault it finds.
void printReport(const QWidget &window, const QString &prefix = QString(), bool geometry = true)
{
    print(prefix + window.objectName() + QLatin1Char('\t') + window.windowTitle());
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        // A menu is shown only while open; its title is in the menu bar.
        const bool menu = widget->inherits("QMenu");
        if (widget->objectName().isEmpty() || (!widget->isVisible() && !menu))
            continue;
        const QVariant text = widget->property(menu ? "title" : "text");
        if (text.isValid())
            print(prefix + widget->objectName() + QLatin1Char('\t') + text.toString());
        if (!geometry || menu)
            continue;
        const QRect box(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        print(QStringLiteral("@geometry\t%1\t%2\t%3\t%4\t%5")
                  .arg(widget->objectName())
                  .arg(box.x())
                  .arg(box.y())
                  .arg(box.width())
                  .arg(box.height()));
    }
    if (!geometry)
        return;
    print(QStringLiteral("@window\t%1\t%2").arg(window.width()).arg(window.height()));
    print(QStringLiteral("@direction\t") + (window.layoutDirection() == Qt::RightToLeft ? QLatin1String("rtl") : QLatin1String("ltr")));
#ifdef STANDALONEAPP_LAYOUTCHECK
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(&window);
    print(QStringLiteral("@layoutcheck\t%1").arg(findings.size()));
    for (const LyLayoutFinding &finding : findings)
        print(QStringLiteral("@finding\t") + finding.toString());
#endif
}

// Runs the event loop until the window is shown and has not painted for a while; false
// when it does not settle.
bool waitUntilSettled(QWidget &window)
{
    // Long enough for a queued relayout and repaint to show.
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(300);
    PaintWatch watch(&quiet);
    qApp->installEventFilter(&watch);
    // A loop of its own: QCoreApplication::quit() would close the window.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(&quiet, &QTimer::timeout, [&] {
        // Painted into the backing store is not yet shown: wait for the display too.
        if (window.windowHandle() && window.windowHandle()->isExposed())
            loop.quit();
        else
            quiet.start();
    });
    deadline.start(20000);
    window.show();
    quiet.start();
    loop.exec();
    qApp->removeEventFilter(&watch);
    return !timedOut;
}

// The window as the display server holds it, not as the widgets would render it.
bool savePicture(QWidget &window, const QString &file)
{
    const QImage picture = window.screen()->grabWindow(window.winId()).toImage();
    if (picture.isNull() || !picture.save(file)) {
        std::fprintf(stderr, "cannot save %s\n", file.toLocal8Bit().constData());
        return false;
    }
    return true;
}

int takeScreenshot(NoteWindow &window, const QString &file, const QString &switchTo)
{
    if (!waitUntilSettled(window)) {
        std::fprintf(stderr, "the window did not show\n");
        return 1;
    }
    if (!switchTo.isEmpty()) {
        QString before = file;
        before.replace(QRegularExpression(QStringLiteral("\\.png$")), QString());
        if (!savePicture(window, before + QLatin1String("-before.png")))
            return 1;
        printReport(window, QStringLiteral("@before\t"), false);
        QAction *choice = window.languageAction(switchTo);
        if (!choice) {
            std::fprintf(stderr, "the Language menu has no %s\n", switchTo.toLocal8Bit().constData());
            return 1;
        }
        choice->trigger();
        if (!waitUntilSettled(window)) {
            std::fprintf(stderr, "the window did not settle after the switch\n");
            return 1;
        }
    }
    if (!savePicture(window, file))
        return 1;
    printReport(window);
    return 0;
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LyLocalizedString::setApplicationDomain("standaloneapp");
    // The catalogs beside the program, where lyi18n_application() puts them in the build
    // tree and the installation puts them in the prefix.
    LyLocalizedString::addDomainLocaleDir("standaloneapp", QCoreApplication::applicationDirPath()
                                                               + QStringLiteral("/" LYI18N_APPLICATION_LOCALE_DIR));

    // tr() in NoteWindow and qsTr() in Main.qml come from the same catalog.
    LyLocalizedTranslator translator;
    translator.setTranslationDomain(QStringLiteral("standaloneapp"));
    translator.addContextToMonitor(QStringLiteral("NoteWindow"));
    translator.addContextToMonitor(QStringLiteral("Main"));
    QCoreApplication::installTranslator(&translator);
    NoteWindow::followLayoutDirection();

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
    window.setPage(page.get());
    const QStringList arguments = app.arguments();
    const qsizetype screenshot = arguments.indexOf(QLatin1String("--screenshot"));
    const qsizetype switchTo = arguments.indexOf(QLatin1String("--switch-to"));
    if (screenshot > 0) {
        if (screenshot + 1 >= arguments.size() || (switchTo > 0 && switchTo + 1 >= arguments.size())) {
            std::fprintf(stderr, "--screenshot needs a file name, --switch-to a language\n");
            return 2;
        }
        return takeScreenshot(window, arguments.at(screenshot + 1), switchTo > 0 ? arguments.at(switchTo + 1) : QString());
    }
    window.show();
    return app.exec();
}
