#ifndef LYLAYOUTCHECK_H
#define LYLAYOUTCHECK_H

#include "lyi18nlayoutcheck_export.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QQuickItem;
class QQuickWindow;
class QWidget;

/*!
    \file lylayoutcheck.h
    The layout check of the LyI18n::LayoutCheck library: LyLayoutCheck::check() finds
    the texts of a window that do not fit, and LyLayoutFinding describes one fault.
*/

/*!
    One fault the layout check found in a window: a text item whose text does not fit, is
    elided or overlaps another item, or an item that leaves its window.

    The item is named by its object name, its class and its text, so that a test failure
    says which label of which form to mend.
*/
class LYI18NLAYOUTCHECK_EXPORT LyLayoutFinding
{
public:
    //! What is wrong.
    enum Kind {
        /*!
            The text needs more room than its item has: it is cut off at the item's edge, cut
            off by a container that clips it, or drawn beyond its item's box.
        */
        ClippedText,
        /*!
            The item shortened its text with an ellipsis for lack of room. An item that is
            meant to elide (a long path in a narrow field) says so with the dynamic property
            LyLayoutCheck::mayElideProperty set to true; its eliding is then not reported.
        */
        ElidedText,
        //! The text item overlaps another item that is drawn, neither holding the other.
        Overlap,
        //! The item reaches beyond its window, where nobody sees that part of it.
        OutsideWindow,
    };

    //! What is wrong.
    Kind kind = ClippedText;
    //! The item's object name, empty when it has none.
    QString objectName;
    //! The item's class: the C++ class name, or the QML type's name for a QML item.
    QString className;
    //! The item's text (for a line edit its placeholder), empty for an item without text.
    QString text;
    //! The item's place in the window: the object names (or, for unnamed items, class
    //! names) of its ancestors and itself, joined by "/".
    QString path;
    //! The item's box in window coordinates.
    QRectF rect;
    //! For an Overlap, the other item's object name.
    QString otherObjectName;
    //! For an Overlap, the other item's class.
    QString otherClassName;
    //! For an Overlap, the other item's text.
    QString otherText;
    //! For ClippedText and ElidedText, the size the text needs; empty otherwise.
    QSizeF neededSize;

    /*!
        Returns the finding in one line, for test output, for instance:
        \code
        clipped text: QLabel "nameLabel" "Ñåɱé" at 10,10 40x20 needs 62x17 (window/form/nameLabel)
        \endcode
    */
    QString toString() const;
};

/*!
    The layout check for an application's own tests: run over a shown window, typically in
    a pseudo-language (see LyLocalizedString::isPseudoLanguage()), it reports every text
    that is clipped, elided or covered and every item that leaves the window.

    It looks at what the window shows when it is called, so call it on a shown window
    whose layouts have settled (after QTest::qWaitForWindowExposed(), and for Qt Quick
    after the window has rendered a frame). Hidden items and their children, and items
    that are fully transparent, are not looked at.

    Text items are QLabel, QAbstractButton (QPushButton, QCheckBox, QRadioButton,
    QToolButton, ...), QGroupBox (its title), QLineEdit (its placeholder text), QComboBox
    (its current text), and in Qt Quick every Text, including the Label and the labels
    inside Qt Quick Controls, and every TextInput that cannot be edited (read-only or
    disabled, as the text field of a combo box that is not editable); a text the user
    edits scrolls and is not measured. What the children of a scroll area's viewport or of a
    Flickable's content item do beyond the visible part is scrolling, not a fault, and
    the parts of one Qt Quick control (its background, content, indicator) and shader
    effects (a style's shadows) are the style's business: neither is reported.
*/
namespace LyLayoutCheck
{
/*!
    The dynamic property that allows an item to elide its text: set it to true (in C++
    with QObject::setProperty(), in QML as `property bool lyi18nMayElide: true`) and the
    check does not report the item's eliding.
*/
inline constexpr char mayElideProperty[] = "lyi18nMayElide";

//! Returns the findings in \a widget and its children, in window coordinates of the
//! widget's window; usually \a widget is the window itself.
LYI18NLAYOUTCHECK_EXPORT QList<LyLayoutFinding> check(const QWidget *widget);
//! Returns the findings in the items of \a window.
LYI18NLAYOUTCHECK_EXPORT QList<LyLayoutFinding> check(const QQuickWindow *window);
//! Returns the findings in \a item and its children. The bounds are those of the item's
//! window, or the item's own box when it has no window.
LYI18NLAYOUTCHECK_EXPORT QList<LyLayoutFinding> check(const QQuickItem *item);
//! Returns the findings one per line (LyLayoutFinding::toString()), for a test's failure
//! message; an empty string when there are none.
LYI18NLAYOUTCHECK_EXPORT QString describe(const QList<LyLayoutFinding> &findings);
}

#endif
