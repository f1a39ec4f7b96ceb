#ifndef LYUITRENDERER_P_H
#define LYUITRENDERER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lyuit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class LyuitSetupPrivate;
class QXmlStreamReader;

/*!
    \internal
    The markup formatter of one language. Message resolution creates one per winning
    language and keeps it in the translation state.

    render() chooses the visual format (the requested one or the one of the context's
    UI marker), renders the tags through the patterns of the domain's setup and, when
    the text is not well-formed, falls back to a forgiving scan. It never fails: the
    caller always gets text, and problems are logged on "oru.i18n.lyuit".

    render() takes no lock: its caller holds the translation state's lock, which the
    setup setters take too, so a domain's setup never changes during a rendering.
*/
class LYI18N_AUTOTEST_EXPORT LyuitRenderer
{
public:
    explicit LyuitRenderer(const QString &language);
    ~LyuitRenderer();
    Q_DISABLE_COPY(LyuitRenderer)

    QString render(const QByteArray &domain, const QString &context, const QString &text,
                   Lyuit::VisualFormat format) const;

private:
    QString renderTree(const QString &text, Lyuit::VisualFormat format, const LyuitSetupPrivate &setup) const;
    QString fallbackRender(const QString &text, Lyuit::VisualFormat format, const LyuitSetupPrivate &setup) const;

    // The language the formatter is cached under; it takes no part in rendering.
    QString language;
    // Handed to every pattern, delimiter and key-name message. Always empty, so they
    // are resolved in the process-wide languages.
    QStringList languages;
    // One reader reused from rendering to rendering: building a reader costs as much
    // as reading a short message with it. A formatting function that renders markup
    // itself gets a reader of its own.
    mutable std::unique_ptr<QXmlStreamReader> reader;
    mutable bool readerBusy = false;
};

/*!
    \internal
    Escapes the five markup-special characters of an argument of a markup-aware message.
*/
LYI18N_AUTOTEST_EXPORT QString escapeMarkup(const QString &text);

/*!
    \internal
    What the processor's reader sees in a marked-up text, for checking translations: the
    elements in document order (lower-case names and attribute names), or the reader's
    error. The text is read exactly as render() reads it (stray ampersands protected,
    wrapped in the internal top element, the same entity resolver); the top element
    itself is not listed.
*/
struct LyuitOutline {
    struct Element {
        QString name;
        QStringList attributes;
    };
    QList<Element> elements;
    QString error; // empty when the text is well-formed
};

LYI18N_TOOL_EXPORT LyuitOutline outlineMarkup(const QString &text);

#endif
