#include "windowreport.h"

#ifdef LYI18N_EXAMPLE_LAYOUTCHECK
#include <LyLayoutCheck>
#endif

#include <QCoreApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace
{
// Long enough for a queued relayout and repaint to show, short against a cursor blink.
constexpr int quietMs = 300;

void printBox(QTextStream &out, const char *kind, const QString &name, QRectF box)
{
    out << kind << '\t' << name << '\t' << box.x() << '\t' << box.y() << '\t' << box.width() << '\t' << box.height() << '\n';
}
}

void WindowReport::printTexts(QObject *root, QTextStream &out, const QString &prefix)
{
    out << prefix << root->objectName() << '\t' << root->property("title").toString() << '\n';
    const QList<QObject *> objects = root->findChildren<QObject *>();
    for (const QObject *object : objects) {
        // A combo box shows its displayText; a label or field its text.
        QVariant text = object->property("displayText");
        if (!text.isValid())
            text = object->property("text");
        if (!object->objectName().isEmpty() && text.isValid())
            out << prefix << object->objectName() << '\t' << text.toString() << '\n';
    }
}

void WindowReport::printGeometry(QQuickWindow *window, QTextStream &out)
{
    const QList<QQuickItem *> items = window->findChildren<QQuickItem *>();
    for (const QQuickItem *item : items) {
        if (item->objectName().isEmpty() || !item->isVisible())
            continue;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        printBox(out, "@geometry", item->objectName(), box);
        // A label's text may be laid out taller or wider than the box its layout gave
        // it; what the user sees is the text.
        if (item->inherits("QQuickText")) {
            const qreal left = item->property("leftPadding").toReal();
            qreal width = item->property("contentWidth").toReal();
            // A rich text that is not wrapped keeps the width of its document's earlier
            // layout as contentWidth when the text gets shorter (a language switch); its
            // implicit width follows the text.
            if (item->property("textFormat").toInt() == Qt::RichText && item->property("wrapMode").toInt() == 0)
                width = qMin(width, item->implicitWidth() - left - item->property("rightPadding").toReal());
            const QRectF text(left, item->property("topPadding").toReal(), width, item->property("contentHeight").toReal());
            printBox(out, "@painted", item->objectName(), item->mapRectToScene(text));
        }
    }
}

void WindowReport::printFindings(QQuickWindow *window, QTextStream &out)
{
    out << "@direction\t" << (QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr") << '\n';
#ifdef LYI18N_EXAMPLE_LAYOUTCHECK
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(window);
    out << "@layoutcheck\t" << findings.size() << '\n';
    for (const LyLayoutFinding &finding : findings)
        out << "@finding\t" << finding.toString() << '\n';
#else
    Q_UNUSED(window);
#endif
}

bool WindowReport::waitUntilSettled(QQuickWindow *window, int timeoutMs)
{
    QEventLoop loop;
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setInterval(quietMs);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the basic render loop the frame is drawn on this thread and the timer
    // restarts when the frame is done, however long it took. With a render thread the
    // restart is queued, and a long paint on this thread can let the timer run out just
    // before the frame that shows it.
    const QMetaObject::Connection frames = QObject::connect(window, &QQuickWindow::frameSwapped, &quiet, qOverload<>(&QTimer::start));
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    deadline.start(timeoutMs);
    // A frame may have been shown already; ask for one more so that there is a start.
    window->update();
    loop.exec();
    QObject::disconnect(frames);
    return !timedOut;
}

QImage WindowReport::grabFromScreen(QQuickWindow *window)
{
    QScreen *screen = window->screen();
    return screen ? screen->grabWindow(window->winId()).toImage() : QImage();
}

void WindowReport::click(QQuickWindow *window, QPointF position)
{
    const QPointF global = window->mapToGlobal(position);
    const QPointingDevice *mouse = QPointingDevice::primaryPointingDevice();
    QMouseEvent press(QEvent::MouseButtonPress, position, position, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, mouse);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, position, position, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, mouse);
    QCoreApplication::sendEvent(window, &release);
}
