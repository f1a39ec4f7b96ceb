/*
 * Builds small windows and scenes, runs LyLayoutCheck::check() on them and compares the findings
 * with lists of short strings. A widget row holds a factory function and a Qt Quick row holds QML
 * source, but both take the same path: make the window, show it, wait until it is on screen, check
 * it and pass the findings to summaries(). Many factories start from soundForm() or plainWindow()
 * and change one thing, so a finding can be traced to that change. Object names tie the parts
 * together, from the factory through findChild() to the expected string. main() sees to it that
 * the tests run on a display of their own.
 */
#include "lylayoutcheck.h"

#include "lytestdisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// The layout check on real windows, shown on an X server of the test's own: widget
// windows and Qt Quick windows, each deliberately broken in one way or sound.

namespace
{
// A window to check, made by a row of the table.
using MakeWidget = QWidget *(*)();

// The expected strings in widgets_data() and quick_data() start with these words, so a word
// changed here has to be changed in both tables.
QString kindName(LyLayoutFinding::Kind kind)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point here
    // when a kind is added.
    switch (kind) {
    case LyLayoutFinding::ClippedText:
        return QStringLiteral("clipped");
    case LyLayoutFinding::ElidedText:
        return QStringLiteral("elided");
    case LyLayoutFinding::Overlap:
        return QStringLiteral("overlap");
    case LyLayoutFinding::OutsideWindow:
        return QStringLiteral("outside");
    }
    // A kind not listed above gives an empty word. Its summary then starts with a space and
    // matches no expected string, so the row fails instead of passing unnoticed.
    return QString();
}

// "kind name", and " other" for an overlap; an unnamed item is named by its class.
QStringList summaries(const QList<LyLayoutFinding> &findings)
{
    // The order of the findings is kept. The tests compare whole lists, so they also fix the order
    // in which check() reports and notice a finding too many.
    QStringList result;
    for (const LyLayoutFinding &finding : findings) {
        QString line = kindName(finding.kind) + QLatin1Char(' ')
            + (finding.objectName.isEmpty() ? finding.className : finding.objectName);
        if (finding.kind == LyLayoutFinding::Overlap)
            line += QLatin1Char(' ') + (finding.otherObjectName.isEmpty() ? finding.otherClassName : finding.otherObjectName);
        result.append(line);
    }
    return result;
}

// Hands the object back with its own type, so that naming fits inside an addRow() call or in front
// of ->setGeometry(). The return type must stay T and not become QObject, or those chained calls
// would no longer compile.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// A window whose layout gives every child what it asks for.
QWidget *soundForm()
{
    // Created without a parent, so the caller owns the window. The tests put it into a unique_ptr,
    // and deleting it deletes the widgets inside.
    auto *window = new QWidget;
    // Installs the layout on the window. Widgets added to it become children of the window, which
    // is why they are created without a parent and why the variations below reach them with
    // findChild().
    auto *form = new QFormLayout(window);
    auto *edit = named(new QLineEdit, "nameEdit");
    // Short enough for the edit's normal width; placeholderElided() replaces it with a longer
    // text.
    edit->setPlaceholderText(QStringLiteral("report"));
    form->addRow(named(new QLabel(QStringLiteral("Name of the file:")), "nameLabel"), edit);
    auto *combo = named(new QComboBox, "formatCombo");
    combo->addItems({QStringLiteral("Portable Document Format"), QStringLiteral("Text")});
    form->addRow(named(new QLabel(QStringLiteral("Format:")), "formatLabel"), combo);
    form->addRow(named(new QCheckBox(QStringLiteral("Open the file after saving it")), "openCheck"));
    auto *wrapped = named(new QLabel(QStringLiteral("A long explanation that the layout wraps over several lines "
                                                    "because the label asks for word wrapping.")),
                          "explanation");
    // Word wrapping makes the label's height depend on its width. This covers a text wider than
    // its label on one line that is still shown in full.
    wrapped->setWordWrap(true);
    form->addRow(wrapped);
    auto *group = named(new QGroupBox(QStringLiteral("Options")), "options");
    auto *groupLayout = new QVBoxLayout(group);
    // The ampersand marks the mnemonic and is not part of the visible text. The button sits one
    // level deeper, inside the group box, and findChild() still finds it because it searches
    // recursively.
    groupLayout->addWidget(named(new QPushButton(QStringLiteral("Save &everything now")), "saveButton"));
    form->addRow(group);
    return window;
}

// A window without a layout: children where a row puts them.
QWidget *plainWindow()
{
    auto *window = new QWidget;
    // The position tests count on this size: buttonOutside() puts its button across the right edge
    // at x = 300. With no layout, the children keep the geometry they are given.
    window->resize(300, 200);
    return window;
}

// A fixed width is a limit that the form layout respects. A plain resize() would be undone when
// the layout is applied.
QWidget *labelTooNarrow()
{
    QWidget *window = soundForm();
    window->findChild<QLabel *>(QStringLiteral("nameLabel"))->setFixedWidth(30);
    return window;
}

// The label has the width to wrap in but a height of 20 for several lines, so here the height is
// what is missing, not the width as in labelTooNarrow().
QWidget *wrappedLabelTooShort()
{
    QWidget *window = plainWindow();
    auto *label = named(new QLabel(QStringLiteral("A text that needs three or four lines at this width."), window),
                        "wrapped");
    label->setWordWrap(true);
    label->setGeometry(10, 10, 100, 20);
    return window;
}

// Narrows the button inside the group box, so the check has to descend into nested containers to
// find it.
QWidget *buttonTooNarrow()
{
    QWidget *window = soundForm();
    window->findChild<QPushButton *>(QStringLiteral("saveButton"))->setFixedWidth(40);
    return window;
}

// A check box needs room for its indicator as well as its text, so 60 pixels are far too few for
// this sentence.
QWidget *checkBoxTooNarrow()
{
    QWidget *window = soundForm();
    window->findChild<QCheckBox *>(QStringLiteral("openCheck"))->setFixedWidth(60);
    return window;
}

// The first item added to an empty combo box becomes the current one, so the long "Portable
// Document Format" is what has to fit into 70 pixels.
QWidget *comboTooNarrow()
{
    QWidget *window = soundForm();
    window->findChild<QComboBox *>(QStringLiteral("formatCombo"))->setFixedWidth(70);
    return window;
}

// The box is empty and 80 pixels high, which leaves its title, wider than 60 pixels, as the one
// text that can be reported.
QWidget *groupTitleTooLong()
{
    QWidget *window = plainWindow();
    auto *group = named(new QGroupBox(QStringLiteral("A title far longer than its box"), window), "group");
    group->setGeometry(10, 10, 60, 80);
    return window;
}

// The edit holds no text, so the placeholder is what it shows. The row expects "elided" and not
// "clipped", which keeps the two kinds apart for widgets.
QWidget *placeholderElided()
{
    QWidget *window = soundForm();
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    edit->setPlaceholderText(QStringLiteral("Type the name of the file that is to be written"));
    edit->setFixedWidth(90);
    return window;
}

// Differs from placeholderElided() in the property alone. That row reports a finding and this one
// must not, so together they show that the property makes the difference.
QWidget *placeholderMayElide()
{
    QWidget *window = placeholderElided();
    window->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setProperty(LyLayoutCheck::mayElideProperty, true);
    return window;
}

// The first label covers x 10 to 110 and y 10 to 30, the second x 60 to 160 and y 20 to 40. They
// share 50 by 10 pixels, and neither lies within the other.
QWidget *overlappingLabels()
{
    QWidget *window = plainWindow();
    named(new QLabel(QStringLiteral("First"), window), "first")->setGeometry(10, 10, 100, 20);
    named(new QLabel(QStringLiteral("Second"), window), "second")->setGeometry(60, 20, 100, 20);
    return window;
}

// The label ends at x = 130 and the button starts at x = 90, so the button covers the last 40
// pixels of the label's area.
QWidget *labelUnderButton()
{
    QWidget *window = plainWindow();
    named(new QLabel(QStringLiteral("Status"), window), "status")->setGeometry(10, 10, 120, 24);
    named(new QPushButton(QStringLiteral("Go"), window), "go")->setGeometry(90, 10, 80, 30);
    return window;
}

// The counterpart to the overlaps above: the label, x 20 to 120 and y 15 to 39, lies wholly inside
// the frame, x 5 to 205 and y 5 to 55. The two are siblings, so geometry and not parentage has to
// tell the check that this is a backdrop.
QWidget *labelOnBackdrop()
{
    QWidget *window = plainWindow();
    auto *frame = named(new QFrame(window), "backdrop");
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(5, 5, 200, 50);
    named(new QLabel(QStringLiteral("Framed"), window), "framed")->setGeometry(20, 15, 100, 24);
    return window;
}

// The button reaches from x = 250 to 350 in a window 300 wide. Its bottom edge at 180 is within
// the height of 200, so it leaves the window on one side.
QWidget *buttonOutside()
{
    QWidget *window = plainWindow();
    auto *button = named(new QPushButton(QStringLiteral("Far"), window), "far");
    button->setGeometry(250, 150, 100, 30);
    // Its children leave with it: only the button is reported.
    named(new QLabel(QStringLiteral("Inner"), button), "inner")->setGeometry(60, 5, 40, 20);
    return window;
}

// The label gets its full size hint, so it has room for its own text. What cuts it is the parent,
// 60 pixels wide, because a child widget is not drawn beyond its parent.
QWidget *labelCutByContainer()
{
    QWidget *window = plainWindow();
    auto *container = named(new QWidget(window), "container");
    container->setGeometry(10, 10, 60, 40);
    auto *label = named(new QLabel(QStringLiteral("Cut off at the edge"), container), "cut");
    label->move(5, 5);
    label->resize(label->sizeHint());
    return window;
}

// Hiding the child explicitly keeps it hidden when show() is called on the window, so the geometry
// still overlaps while one label is not visible.
QWidget *hiddenOverlap()
{
    QWidget *window = overlappingLabels();
    window->findChild<QLabel *>(QStringLiteral("second"))->hide();
    return window;
}

// Thirty rows in a window 150 pixels high: many lie below the visible part, but the user can
// scroll to them.
QWidget *scrolledContent()
{
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    auto *area = named(new QScrollArea, "area");
    auto *content = named(new QWidget, "content");
    auto *column = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i)
        column->addWidget(new QLabel(QStringLiteral("Row %1 of the list").arg(i)));
    // Comes after the rows are added: a widget without a size of its own gets its size hint when
    // it is handed over, and that hint has to include the rows. The scroll area takes ownership of
    // the content.
    area->setWidget(content);
    layout->addWidget(area);
    window->resize(250, 150);
    return window;
}

// Holds arrangements that a careless check would report. A text lies on its parent rectangle,
// "overBehind" lies wholly inside a sibling rectangle (x from 225 in 220 to 310, y from 160 in 150
// to 190), and the mouse area covers the texts at the top left without drawing anything. The root
// has the default window size of showQml().
const char soundQml[] = R"(
import QtQuick
Item {
    width: 320; height: 200
    Column {
        x: 10; y: 10; spacing: 6
        Text { objectName: "title"; text: "A title"; font.pixelSize: 20 }
        Rectangle { objectName: "swatch"; width: 40; height: 20; color: "teal" }
        Row {
            spacing: 8
            Text { objectName: "left"; text: "Left" }
            Text { objectName: "right"; text: "Right" }
        }
        Text { objectName: "wrapped"; width: 200; wrapMode: Text.WordWrap
               text: "A longer text that wraps within its width over two lines or three." }
    }
    Rectangle {
        objectName: "backdrop"; x: 10; y: 150; width: 200; height: 40; color: "lightgrey"
        Text { objectName: "onBackdrop"; anchors.centerIn: parent; text: "On a backdrop" }
    }
    Rectangle { objectName: "behind"; x: 220; y: 150; width: 90; height: 40; color: "wheat" }
    Text { objectName: "overBehind"; x: 225; y: 160; text: "Over it" }
    MouseArea { objectName: "clickArea"; x: 0; y: 0; width: 100; height: 100 }
}
)";
}

// Lets the function pointer type travel through a test table with addColumn() and QFETCH. The
// macro has to stand at global scope, hence its place after the anonymous namespace.
Q_DECLARE_METATYPE(MakeWidget)

class tst_LyLayoutCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name without the ending once for every row.
    void widgets_data();
    void widgets();
    void findingText();
    void quick_data();
    void quick();
    void quickItemTree();
    void quickRichTextShortened();
    void quickControls();

private:
    // Shows the QML scene in a window of the given size and waits for its first frame.
    std::unique_ptr<QQuickWindow> showQml(const QByteArray &qml, QSize size = QSize(320, 200));
    // Tests that import these modules ask this first and skip themselves when it returns false.
    bool haveControlsAndLayouts();

    // Shared by showQml() and the module probe. It has to outlive the items it creates; the
    // windows are local to the test functions, so they are gone before this member is destroyed.
    QQmlEngine m_engine;
};

// A row stores the function and not a finished widget, so the window is created when its row runs
// and a failing row leaves nothing behind for the next.
void tst_LyLayoutCheck::widgets_data()
{
    QTest::addColumn<MakeWidget>("make");
    QTest::addColumn<QStringList>("expected");

    // sound windows
    QTest::newRow("sound form") << &soundForm << QStringList();
    // This and the next rows expect an empty list. They guard against false alarms, which the rows
    // with findings could not reveal.
    QTest::newRow("a text on its backdrop") << &labelOnBackdrop << QStringList();
    QTest::newRow("hidden items do not count") << &hiddenOverlap << QStringList();
    QTest::newRow("scrolled content is not outside") << &scrolledContent << QStringList();
    QTest::newRow("an allowed eliding") << &placeholderMayElide << QStringList();
    // texts that do not fit
    QTest::newRow("label too narrow") << &labelTooNarrow << QStringList{QStringLiteral("clipped nameLabel")};
    QTest::newRow("wrapped label too short") << &wrappedLabelTooShort << QStringList{QStringLiteral("clipped wrapped")};
    QTest::newRow("button too narrow") << &buttonTooNarrow << QStringList{QStringLiteral("clipped saveButton")};
    QTest::newRow("check box too narrow") << &checkBoxTooNarrow << QStringList{QStringLiteral("clipped openCheck")};
    QTest::newRow("combo box too narrow") << &comboTooNarrow << QStringList{QStringLiteral("clipped formatCombo")};
    QTest::newRow("group title too long") << &groupTitleTooLong << QStringList{QStringLiteral("clipped group")};
    QTest::newRow("placeholder elided") << &placeholderElided << QStringList{QStringLiteral("elided nameEdit")};
    // The name is the label's and not the container's: the finding belongs to the text that is
    // cut, not to the item that cuts it.
    QTest::newRow("label cut off by its container") << &labelCutByContainer << QStringList{QStringLiteral("clipped cut")};
    // items in each other's way
    QTest::newRow("two overlapping labels") << &overlappingLabels << QStringList{QStringLiteral("overlap first second")};
    // two text items over each other are one finding
    QTest::newRow("label under a button") << &labelUnderButton << QStringList{QStringLiteral("overlap status go")};
    // One string although the label inside the button lies beyond the edge as well: its x of 60 in
    // the button is 310 in the window.
    QTest::newRow("button outside the window") << &buttonOutside << QStringList{QStringLiteral("outside far")};
}

// One run per row. The row's list has to match in full, and on a mismatch the detailed description
// is printed, since the summaries leave out sizes and positions.
void tst_LyLayoutCheck::widgets()
{
    QFETCH(MakeWidget, make);
    QFETCH(QStringList, expected);

    std::unique_ptr<QWidget> window(make());
    window->setObjectName(QStringLiteral("window"));
    window->show();
    // Layouts are applied when a window is shown. Checked earlier, the children could still have
    // sizes that the user never sees.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(window.get());
    QVERIFY2(summaries(findings) == expected, qPrintable(LyLayoutCheck::describe(findings)));
}

// Looks at one finding in detail, where the table tests see just the kind and the names. The label
// is placed by hand so that its rectangle is known exactly.
void tst_LyLayoutCheck::findingText()
{
    std::unique_ptr<QWidget> window(plainWindow());
    window->setObjectName(QStringLiteral("window"));
    auto *label = named(new QLabel(QStringLiteral("Much too long"), window.get()), "short");
    label->setGeometry(10, 20, 30, 40);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(window.get());
    // Guards the call to first() below, which needs a list that is not empty.
    QCOMPARE(findings.size(), 1);
    const LyLayoutFinding &finding = findings.first();
    QCOMPARE(finding.className, QStringLiteral("QLabel"));
    QCOMPARE(finding.text, QStringLiteral("Much too long"));
    QCOMPARE(finding.path, QStringLiteral("window/short"));
    // The same numbers as in setGeometry(): the label is a direct child of the window, so its own
    // coordinates and the window's agree.
    QCOMPARE(finding.rect, QRectF(10, 20, 30, 40));
    QVERIFY(finding.neededSize.width() > 30);
    // The needed size depends on the font, so the expected text is put together from the finding's
    // own numbers. The line above has already checked that the width is more than the 30 pixels
    // available.
    const QString needed = QString::number(finding.neededSize.width()) + QLatin1Char('x')
        + QString::number(finding.neededSize.height());
    QCOMPARE(finding.toString(), QStringLiteral("clipped text: QLabel \"short\" \"Much too long\" at 10,20 30x40 needs ")
                                     + needed + QStringLiteral(" (window/short)"));
    // The same finding twice gives two lines with one line break between them and none at the end;
    // an empty list gives an empty text.
    QCOMPARE(LyLayoutCheck::describe(findings + findings), finding.toString() + QLatin1Char('\n') + finding.toString());
    QCOMPARE(LyLayoutCheck::describe({}), QString());
}

// Tries to create an object that imports the modules. A failed import makes create() return null,
// and a created object is deleted at once by the temporary unique_ptr. QtObject has no visual
// part, so the probe opens no window.
bool tst_LyLayoutCheck::haveControlsAndLayouts()
{
    QQmlComponent probe(&m_engine);
    probe.setData("import QtQuick.Controls\nimport QtQuick.Layouts\nimport QtQml\nQtObject {}", QUrl());
    return std::unique_ptr<QObject>(probe.create()) != nullptr;
}

std::unique_ptr<QQuickWindow> tst_LyLayoutCheck::showQml(const QByteArray &qml, QSize size)
{
    QQmlComponent component(&m_engine);
    // Serves as the base for relative addresses and as the name in error messages. The source
    // comes from memory, so nothing has to exist under it.
    component.setData(qml, QUrl(QStringLiteral("qrc:/scene.qml")));
    // Owns the scene until the window takes over, so the early return below does not leak it.
    std::unique_ptr<QObject> object(component.create());
    auto *root = qobject_cast<QQuickItem *>(object.get());
    // Reached when the source does not compile, because create() then gives null and the cast
    // passes it on, and also when the root is not an Item. Callers verify the returned pointer, so
    // their test fails and the log shows the reason.
    if (!root) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    auto window = std::make_unique<QQuickWindow>();
    window->resize(size);
    // The parent item puts the scene on screen; the QObject parent set next gives the window
    // ownership and lets window->findChild() reach the items.
    root->setParentItem(window->contentItem());
    root->setParent(window.get());
    // Without this the unique_ptr would delete the scene at the end of the function and leave the
    // window empty.
    object.release();
    // Starts to listen before show(), so the first frame cannot be missed.
    QSignalSpy frame(window.get(), &QQuickWindow::frameSwapped);
    window->show();
    // The first frame may already have arrived while waiting for the exposure, hence the look at
    // the spy first. Waiting regardless would mean waiting for a second frame, which a scene at
    // rest may not draw.
    if (!QTest::qWaitForWindowExposed(window.get()) || (frame.isEmpty() && !frame.wait(5000)))
        return nullptr;
    return window;
}

// The scenes are shown in a window of 320 by 200, the default of showQml(). Names inside the QML
// are in single quotes to keep the C++ strings free of escapes.
void tst_LyLayoutCheck::quick_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QStringList>("expected");

    // sound scenes
    QTest::newRow("sound scene") << QByteArray(soundQml) << QStringList();
    // Same text settings in spirit as the "elided text" row, but with the permission declared as a
    // property of the item, so no finding is expected.
    QTest::newRow("an allowed eliding")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'path'; width: 40; elide: Text.ElideMiddle\n"
                      "property bool lyi18nMayElide: true; text: '/a/long/path/to/a/file' } }")
        << QStringList();
    // The content is 900 high in a view of 200, so it goes on below the window but can be scrolled
    // to, as in scrolledContent() for widgets.
    QTest::newRow("flickable content beyond the window")
        << QByteArray("import QtQuick\nFlickable { width: 320; height: 200; contentHeight: 900\n"
                      "Column { Repeater { model: 40; Text { text: 'Line ' + index } } } }")
        << QStringList();
    // An editable input follows its cursor, so the hidden part can be reached. The read-only row
    // below has the same width and text and is reported.
    QTest::newRow("edited text scrolls")
        << QByteArray("import QtQuick\nItem { TextInput { objectName: 'edited'; width: 40; text: 'Much too long' } }")
        << QStringList();
    // texts that do not fit
    QTest::newRow("read-only text input too narrow")
        << QByteArray("import QtQuick\nItem { TextInput { objectName: 'shown'; width: 40; readOnly: true\n"
                      "text: 'Much too long' } }")
        << QStringList{QStringLiteral("clipped shown")};
    QTest::newRow("text too narrow")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'narrow'; width: 30; text: 'Much too long' } }")
        << QStringList{QStringLiteral("clipped narrow")};
    QTest::newRow("rich text too narrow")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'narrow'; width: 30; textFormat: Text.RichText\n"
                      "text: '<b>Much</b> too long' } }")
        << QStringList{QStringLiteral("clipped narrow")};
    // With clip set, the text does not paint beyond its width, so nothing spills over. The end of
    // the text is still lost, and the result is the same as without clip.
    QTest::newRow("text too narrow, clipping itself")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'narrow'; width: 30; clip: true; text: 'Much too long' } }")
        << QStringList{QStringLiteral("clipped narrow")};
    QTest::newRow("wrapped text too short")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'short'; width: 60; height: 16; wrapMode: Text.WordWrap\n"
                      "text: 'Several words that need lines' } }")
        << QStringList{QStringLiteral("clipped short")};
    QTest::newRow("elided text")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'elided'; width: 40; elide: Text.ElideRight\n"
                      "text: 'Much too long' } }")
        << QStringList{QStringLiteral("elided elided")};
    // The limit drops the remaining lines, and with no elide mode set there is no ellipsis to show
    // for it, so the row expects "clipped" and not "elided".
    QTest::newRow("cut at its maximum line count")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'lines'; width: 60; wrapMode: Text.WordWrap\n"
                      "maximumLineCount: 1; text: 'Several words that need lines' } }")
        << QStringList{QStringLiteral("clipped lines")};
    // The text has no width set and takes what it needs. The clipping box of 40 by 40 cuts it, and
    // the finding still names the text.
    QTest::newRow("cut off by a clipping container")
        << QByteArray("import QtQuick\nItem { clip: true; objectName: 'box'; width: 40; height: 40\n"
                      "Text { objectName: 'inside'; text: 'Longer than the box' } }")
        << QStringList{QStringLiteral("clipped inside")};
    // items in each other's way
    QTest::newRow("two overlapping texts")
        << QByteArray("import QtQuick\nItem { Text { objectName: 'first'; text: 'First text' }\n"
                      "Text { objectName: 'second'; x: 20; y: 4; text: 'Second text' } }")
        << QStringList{QStringLiteral("overlap first second")};
    // The text starts at x = 0 and the block at x = 30, so the text is partly on it and partly
    // beside it, unlike "overBehind" in the sound scene. The text is named first although the
    // rectangle is declared first.
    QTest::newRow("text half over a rectangle")
        << QByteArray("import QtQuick\nItem { Rectangle { objectName: 'block'; x: 30; width: 50; height: 50 }\n"
                      "Text { objectName: 'label'; y: 10; text: 'Half over the block' } }")
        << QStringList{QStringLiteral("overlap label block")};
    // The two texts have different parents, so comparing siblings alone would miss them; their
    // positions have to be compared in the window.
    QTest::newRow("texts of two columns over each other")
        << QByteArray("import QtQuick\nItem { Column { Text { objectName: 'a'; text: 'Column one text' } }\n"
                      "Column { x: 30; Text { objectName: 'b'; text: 'Column two' } } }")
        << QStringList{QStringLiteral("overlap a b")};
    // The rectangle ends at x = 360, beyond the window's 320. As with the widget button, the text
    // inside it is not reported on its own.
    QTest::newRow("rectangle outside the window")
        << QByteArray("import QtQuick\nItem { Rectangle { objectName: 'far'; x: 300; y: 10; width: 60; height: 20\n"
                      "Text { text: 'Inner' } } }")
        << QStringList{QStringLiteral("outside far")};
}

// Same steps as widgets(), with showQml() in place of the factory and of the wait for exposure.
void tst_LyLayoutCheck::quick()
{
    QFETCH(QByteArray, qml);
    QFETCH(QStringList, expected);

    const std::unique_ptr<QQuickWindow> window = showQml(qml);
    QVERIFY(window);
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(window.get());
    QVERIFY2(summaries(findings) == expected, qPrintable(LyLayoutCheck::describe(findings)));
}

void tst_LyLayoutCheck::quickItemTree()
{
    // Only the tree under the item given, in its window's bounds.
    const std::unique_ptr<QQuickWindow> window =
        showQml("import QtQuick\nItem { Item { objectName: 'part'; Text { objectName: 'narrow'; width: 30\n"
                "text: 'Much too long' } }\nText { objectName: 'other'; width: 30; text: 'Also too long' } }");
    QVERIFY(window);
    // The item has no size of its own, so its width and height are 0. The text inside must be
    // found all the same.
    const auto *part = window->findChild<QQuickItem *>(QStringLiteral("part"));
    QVERIFY(part);
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(part);
    QCOMPARE(summaries(findings), QStringList{QStringLiteral("clipped narrow")});
    // A plain Text is reported under its C++ class. quickControls() covers the case where the QML
    // type name is given instead.
    QCOMPARE(findings.first().className, QStringLiteral("QQuickText"));
    QCOMPARE(findings.first().text, QStringLiteral("Much too long"));
    // Compares just the end of the path, since what stands before it depends on the unnamed items
    // above.
    QVERIFY(findings.first().path.endsWith(QLatin1String("part/narrow")));
}

// A rich text that gets shorter in a layout (as a language switch makes it): its document
// still reports the longer text's width as contentWidth, which is no clipping.
void tst_LyLayoutCheck::quickRichTextShortened()
{
    // The scene needs ColumnLayout; without the module it could not be created, and the test would
    // fail for a reason unrelated to the check.
    if (!haveControlsAndLayouts())
        QSKIP("Qt Quick Controls or Layouts are not installed");
    const std::unique_ptr<QQuickWindow> window =
        showQml("import QtQuick\nimport QtQuick.Layouts\nColumnLayout { Text { objectName: 'hint'\n"
                "textFormat: Text.RichText; text: '<b>A much longer</b> text than the one that follows' }\n"
                "Text { objectName: 'below'; text: 'Below' } }");
    QVERIFY(window);
    auto *hint = window->findChild<QQuickItem *>(QStringLiteral("hint"));
    QVERIFY(hint);
    // Changes the text of a scene that has already been laid out, because a scene that starts with
    // the short text would not show the leftover width.
    hint->setProperty("text", QStringLiteral("<b>Shorter</b> text"));
    // A fresh spy, made before update(), so that the wait below is for a frame drawn after the
    // change.
    QSignalSpy frame(window.get(), &QQuickWindow::frameSwapped);
    window->update();
    QVERIFY(frame.wait(5000));
    // Makes sure that the layout has really shrunk the item. If it had kept its old width, the
    // empty result below would prove nothing.
    QVERIFY(hint->width() < 100);
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(window.get());
    QVERIFY2(findings.isEmpty(), qPrintable(LyLayoutCheck::describe(findings)));
    // Made narrower than its text, it is clipped.
    hint->setWidth(20);
    // Each change needs a new frame before the next check; the same spy can wait again, as wait()
    // looks for a further signal.
    window->update();
    QVERIFY(frame.wait(5000));
    QCOMPARE(summaries(LyLayoutCheck::check(window.get())), QStringList{QStringLiteral("clipped hint")});
}

// Two findings are expected, in the order of the scene: the text inside the button held at 50
// pixels and the caption held at 20. The combo box is then changed in the running window to add a
// third case.
void tst_LyLayoutCheck::quickControls()
{
    // The parts of a control overlap by design; a control too small for its text is a
    // finding on the text inside it.
    const QByteArray qml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
ColumnLayout {
    x: 10; y: 10
    Label { objectName: "heading"; text: "Settings" }
    TextField { objectName: "name"; placeholderText: "Name"; Layout.preferredWidth: 200 }
    CheckBox { objectName: "remember"; text: "Remember me" }
    ComboBox { objectName: "format"; model: ["Text", "Portable Document Format"] }
    RowLayout {
        Button { objectName: "ok"; text: "OK" }
        Button { objectName: "narrow"; text: "Save everything now"; Layout.preferredWidth: 50 }
    }
    // A type made from the style's Label, with a property of its own.
    Label { objectName: "caption"; property bool extra: true; Layout.preferredWidth: 20; text: "Caption text" }
}
)";
    // Skips before showQml() is called, as the scene imports both modules.
    if (!haveControlsAndLayouts())
        QSKIP("Qt Quick Controls or Layouts are not installed");
    const std::unique_ptr<QQuickWindow> window = showQml(qml, QSize(400, 300));
    QVERIFY(window);
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(window.get());
    // Checks the count first, so that first() and last() below are two different findings.
    QVERIFY2(findings.size() == 2, qPrintable(LyLayoutCheck::describe(findings)));
    // The slash on both sides requires "narrow" to be an ancestor in the path: the finding is on
    // the text within the button, not on the button.
    QVERIFY2(findings.first().path.contains(QLatin1String("/narrow/")), qPrintable(LyLayoutCheck::describe(findings)));
    QCOMPARE(findings.first().text, QStringLiteral("Save everything now"));
    // Named by its QML type, whatever QML made of it.
    QCOMPARE(findings.last().objectName, QStringLiteral("caption"));
    // The added property makes QML give the label a generated type, whose name would tell the
    // reader of a finding little.
    QCOMPARE(findings.last().className, QStringLiteral("Label"));

    // A combo box that is not editable cuts its current text off.
    auto *combo = window->findChild<QQuickItem *>(QStringLiteral("format"));
    QVERIFY(combo);
    // Index 0 is the short "Text", which is why the first check had nothing to say about this box.
    // Index 1 is the long entry, and the next line leaves it 80 pixels.
    combo->setProperty("currentIndex", 1);
    combo->setWidth(80);
    QSignalSpy frame(window.get(), &QQuickWindow::frameSwapped);
    window->update();
    QVERIFY(frame.wait(5000));
    // Searches instead of counting, because the two earlier findings are still in the list and the
    // box may contain more than one item with text.
    bool cut = false;
    for (const LyLayoutFinding &finding : LyLayoutCheck::check(window.get()))
        cut = cut || (finding.path.contains(QLatin1String("/format/")) && finding.text == QLatin1String("Portable Document Format"));
    QVERIFY2(cut, qPrintable(LyLayoutCheck::describe(LyLayoutCheck::check(window.get()))));
}

// Off its own display the process does no testing: it calls rerunOnOwnDisplay() and ends with the
// exit code that this returns.
int main(int argc, char **argv)
{
    if (!LyTest::onOwnDisplay()) {
        // A QCoreApplication needs no display, so this branch also works where none is available.
        QCoreApplication app(argc, argv);
        return LyTest::rerunOnOwnDisplay();
    }
    // Declared before the test object and so destroyed after it, which lets the test's QML engine
    // go while the application still exists.
    QApplication app(argc, argv);
    tst_LyLayoutCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lylayoutcheck.moc"
