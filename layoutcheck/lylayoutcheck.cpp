// The rules of the layout check, applied alike to the trees the widget half
// (lylayoutcheck_widgets.cpp) and the Qt Quick half (lylayoutcheck_quick.cpp) describe,
// and the findings' texts.

#include "lylayoutcheck_p.h"

#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

using namespace LyLayoutCheckModel;

namespace
{
// Neighbours may share an edge, and Qt Quick places items at fractional positions.
constexpr qreal slack = 0.5;
// What an item without a clipping ancestor may cover: everything.
const QRectF unbounded(-1e9, -1e9, 2e9, 2e9);

bool containsWithSlack(const QRectF &outer, const QRectF &inner)
{
    return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

bool overlapsWithSlack(const QRectF &a, const QRectF &b)
{
    const QRectF common = a & b;
    return common.width() > slack && common.height() > slack;
}

// Whole pixels without decimals, fractions with two at most.
QString number(qreal value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString size(QSizeF size)
{
    return number(size.width()) + QLatin1Char('x') + number(size.height());
}

QString box(const QRectF &rect)
{
    return number(rect.x()) + QLatin1Char(',') + number(rect.y()) + QLatin1Char(' ') + size(rect.size());
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

class Checker
{
public:
    explicit Checker(const Tree &tree)
        : m_tree(tree)
        , m_nodes(tree.nodes)
    {
        const qsizetype count = m_nodes.size();
        m_visible.resize(count);
        m_childClip.resize(count);
        m_scrolled.resize(count);
        for (qsizetype i = 0; i < count; ++i) {
            const Node &node = m_nodes.at(i);
            if (node.parent < 0) {
                // The window's own edge is what the outside rule looks at, not a clip.
                m_visible[i] = node.rect;
                m_childClip[i] = unbounded;
                m_scrolled[i] = false;
                continue;
            }
            const Node &parent = m_nodes.at(node.parent);
            m_visible[i] = node.rect & m_childClip.at(node.parent);
            m_childClip[i] = node.clipsChildren ? (m_childClip.at(node.parent) & node.rect) : m_childClip.at(node.parent);
            m_scrolled[i] = m_scrolled.at(node.parent) || parent.scrollsChildren;
        }
    }

    QList<LyLayoutFinding> run()
    {
        QList<bool> outside(m_nodes.size(), false);
        for (qsizetype i = 1; i < m_nodes.size(); ++i) {
            const Node &node = m_nodes.at(i);
            const bool parentOutside = outside.at(node.parent);
            outside[i] = parentOutside;
            if (m_scrolled.at(i))
                continue;
            // Only the outermost item that leaves the window is reported: its children go
            // with it.
            if (!parentOutside && (node.draws || node.isText) && !m_visible.at(i).isEmpty()
                && !containsWithSlack(m_tree.bounds, m_visible.at(i))) {
                outside[i] = true;
                m_findings.append(finding(LyLayoutFinding::OutsideWindow, i));
            }
        }
        for (qsizetype i = 1; i < m_nodes.size(); ++i) {
            const Node &node = m_nodes.at(i);
            if (!node.isText)
                continue;
            checkFit(i, outside.at(i));
            checkOverlaps(i);
        }
        return m_findings;
    }

private:
    void checkFit(qsizetype i, bool outside)
    {
        const Node &node = m_nodes.at(i);
        if (node.fit == Fit::Elided) {
            if (!node.object->property(LyLayoutCheck::mayElideProperty).toBool())
                m_findings.append(finding(LyLayoutFinding::ElidedText, i, node.neededSize));
            return;
        }
        if (node.fit == Fit::Clipped) {
            m_findings.append(finding(LyLayoutFinding::ClippedText, i, node.neededSize));
            return;
        }
        // A text that fits its item can still be cut off by a container that clips it.
        if (!outside && !m_scrolled.at(i) && !containsWithSlack(m_visible.at(i), node.rect))
            m_findings.append(finding(LyLayoutFinding::ClippedText, i, node.rect.size()));
    }

    void checkOverlaps(qsizetype text)
    {
        const Node &node = m_nodes.at(text);
        const QRectF shown = m_visible.at(text);
        if (shown.isEmpty())
            return;
        for (qsizetype other = 1; other < m_nodes.size(); ++other) {
            const Node &candidate = m_nodes.at(other);
            if (other == text || !(candidate.draws || candidate.isText))
                continue;
            // Two texts over each other are one fault, reported once.
            if (candidate.isText && other < text)
                continue;
            if (!overlapsWithSlack(shown, m_visible.at(other)))
                continue;
            if (isAncestor(other, text) || isAncestor(text, other))
                continue;
            // A drawn item that holds the whole text is its backdrop.
            if (!candidate.isText && containsWithSlack(candidate.rect, node.rect))
                continue;
            if (m_nodes.at(commonAncestor(text, other)).isControl)
                continue;
            LyLayoutFinding result = finding(LyLayoutFinding::Overlap, text);
            result.otherObjectName = candidate.object->objectName();
            result.otherClassName = className(candidate.object);
            result.otherText = candidate.text;
            m_findings.append(result);
        }
    }

    bool isAncestor(qsizetype ancestor, qsizetype node) const
    {
        for (qsizetype i = m_nodes.at(node).parent; i >= 0; i = m_nodes.at(i).parent) {
            if (i == ancestor)
                return true;
        }
        return false;
    }

    qsizetype commonAncestor(qsizetype a, qsizetype b) const
    {
        for (qsizetype i = m_nodes.at(a).parent; i >= 0; i = m_nodes.at(i).parent) {
            if (isAncestor(i, b))
                return i;
        }
        return 0;
    }

    QString path(qsizetype i) const
    {
        QStringList names;
        for (; i >= 0; i = m_nodes.at(i).parent) {
            const QObject *object = m_nodes.at(i).object;
            names.prepend(object->objectName().isEmpty() ? className(object) : object->objectName());
        }
        return names.join(QLatin1Char('/'));
    }

    LyLayoutFinding finding(LyLayoutFinding::Kind kind, qsizetype i, QSizeF needed = QSizeF()) const
    {
        const Node &node = m_nodes.at(i);
        LyLayoutFinding result;
        result.kind = kind;
        result.objectName = node.object->objectName();
        result.className = className(node.object);
        result.text = node.text;
        result.path = path(i);
        result.rect = node.rect;
        result.neededSize = needed;
        return result;
    }

    const Tree &m_tree;
    const QList<Node> &m_nodes;
    // What is shown of each item: its box as far as clipping ancestors let it show.
    QList<QRectF> m_visible;
    // The box each item's children are cut off at.
    QList<QRectF> m_childClip;
    // Whether an ancestor scrolls the item.
    QList<bool> m_scrolled;
    QList<LyLayoutFinding> m_findings;
};
}

namespace LyLayoutCheckModel
{
QList<LyLayoutFinding> checkTree(const Tree &tree)
{
    if (tree.nodes.isEmpty())
        return {};
    return Checker(tree).run();
}

QString className(const QObject *object)
{
    // QML names the types it makes from components "Name_QMLTYPE_12", and a type it makes
    // from one of those where a property is added "Name_QMLTYPE_12_QML_30".
    static const QRegularExpression qmlSuffix(QStringLiteral("(_QML(TYPE)?_[0-9]+)+$"));
    return QString::fromLatin1(object->metaObject()->className()).remove(qmlSuffix);
}
}

QString LyLayoutFinding::toString() const
{
    static const char *const kinds[] = {"clipped text", "elided text", "overlap", "outside the window"};
    QString line = QLatin1String(kinds[kind]) + QLatin1String(": ") + className + QLatin1Char(' ') + quoted(objectName);
    if (!text.isEmpty())
        line += QLatin1Char(' ') + quoted(text);
    line += QLatin1String(" at ") + box(rect);
    if (kind == Overlap) {
        line += QLatin1String(" overlaps ") + otherClassName + QLatin1Char(' ') + quoted(otherObjectName);
        if (!otherText.isEmpty())
            line += QLatin1Char(' ') + quoted(otherText);
    } else if (neededSize.isValid()) {
        line += QLatin1String(" needs ") + size(neededSize);
    }
    return line + QLatin1String(" (") + path + QLatin1Char(')');
}

QString LyLayoutCheck::describe(const QList<LyLayoutFinding> &findings)
{
    QStringList lines;
    for (const LyLayoutFinding &finding : findings)
        lines.append(finding.toString());
    return lines.join(QLatin1Char('\n'));
}
