// The Qt Quick half of the layout check: a window's items described as a tree of shown
// items. Qt Quick's item classes are private, so the text items are read through their
// properties, as QML reads them.

#include "lylayoutcheck_p.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

using namespace LyLayoutCheckModel;

namespace
{
// Text.ElideNone: the values are Qt::TextElideMode's.
constexpr int elideNone = Qt::ElideNone;
// Text layout is fractional.
constexpr qreal slack = 0.5;

// Text.RichText and Text.MarkdownText: laid out as a text document.
bool isDocument(const QQuickItem *item)
{
    const int format = item->property("textFormat").toInt();
    return format == Qt::RichText || format == Qt::MarkdownText;
}

void measureText(const QQuickItem *item, Node &node)
{
    const QString text = item->property("text").toString();
    if (text.isEmpty())
        return;
    node.isText = true;
    node.text = text;
    QSizeF content(item->property("contentWidth").toReal(), item->property("contentHeight").toReal());
    // A document that is not wrapped keeps the width it was laid out at before: when its
    // text gets shorter (a language switch), contentWidth stays at the longer text's
    // width. The implicit width follows the text.
    if (isDocument(item) && item->property("wrapMode").toInt() == 0) {
        const qreal natural = item->implicitWidth() - item->property("leftPadding").toReal()
            - item->property("rightPadding").toReal();
        content.setWidth(qMin(content.width(), natural));
    }
    node.neededSize = content;
    if (item->property("truncated").toBool()) {
        // Elided, or cut to its maximum line count.
        node.fit = item->property("elide").toInt() != elideNone ? Fit::Elided : Fit::Clipped;
        // What it was cut from is not known; at least what it has.
        node.neededSize = QSizeF();
    } else if (content.width() > item->width() + slack || content.height() > item->height() + slack) {
        // Drawn beyond its box, over its neighbours, or cut off there when it clips.
        node.fit = Fit::Clipped;
    }
}

// A text input scrolls the text the user edits; one that cannot be edited (a combo box's
// current text, a read-only field) shows what fits and cuts off the rest.
void measureTextInput(const QQuickItem *item, Node &node)
{
    const QString text = item->property("text").toString();
    if (text.isEmpty() || (item->isEnabled() && !item->property("readOnly").toBool()))
        return;
    node.isText = true;
    node.text = text;
    const qreal padding = item->property("leftPadding").toReal() + item->property("rightPadding").toReal();
    const QSizeF content(item->property("contentWidth").toReal(), item->property("contentHeight").toReal());
    node.neededSize = QSizeF(content.width() + padding, qMax(content.height(), item->height()));
    if (content.width() + padding > item->width() + slack)
        node.fit = Fit::Clipped;
}

// A Flickable's content item moves under it: what is outside is scrolled away.
bool isFlickableContent(const QQuickItem *item)
{
    const QQuickItem *parent = item->parentItem();
    return parent && parent->inherits("QQuickFlickable")
        && parent->property("contentItem").value<QQuickItem *>() == item;
}

// Shader effects draw around other items (the shadows of a style's elevated controls):
// decoration that may spill over neighbours and the window's edge.
bool isEffect(const QQuickItem *item)
{
    return item->inherits("QQuickShaderEffectSource") || item->inherits("QQuickShaderEffect");
}

void addItem(Tree &tree, const QQuickItem *item, qsizetype parent)
{
    if (!item->isVisible() || item->opacity() <= 0 || isEffect(item))
        return;
    Node node;
    node.object = item;
    node.parent = parent;
    node.rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    node.draws = item->flags().testFlag(QQuickItem::ItemHasContents);
    node.clipsChildren = item->clip();
    node.scrollsChildren = isFlickableContent(item);
    node.isControl = item->inherits("QQuickControl");
    if (item->inherits("QQuickText"))
        measureText(item, node);
    else if (item->inherits("QQuickTextInput"))
        measureTextInput(item, node);
    tree.nodes.append(node);
    const qsizetype index = tree.nodes.size() - 1;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children)
        addItem(tree, child, index);
}

QList<LyLayoutFinding> checkItem(const QQuickItem *item, const QRectF &bounds)
{
    Tree tree;
    tree.bounds = bounds;
    addItem(tree, item, -1);
    return checkTree(tree);
}
}

QList<LyLayoutFinding> LyLayoutCheck::check(const QQuickWindow *window)
{
    if (!window)
        return {};
    return checkItem(window->contentItem(), QRectF(0, 0, window->width(), window->height()));
}

QList<LyLayoutFinding> LyLayoutCheck::check(const QQuickItem *item)
{
    if (!item)
        return {};
    if (const QQuickWindow *window = item->window())
        return checkItem(item, QRectF(0, 0, window->width(), window->height()));
    return checkItem(item, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
}
