#ifndef LYUITSHAREDDATA_P_H
#define LYUITSHAREDDATA_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"
#include "lylocalizedstring.h"
#include "lyuit.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QXmlStreamEntityResolver>

class LyuitSetup;

namespace LyuitNames
{
using LyI18nNames::ownDomain;
// Every marked-up message is parsed inside this element.
inline constexpr char internalTopTag[] = "__lyuit_internal_top__";
}

namespace LyI18nPrivate
{
/*!
    \internal
    Answers the XML reader for the named entities it does not know itself (nbsp);
    an unknown name yields a null string, which the reader reports as a parse error.
*/
class LYI18N_TOOL_EXPORT LyuitEntityResolver : public QXmlStreamEntityResolver
{
public:
    ~LyuitEntityResolver() override;
    QString resolveUndeclaredEntity(const QString &name) override;

    QHash<QString, QString> entityMap;
};

/*!
    \internal
    The process-wide markup tables: entities, the UI marker vocabulary, key names,
    delimiters and the per-domain setups. Built once on first use, read-only afterwards
    except for the setup registry.
*/
struct LYI18N_TOOL_EXPORT LyuitSharedData {
    LyuitSharedData();
    ~LyuitSharedData();
    Q_DISABLE_COPY(LyuitSharedData)

    static LyuitSharedData &instance();

    QHash<QString, QString> entityTexts;
    QHash<QString, QString> entityNames;
    LyuitEntityResolver entityResolver;
    QHash<QString, int> markerRoles;
    QHash<QString, int> markerCues;
    QHash<QString, Lyuit::VisualFormat> markerFormats;
    QHash<int, QString> formatNames;
    QHash<int, QSet<int>> roleCues;
    QHash<int, LyLocalizedString> shortcutDelimiters;
    QHash<int, LyLocalizedString> pathDelimiters;
    QHash<QString, LyLocalizedString> keyLabels;
    QHash<QByteArray, LyuitSetup *> setupsByDomain;
};
}

using LyI18nPrivate::LyuitEntityResolver;
using LyI18nPrivate::LyuitSharedData;

/*!
    \internal
    The key under which patterns for a set of attribute names are stored: the names
    sorted and space-separated inside brackets, "[]" for none.
*/
LYI18N_AUTOTEST_EXPORT QString attributeKey(QStringList names);

/*!
    \internal
    A message text as quoted in markup warnings: at most 80 UTF-16 units, then "...".
*/
LYI18N_AUTOTEST_EXPORT QString clipForLog(const QString &text);

#endif
