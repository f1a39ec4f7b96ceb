#ifndef LYUITSETUP_P_H
#define LYUITSETUP_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lyuitsetup.h"

#include <QHash>
#include <QSet>
#include <QStringList>

struct LyuitResolvedTexts;

// Text made of pieces: literal text, or (with an empty text) the index of an argument
// that stands there.
using LyuitPieces = QList<std::pair<QString, qsizetype>>;

/*!
    \internal
    One tag of a domain's setup. The three maps are keyed by attribute key (see
    attributeKey()) and then by visual format.
*/
class LYI18N_AUTOTEST_EXPORT LyuitTagDef
{
public:
    QString name;
    Lyuit::TagClass tagClass = Lyuit::PhraseClass;
    QSet<QString> acceptedAttributes;
    QHash<QString, QHash<int, QStringList>> argumentOrders;
    QHash<QString, QHash<int, LyLocalizedString>> patternsByKey;
    QHash<QString, QHash<int, Lyuit::TagFormatFunction>> formattersByKey;
    int newlinesBefore = 0;

    // Renders one element: its already rendered content through the pattern for its
    // attribute combination and the format. Missing patterns are logged and leave the
    // content as it is. With \a resolved, patterns, key names and delimiters that
    // resolve to plain text are taken from there instead of being converted.
    QString apply(const QStringList &languages, const QHash<QString, QString> &attributes, const QString &content,
                  const QStringList &tagPath, Lyuit::VisualFormat format,
                  LyuitResolvedTexts *resolved = nullptr) const;

    // What apply() with \a resolved gives for content made of pieces, as pieces, when
    // that needs nothing but what \a resolved already holds: no warning, no conversion,
    // no attribute value from an argument, a built-in formatting function only over
    // content it has formatted before (or the file-name one, which leaves the text as it
    // is off Windows). False otherwise; nothing is logged or converted either way.
    bool applyToPieces(const QHash<QString, QString> &attributes, const LyuitPieces &content,
                       Lyuit::VisualFormat format, const LyuitResolvedTexts &resolved, LyuitPieces &output) const;
};

class LYI18N_AUTOTEST_EXPORT LyuitSetupPrivate
{
public:
    QByteArray domain;
    QHash<QString, LyuitTagDef> tagDefs;
    QHash<int, QHash<int, Lyuit::VisualFormat>> formatsByMarker;
    // A setup of the registry, whose changes are published to the renderings; false
    // for the built-in setup while it is made.
    bool registered = false;

    static const LyuitSetupPrivate &get(const LyuitSetup &setup) { return *setup.d; }
    static LyuitSetupPrivate &get(LyuitSetup &setup) { return *setup.d; }
    static LyuitSetup *create(const QByteArray &domain) { return new LyuitSetup(domain); }
    // The registry owns the setups; users never create or destroy one.
    static void destroy(LyuitSetup *setup) { delete setup; }
    // Lyuit::setupForDomain(): the domain's setup in the registry, made from the
    // built-in one on first use.
    static LyuitSetup &forDomain(const QByteArray &domain);
    // The setup a rendering of the domain uses: the copy published in the settings the
    // conversion pinned, or the built-in setup for a domain that has none. Only valid
    // inside a settings scope.
    static const LyuitSetupPrivate &forRendering(const QByteArray &domain);
    // The built-in tags, patterns and marker formats.
    static const LyuitSetupPrivate &builtin();

    // Applies \a change (a callable without arguments that changes this setup) and
    // publishes the result, as one step under the settings lock.
    template<typename Change>
    void change(Change change);
    void setMarkerFormat(int role, int cue, Lyuit::VisualFormat format);

private:
    // Publishes a copy of this setup; the caller holds the settings lock.
    void publishLocked() const;
};

// The built-in tags, patterns and their formatting functions.
void registerBuiltinMarkup(LyuitSetup &setup);

LYI18N_AUTOTEST_EXPORT QString formatShortcut(const QStringList &languages, const QString &tagName,
                                              const QHash<QString, QString> &attributes, const QString &content,
                                              const QStringList &tagPath, Lyuit::VisualFormat format);
LYI18N_AUTOTEST_EXPORT QString formatGuiPath(const QStringList &languages, const QString &tagName,
                                             const QHash<QString, QString> &attributes, const QString &content,
                                             const QStringList &tagPath, Lyuit::VisualFormat format);
LYI18N_AUTOTEST_EXPORT QString formatFilename(const QStringList &languages, const QString &tagName,
                                              const QHash<QString, QString> &attributes, const QString &content,
                                              const QStringList &tagPath, Lyuit::VisualFormat format);

#endif
