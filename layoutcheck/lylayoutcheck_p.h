#ifndef LYLAYOUTCHECK_P_H
#define LYLAYOUTCHECK_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lylayoutcheck.h"

#include <QList>
#include <QRectF>
#include <QString>

class QObject;

namespace LyLayoutCheckModel
{
// How a text item's text fits its item, as the item itself measures it.
enum class Fit { Fits, Clipped, Elided };

/*
    What the check knows of one shown item, whether a widget or a Qt Quick item: the
    widget and Qt Quick halves each describe their window's tree in these terms, and
    the rules are applied to both alike (lylayoutcheck.cpp).
*/
struct Node {
    const QObject *object = nullptr;
    // Index of the parent in the tree's list, -1 for the root.
    qsizetype parent = -1;
    // The item's box in window coordinates.
    QRectF rect;
    // The item shows a text (it is a text item); text is that text.
    bool isText = false;
    QString text;
    Fit fit = Fit::Fits;
    QSizeF neededSize;
    // The item paints something of its own (other items may be hidden under it).
    bool draws = false;
    // The item cuts its children off at its box.
    bool clipsChildren = false;
    // The item's children scroll: beyond its box they are out of view, not misplaced.
    bool scrollsChildren = false;
    // The parts of the item (background, content, indicator of a Qt Quick control)
    // are placed by its style: how they overlap one another is not the application's.
    bool isControl = false;
};

// A window's shown items, every parent before its children.
struct Tree {
    QList<Node> nodes;
    // The window's box in window coordinates.
    QRectF bounds;
};

// The findings of the rules on a tree.
QList<LyLayoutFinding> checkTree(const Tree &tree);

// The class name of an object, without the suffix QML adds to the types it makes.
QString className(const QObject *object);
}

#endif
