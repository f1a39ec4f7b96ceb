// The widget half of the layout check: a widget window described as a tree of shown
// items, each text widget measured the way its style draws it.

#include "lylayoutcheck_p.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

using namespace LyLayoutCheckModel;

namespace
{
// The style option a widget paints itself with. initStyleOption() is protected; a pointer
// to it, taken through a class derived from the widget's, calls it on any such widget.
template<typename Widget, typename Option>
struct StyleOption : Widget {
    static Option of(const Widget *widget)
    {
        Option option;
        (widget->*(&StyleOption::initStyleOption))(&option);
        return option;
    }
};

// Space the styles put between an icon and the text beside it.
constexpr int iconSpacing = 4;

QSize textSize(const QWidget *widget, const QString &text, const QIcon &icon, QSize iconSize)
{
    QSize size = widget->fontMetrics().size(Qt::TextShowMnemonic, text);
    if (!icon.isNull()) {
        size.rwidth() += iconSize.width() + iconSpacing;
        size.rheight() = qMax(size.height(), iconSize.height());
    }
    return size;
}

void measureLabel(const QLabel *label, Node &node)
{
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie())
        return;
    node.isText = true;
    node.text = label->text();
    const QSize hint = label->minimumSizeHint();
    if (label->wordWrap()) {
        // A wrapped text needs its full height at this width, and the width of its
        // longest word.
        const int height = label->heightForWidth(label->width());
        node.neededSize = QSizeF(qMax(hint.width(), label->width()), qMax(height, hint.height()));
    } else {
        node.neededSize = hint;
    }
    if (node.neededSize.width() > label->width() || node.neededSize.height() > label->height())
        node.fit = Fit::Clipped;
}

// Buttons draw their text, uncut and unelided, into the contents box their style gives.
void measureButton(const QAbstractButton *button, Node &node)
{
    if (button->text().isEmpty())
        return;
    const QStyle *style = button->style();
    QRect contents;
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        const QStyleOptionButton option = StyleOption<QPushButton, QStyleOptionButton>::of(push);
        contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        if (push->menu())
            contents.setWidth(contents.width() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push));
    } else if (const auto *check = qobject_cast<const QCheckBox *>(button)) {
        const QStyleOptionButton option = StyleOption<QCheckBox, QStyleOptionButton>::of(check);
        contents = style->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    } else if (const auto *radio = qobject_cast<const QRadioButton *>(button)) {
        const QStyleOptionButton option = StyleOption<QRadioButton, QStyleOptionButton>::of(radio);
        contents = style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    } else {
        // A tool button, or a button of the application's own: its size hint is what its
        // text and icon need.
        const auto *tool = qobject_cast<const QToolButton *>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        node.isText = true;
        node.text = button->text();
        node.neededSize = button->sizeHint();
        if (node.neededSize.width() > button->width() || node.neededSize.height() > button->height())
            node.fit = Fit::Clipped;
        return;
    }
    node.isText = true;
    node.text = button->text();
    const QSize needed = textSize(button, button->text(), button->icon(), button->iconSize());
    node.neededSize = needed + (button->size() - contents.size());
    if (needed.width() > contents.width() || needed.height() > contents.height())
        node.fit = Fit::Clipped;
}

void measureGroupBox(const QGroupBox *group, Node &node)
{
    if (group->title().isEmpty())
        return;
    node.isText = true;
    node.text = group->title();
    const QStyleOptionGroupBox option = StyleOption<QGroupBox, QStyleOptionGroupBox>::of(group);
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const QSize needed = group->fontMetrics().size(Qt::TextShowMnemonic, group->title());
    node.neededSize = QSizeF(group->width() + needed.width() - (label & group->rect()).width(), group->height());
    if ((label & group->rect()).width() < needed.width())
        node.fit = Fit::Clipped;
}

// A line edit scrolls its text, but elides its placeholder to what fits.
void measureLineEdit(const QLineEdit *edit, Node &node)
{
    if (!edit->text().isEmpty() || edit->placeholderText().isEmpty())
        return;
    node.isText = true;
    node.text = edit->placeholderText();
    const QStyleOptionFrame option = StyleOption<QLineEdit, QStyleOptionFrame>::of(edit);
    QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    contents = contents.marginsRemoved(edit->textMargins());
    // The line edit keeps two pixels free on each side; its action buttons are children.
    int available = contents.width() - 2 * 2;
    const QList<QWidget *> buttons = edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *button : buttons) {
        if (!button->isHidden())
            available -= button->width();
    }
    const int needed = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
    node.neededSize = QSizeF(edit->width() + needed - available, edit->height());
    if (needed > available)
        node.fit = Fit::Elided;
}

// A combo box that is not editable draws its current text into the edit field's box.
void measureComboBox(const QComboBox *combo, Node &node)
{
    if (combo->isEditable() || combo->currentText().isEmpty())
        return;
    node.isText = true;
    node.text = combo->currentText();
    const QStyleOptionComboBox option = StyleOption<QComboBox, QStyleOptionComboBox>::of(combo);
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The text is drawn one pixel in from each side of the field.
    const int available = field.width() - 2;
    const int needed = textSize(combo, combo->currentText(), option.currentIcon, option.iconSize).width();
    node.neededSize = QSizeF(combo->width() + needed - available, combo->height());
    if (needed > available)
        node.fit = Fit::Clipped;
}

void measure(const QWidget *widget, Node &node)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        measureLabel(label, node);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        measureButton(button, node);
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        measureGroupBox(group, node);
    else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        measureLineEdit(edit, node);
    else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        measureComboBox(combo, node);
}

void addWidget(Tree &tree, const QWidget *widget, const QWidget *window, qsizetype parent)
{
    Node node;
    node.object = widget;
    node.parent = parent;
    node.rect = QRectF(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Every widget paints over the ones before it and cuts its children off.
    node.draws = true;
    node.clipsChildren = true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    node.scrollsChildren = area && area->viewport() == widget;
    measure(widget, node);
    tree.nodes.append(node);
    const qsizetype index = tree.nodes.size() - 1;

    const QObjectList &children = widget->children();
    for (const QObject *object : children) {
        const auto *child = qobject_cast<const QWidget *>(object);
        // Windows of their own are checked on their own; the focus frame and rubber
        // bands are drawn over other widgets on purpose.
        if (!child || child->isWindow() || child->isHidden() || qobject_cast<const QFocusFrame *>(child)
            || qobject_cast<const QRubberBand *>(child))
            continue;
        addWidget(tree, child, window, index);
    }
}
}

QList<LyLayoutFinding> LyLayoutCheck::check(const QWidget *widget)
{
    if (!widget)
        return {};
    const QWidget *window = widget->window();
    Tree tree;
    tree.bounds = QRectF(QPointF(0, 0), window->size());
    addWidget(tree, widget, window, -1);
    return checkTree(tree);
}
