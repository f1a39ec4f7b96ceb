#ifndef LYUITSETUP_H
#define LYUITSETUP_H

#include "lyi18n_export.h"
#include "lylocalizedstring.h"
#include "lyuit.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

/*!
    \file lyuitsetup.h
    LyuitSetup, the markup configuration of a translation domain, and
    Lyuit::setupForDomain().
*/

class LyuitSetupPrivate;

namespace Lyuit
{
/*!
    A function that transforms the rendered content of a tag before its pattern is
    applied. Arguments: the language list, the tag name, the element's attributes, its
    rendered content, the names of the enclosing formatted elements (innermost first)
    and the target format. Returns the transformed content.
*/
using TagFormatFunction = QString (*)(const QStringList &languages, const QString &tagName,
                                      const QHash<QString, QString> &attributes, const QString &content,
                                      const QStringList &tagPath, Lyuit::VisualFormat format);
}

/*!
    The markup configuration of one translation domain: its tags with their patterns,
    formatting functions and classes, and the visual format chosen for each UI marker.

    Obtain it with Lyuit::setupForDomain(). Changes apply to every later rendering of the
    domain's markup-aware messages.

    Threads: every member may be called from any thread, also while messages of the
    domain are converted on other threads. A change never waits for a conversion:
    conversions that start after it returns render with the changed setup, those in
    progress with the setup as it was when they started, so each rendering sees the
    setup either wholly before or wholly after it. Do not change a setup from inside a
    formatting function: it runs in the middle of a rendering.
*/
class LYI18N_EXPORT LyuitSetup
{
public:
    //! The signature of a formatting function; see Lyuit::TagFormatFunction.
    using TagFormatFunction = Lyuit::TagFormatFunction;

    /*!
        Registers \a pattern for \a tag with exactly the attributes \a attributeNames and
        the given \a format. The content of the element becomes %1 of the pattern, the
        values of the attributes %2, %3, ... in the order given. \a formatter, when not
        null, transforms the content first. \a newlinesBefore is the number of newlines
        that must separate the tag's output from preceding text (one value per tag; the
        last call decides).

        Safe to call from any thread while other threads convert messages.
    */
    void setTagPattern(const QString &tag, const QStringList &attributeNames, Lyuit::VisualFormat format,
                       const LyLocalizedString &pattern, TagFormatFunction formatter = nullptr,
                       int newlinesBefore = 0);
    /*!
        Sets the class of \a tag: structuring tags are not formatted inside phrase tags.
        Safe to call from any thread while other threads convert messages.
    */
    void setTagClass(const QString &tag, Lyuit::TagClass tagClass);
    /*!
        Sets the format chosen for contexts carrying \a marker, written "@role:cue".
        Safe to call from any thread while other threads convert messages.
    */
    void setFormatForMarker(const QString &marker, Lyuit::VisualFormat format);

private:
    explicit LyuitSetup(const QByteArray &domain);
    ~LyuitSetup();
    Q_DISABLE_COPY(LyuitSetup)

    friend class LyuitSetupPrivate;

    LyuitSetupPrivate *const d;
};

namespace Lyuit
{
/*!
    Returns the markup setup of \a domain, creating it with the built-in tags and marker
    formats on first use. The reference stays valid until the process ends.

    Safe to call from any thread, also while other threads convert messages.
*/
LYI18N_EXPORT LyuitSetup &setupForDomain(const QByteArray &domain);
}

#endif
