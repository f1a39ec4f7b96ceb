#ifndef TRANSLATIONSTATE_P_H
#define TRANSLATIONSTATE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyannotatedmutex_p.h"
#include "lyi18n_global_p.h"
#include "lyuit.h"

#include <QHash>
#include <QRecursiveMutex>
#include <QStringList>

class LyCatalog;
class LyuitRenderer;
struct LyuitTemplate;
class ScriptingEngine;

/*!
    \internal
    The one process-wide record shared by every conversion: application domain,
    language list, the catalog and formatter caches, the scripting bookkeeping and the
    recursive lock that serialises conversions.
*/
class LYI18N_AUTOTEST_EXPORT TranslationState
{
public:
    TranslationState();
    ~TranslationState();
    Q_DISABLE_COPY(TranslationState)

    static TranslationState *instance();

    // Appends the list entries that one locale string (as found in LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG or the system locale) stands for.
    static void appendLocaleVariants(QStringList &list, const QString &value);

    LyCatalog &getCatalog(const QByteArray &domain, const QString &language);
    // getCatalog for a caller that holds the lock already (a conversion): spares
    // taking the recursive lock once more per language tried.
    LyCatalog &getCatalogLocked(const QByteArray &domain, const QString &language);
    QString formatMarkup(const QByteArray &domain, const QString &language, const QString &context,
                         const QString &text, Lyuit::VisualFormat format, const LyuitTemplate *source = nullptr);

    QHash<QByteArray, QHash<QString, LyCatalog *>> catalogs;
    QStringList languages;
    QByteArray ownDomain;
    QByteArray applicationDomain;
    QString sourceLanguage;
    QStringList localeLanguages;
    QString scriptFence;
    QString interpolationStart;
    QString interpolationEnd;
    QChar placeholderChar;
    QChar scriptArgumentChar;
    QString scriptDirectory;
    QHash<QString, QList<QByteArray>> scriptModules;
    QList<QStringList> scriptModulesToLoad;
    bool scriptingLoadAttempted = false;
    ScriptingEngine *scriptingEngine = nullptr;
    QHash<QString, LyuitRenderer *> markupFormatters;
    LyAnnotatedRecursiveMutex lock;

private:
    // The catalog asked for last: most conversions in a row use the same pair.
    QByteArray m_lastCatalogDomain;
    QString m_lastCatalogLanguage;
    LyCatalog *m_lastCatalog = nullptr;
};

#endif
