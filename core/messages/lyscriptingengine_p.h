#ifndef LYSCRIPTINGENGINE_P_H
#define LYSCRIPTINGENGINE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//
// It is the binary interface between the library and its scripting plug-in
// (oru6/lytranscript), which is built from this tree and includes this header. It
// depends on Qt Core only, so the plug-in need not link the library.
//

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

/*!
    \internal
    The engine object that the scripting plug-in's \c load_transcript returns. The
    library calls it through these two operations, which must stay first and in this
    order in the table of virtual functions, and never deletes it.

    \c evaluate runs one interpolation (or, with the post call's name as the only
    argument, one post call). \a modulesToLoad is the library's queue of
    [module file path, language code] pairs; the engine takes the entries it is handed
    and empties the queue. A non-empty \a error reports a failure; \a fallback asks for
    the ordinary translation instead of the scripted one.
*/
class ScriptingEngine
{
public:
    virtual QString evaluate(const QList<QVariant> &arguments, const QString &language, const QString &country,
                             const QString &context, const QHash<QString, QString> &dynamicContext,
                             const QString &message, const QStringList &resolvedArguments,
                             const QList<QVariant> &resolvedValues, const QString &ordinaryTranslation,
                             QList<QStringList> &modulesToLoad, QString &error, bool &fallback) = 0;
    virtual QStringList listPostCalls(const QString &language) = 0;

protected:
    // Never deleted through this interface: the plug-in owns its engine.
    ~ScriptingEngine() = default;
};

// The plug-in's entry point, exported with C linkage under this name.
using LoadTranscriptFunction = ScriptingEngine *(*)();
#define LYI18N_TRANSCRIPT_ENTRY_POINT "load_transcript"

#endif
