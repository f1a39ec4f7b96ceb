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
#include "lyuitsetup_p.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class LyuitSetupPrivate;
class QXmlStreamReader;

/*!
    \internal
    A marked-up translation before its arguments are filled in: the ordinary text as
    the catalog gave it, the arguments already escaped, and the placeholder character.
    With it, render() can read the structure of the translation once and only fill the
    arguments into it on later renderings.
*/
struct LyuitTemplate {
    const QString &text;
    const QStringList &arguments;
    QChar placeholder;
};

/*!
    \internal
    What rendering remembers of the library's own messages (patterns, key names,
    delimiters): the text each one resolves to in the process-wide languages, for the
    messages whose conversion is a plain catalog look-up. Each renderer has its own,
    used by one thread only; emptied whenever the languages, a setup or a locale
    directory change (the state's generation).
*/
struct LyuitResolvedTexts {
    struct Entry {
        bool resolved = false;
        QString text;
        // The text split at its placeholders for the argument count last filled in:
        // literal text, or the index of an argument. Empty pieces with a count of -2:
        // the text is substituted as usual.
        qsizetype pieceArguments = -1;
        LyuitPieces pieces;
    };
    QHash<const void *, Entry> entries;
    // Counts the times everything here was emptied: what was built from these texts
    // holds while it is unchanged.
    quint64 epoch = 0;
    // Output of the built-in shortcut and interface-path formatting for a content and
    // format, at most maxFormatted of them: they depend on nothing else that the
    // resolved texts do not.
    struct FormattedKey {
        const void *formatter;
        int format;
        QString content;
        bool operator==(const FormattedKey &other) const
        {
            return formatter == other.formatter && format == other.format && content == other.content;
        }
    };
    friend size_t qHash(const FormattedKey &key, size_t seed)
    {
        return qHashMulti(seed, key.formatter, key.format, key.content);
    }
    static constexpr qsizetype maxFormatted = 256;
    QHash<FormattedKey, QString> formatted;
    quint64 generation = 0;

    // The resolved text of a message kept in a setup or the shared tables (the record
    // is the key, so never a temporary) with no argument given, or null when the
    // message must be converted as usual (scripted, warning or not resolvable).
    const QString *resolve(const LyLocalizedString &message);
    // The pattern's resolved text with \a arguments substituted as a conversion would;
    // false when the pattern must be converted.
    bool fill(const LyLocalizedString &pattern, const QString *arguments, qsizetype count, QString &result);

    // The pattern's resolved text split for \a count arguments, if it was resolved and
    // split before; nothing is looked up.
    const LyuitPieces *knownPieces(const LyLocalizedString &pattern, qsizetype count) const;

private:
    Entry *entry(const LyLocalizedString &message);
};

/*!
    \internal
    The translation state's generation as the conversion running on this thread pinned
    it: what renderers keep of resolved pattern texts holds while it is unchanged. It
    moves on with every change of the settings (languages, setups, marker formats) and
    of the locale directories. Only valid inside a settings scope (every rendering is).
*/
LYI18N_AUTOTEST_EXPORT quint64 lyuitStateGeneration();

/*!
    \internal
    Switches off the structures and resolved texts kept by the renderers, so that every
    rendering reads its text with the XML reader and converts every pattern (for the
    autotests, which compare both paths). Conversions that start afterwards follow it.
*/
LYI18N_AUTOTEST_EXPORT void setLyuitCachesEnabled(bool enabled);
bool lyuitCachesEnabled();

/*!
    \internal
    The ordinary text a message without arguments resolves to in \a languages (the
    process-wide ones when empty), when its conversion is nothing but catalog look-ups:
    no warning, no script, no scripting engine loaded, no plural, no argument. Returns
    false otherwise.
*/
bool resolvePlainTranslation(const LyLocalizedString &message, const QStringList &languages, QString &text);

/*!
    \internal
    The markup formatter of one language. Message resolution creates one per winning
    language on each thread that converts, kept for that thread's life: a formatter is
    used by one thread only, so what it keeps needs no lock.

    render() chooses the visual format (the requested one or the one of the context's
    UI marker), renders the tags through the patterns of the domain's setup and, when
    the text is not well-formed, falls back to a forgiving scan. It never fails: the
    caller always gets text, and problems are logged on "oru.i18n.lyuit".

    render() takes no lock: it reads the domain's setup from the settings its
    conversion pinned, an immutable copy, so a setup never changes during a rendering.

    What a formatter keeps: the structure of
    every marked-up translation it has rendered more than once (keyed by the
    translation before substitution and its argument count; a few kilobytes each, see
    the benchmarks), so that a later rendering only fills the arguments in, and the resolved texts of the
    library's own messages, emptied when the languages, a setup or a locale directory
    change. A translation whose structure cannot be kept, or a rendering with an
    argument that is not plain text, reads the text with the XML reader as before.
*/
class LYI18N_AUTOTEST_EXPORT LyuitRenderer
{
public:
    explicit LyuitRenderer(const QString &language);
    ~LyuitRenderer();
    Q_DISABLE_COPY(LyuitRenderer)

    // \a text is the text to render, arguments substituted. When \a source is given,
    // it is the same text before substitution, and the structure read from it is kept.
    QString render(const QByteArray &domain, const QString &context, const QString &text,
                   Lyuit::VisualFormat format, const LyuitTemplate *source = nullptr) const;

    // The structure of a translation: the reader's tokens with the arguments as
    // pieces of their own. Defined in the implementation.
    struct Structure;

private:
    QString renderTree(const QString &text, Lyuit::VisualFormat format, const LyuitSetupPrivate &setup) const;
    QString replay(const Structure &structure, const LyuitTemplate &source, const QString &text,
                   Lyuit::VisualFormat format, const LyuitSetupPrivate &setup) const;
    // The rendering of a kept structure as pieces for a setup and format, when every
    // element of it resolves without a warning: built after a rendering from the
    // structure, then filled in directly. Null when there is none (yet).
    const LyuitPieces *compiled(const Structure &structure, const LyuitSetupPrivate &setup,
                                Lyuit::VisualFormat format, const LyuitResolvedTexts &resolved, bool build) const;
    // The kept structure of a translation; null on its first rendering.
    std::shared_ptr<const Structure> structureFor(const LyuitTemplate &source) const;
    LyuitResolvedTexts *resolvedTexts() const;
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

    struct StructureKey {
        QString text;
        qsizetype argumentCount;
        bool operator==(const StructureKey &other) const
        {
            return argumentCount == other.argumentCount && text == other.text;
        }
    };
    friend size_t qHash(const StructureKey &key, size_t seed) { return qHashMulti(seed, key.text, key.argumentCount); }
    // One entry per distinct translation (and argument count) rendered with this
    // formatter: null after the first rendering, the structure from the second on; a
    // translation whose structure cannot be kept has an unusable one.
    mutable QHash<StructureKey, std::shared_ptr<const Structure>> structures;
    mutable StructureKey lastKey{QString(), -1};
    mutable std::shared_ptr<const Structure> lastStructure;
    mutable LyuitResolvedTexts resolved;
};

/*!
    \internal
    Escapes the five markup-special characters of an argument of a markup-aware message.
*/
LYI18N_AUTOTEST_EXPORT QString escapeMarkup(const QString &text);

/*!
    \internal
    An argument of a markup-aware message as it is substituted for output in \a format:
    escaped, and for terminal text with every control character a terminal would act
    on (C0 but tab and line feed, DEL, C1) written visibly as a backslash, "x" and two
    hexadecimal digits (ESC as the four characters \x1b), so that no argument can move
    the cursor, clear the screen or set a window title.
*/
LYI18N_AUTOTEST_EXPORT QString escapeMarkupArgument(const QString &text, Lyuit::VisualFormat format);

/*!
    \internal
    The visual format a markup-aware message of \a domain with \a context is rendered
    in: \a format, or when that is FormatUndefined the one of the context's UI marker
    (logging the marker's warnings). Resolved before the arguments are escaped, which
    depends on it; the caller holds the translation lock.
*/
Lyuit::VisualFormat markupFormat(const QByteArray &domain, const QString &context, Lyuit::VisualFormat format);

/*!
    \internal
    What the processor's reader sees in a marked-up text, for checking translations: the
    elements in document order (lower-case names and attribute names), or the reader's
    error. The text is read exactly as render() reads it (stray ampersands protected,
    wrapped in the internal top element, the same entity resolver); the top element
    itself is not listed.
*/
namespace LyI18nPrivate
{
struct LyuitOutline {
    struct Element {
        QString name;
        QStringList attributes;
    };
    QList<Element> elements;
    QString error; // empty when the text is well-formed
};

LYI18N_TOOL_EXPORT LyuitOutline outlineMarkup(const QString &text);
}

using LyI18nPrivate::LyuitOutline;
using LyI18nPrivate::outlineMarkup;

#endif
