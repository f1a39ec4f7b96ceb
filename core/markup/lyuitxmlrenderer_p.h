#ifndef LYUITXMLRENDERER_P_H
#define LYUITXMLRENDERER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

// The element logic of the markup renderer's XML path, which the replay of a kept
// structure runs over its tokens too.

#include "lyuitentities_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

namespace LyuitRendering
{
inline qsizetype countLeadingNewlines(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == u'\n')
        ++n;
    return n;
}

inline qsizetype countTrailingNewlines(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == u'\n')
        ++n;
    return n;
}

enum class FrameHandling { Format = 0, KeepLiteral = 1, ContentOnly = 2 };

/*
    One open element. All elements write into one output buffer: an element's text is
    the part of the buffer from textStart on. Unknown tags write their opening tag
    when they open and their end tag when they close, elements kept for their content
    write nothing of their own, and only formatted elements take their text out of
    the buffer to put their pattern's output back. Giving every element a string of
    its own would copy each text once per enclosing element, quadratic in the depth.
*/
struct ElementFrame {
    QString name;
    QHash<QString, QString> attributes;
    FrameHandling handling = FrameHandling::Format;
    qsizetype textStart = 0;
    // The tag path (names of the enclosing formatted elements, innermost first) is a
    // chain through the stack, for the same reason. enclosingFormatted is the stack
    // index of the enclosing formatted element (-1 for the top element and unknown
    // tags); nearestFormatted is this element's index when it is formatted, else that
    // of its enclosing formatted element.
    qsizetype enclosingFormatted = -1;
    qsizetype nearestFormatted = 0;
    // The element's definition, null for an unknown tag, looked up once when it opens.
    const LyuitTagDef *def = nullptr;
};

// The frame of the internal top element.
ElementFrame topFrame(const QString &name, const LyuitSetupPrivate &setup);

void logWarning(const QString &text);

/*
    The message as the warnings quote it: the rendered text wrapped in the internal top
    element. Built only when a warning needs it, which a kept structure mostly does not.
*/
class WrappedText
{
public:
    explicit WrappedText(const QString &text)
        : m_text(text)
    {
    }
    static WrappedText ready(const QString &wrapped)
    {
        WrappedText result(wrapped);
        result.m_wrapped = wrapped;
        result.m_built = true;
        return result;
    }
    const QString &get() const
    {
        if (!m_built) {
            m_wrapped = wrap(m_text);
            m_built = true;
        }
        return m_wrapped;
    }
    static QString wrap(const QString &text)
    {
        const QLatin1String top(LyuitNames::internalTopTag);
        return QLatin1Char('<') + top + QLatin1Char('>') + protectAmpersands(text) + QLatin1String("</") + top
            + QLatin1Char('>');
    }

private:
    const QString &m_text;
    mutable QString m_wrapped;
    mutable bool m_built = false;
};

using AttributeList = QList<std::pair<QString, QString>>;

// Pushes an element (name and attribute names in lower case, attributes in document
// order); an unknown tag is written back at once.
void openElement(QString name, const AttributeList &attributes, QList<ElementFrame> &stack, QString &out,
                 const WrappedText &wrappedText, const LyuitSetupPrivate &setup, quint64 generation);

// Closes the innermost element; its parent is still on the stack.
void closeElement(QList<ElementFrame> &stack, QString &out, Lyuit::VisualFormat format,
                  const LyuitSetupPrivate &setup, const QStringList &languages, LyuitResolvedTexts *resolved,
                  quint64 generation);
}

#endif
