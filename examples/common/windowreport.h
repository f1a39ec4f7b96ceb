#ifndef WINDOWREPORT_H
#define WINDOWREPORT_H

#include <QImage>
#include <QPointF>
#include <QString>

class QObject;
class QQuickWindow;
class QTextStream;

// What the examples' own tests read back from a shown window: the texts and the
// geometry of its named items, and a picture of the window as the display shows it.
// One line per item, fields separated by tabs:
//
//   <objectName> <text>                              texts (the window itself: its title),
//                                                    after a prefix when one is given
//   @geometry <objectName> <x> <y> <width> <height>  the item's box in window pixels
//   @painted <objectName> <x> <y> <width> <height>   the box its text is painted in
//   @direction ltr|rtl                               the application's layout direction
//   @layoutcheck <count>                             the layout check ran and found
//                                                    <count> faults, each on a line
//   @finding <text>                                  of its own (LyLayoutFinding::toString())
namespace WindowReport
{
void printTexts(QObject *root, QTextStream &out, const QString &prefix = QString());
void printGeometry(QQuickWindow *window, QTextStream &out);
// What the layout check (LyI18n::LayoutCheck) finds in the window, and the layout
// direction; nothing of the check where the examples are built without it.
void printFindings(QQuickWindow *window, QTextStream &out);

// Runs the event loop until the window has shown a frame and then shown no new one for
// a moment, so that bindings, layouts and paints have settled. False after timeoutMs.
// Exact under the basic render loop (QSG_RENDER_LOOP=basic), which the tests use.
bool waitUntilSettled(QQuickWindow *window, int timeoutMs = 20000);

// The window as the display server holds it, not as the scene graph would render it.
QImage grabFromScreen(QQuickWindow *window);

// A left click with the mouse at a point of the window, delivered as a user's would be.
void click(QQuickWindow *window, QPointF position);
}

#endif
