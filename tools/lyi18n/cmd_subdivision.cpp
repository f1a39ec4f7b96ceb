/*
 * Answers the subdivision command: it looks one subdivision up by its code and prints its name,
 * country, parent, time zones and direct children as text or JSON. run collects these values once
 * and then takes one of the two output paths. Unlike the country command it stops at the direct
 * children and does not descend further. A code that is not found ends with an error and exit code
 * 1 before anything is printed as a result.
 */
#ifdef LYI18N_HAVE_LOCALEDATA

#include "lyi18ntool.h"

#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyLocalizedString>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace
{
// An empty list gives "(none)", so the label in the text output is never left without a value. The
// JSON path does not use this and writes an empty array.
QString joined(const QStringList &items)
{
    return items.isEmpty() ? QStringLiteral("(none)") : items.join(QStringLiteral(", "));
}

// Shortens a subdivision to its code and name, for the parent and the children in the JSON output.
// An invalid one becomes null, which is how a subdivision without a parent shows up.
QJsonValue reference(const LyCountrySubdivision &subdivision)
{
    if (!subdivision.isValid())
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{QStringLiteral("code"), subdivision.code()}, {QStringLiteral("name"), subdivision.name()}};
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::languagesOption);
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print the subdivision as JSON."));
    parser.addOption(jsonOption);
    parser.addPositionalArgument(QStringLiteral("code"), QStringLiteral("ISO 3166-2 code, for example DE-BY."));
    if (!Tool::parse(parser, arguments,
                     QStringLiteral("Shows an ISO 3166-2 subdivision: its translated name, country, parent, "
                                    "time zones and direct subdivisions.")))
        return 1;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        Tool::err(QStringLiteral("subdivision: expected exactly one code"));
        return 1;
    }
    // The languages are set before the lookup and thus before any name() call below. Without
    // requested languages the current ones stay in force.
    const QStringList languages = Tool::languages(parser);
    if (!languages.isEmpty())
        LyLocalizedString::setLanguages(languages);

    // The code is passed on exactly as typed, and there is no fallback to a search by name as in
    // the country command.
    const LyCountrySubdivision subdivision = LyCountrySubdivision::fromCode(positional.first());
    if (!subdivision.isValid()) {
        Tool::err(QStringLiteral("subdivision: no subdivision has the code \"%1\"").arg(positional.first()));
        return 1;
    }
    const LyCountry country = subdivision.country();
    const LyCountrySubdivision parent = subdivision.parent();
    const QList<LyCountrySubdivision> children = subdivision.subdivisions();
    QStringList zones;
    // The returned list is a temporary that the range-based loop keeps alive to its end; the names
    // are copied into QString for both output forms.
    for (const char *zone : subdivision.timeZoneIds())
        zones.append(QString::fromUtf8(zone));

    if (parser.isSet(jsonOption)) {
        QJsonArray childArray;
        for (const LyCountrySubdivision &child : children)
            childArray.append(reference(child));
        // The keys come out in alphabetical order, because QJsonObject sorts them.
        const QJsonObject object{
            {QStringLiteral("code"), subdivision.code()},
            {QStringLiteral("name"), subdivision.name()},
            {QStringLiteral("country"),
             QJsonObject{{QStringLiteral("alpha2"), country.alpha2()}, {QStringLiteral("name"), country.name()}}},
            {QStringLiteral("parent"), reference(parent)},
            {QStringLiteral("timeZoneIds"), QJsonArray::fromStringList(zones)},
            {QStringLiteral("subdivisions"), childArray},
        };
        Tool::out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
        return 0;
    }

    Tool::out(subdivision.name());
    Tool::out(QStringLiteral("  Code:          ") + subdivision.code());
    Tool::out(QStringLiteral("  Country:       ") + country.alpha2() + QLatin1String("  ") + country.name());
    // An invalid parent is tested for here, since its code and name would otherwise leave the line
    // blank after the label.
    Tool::out(QStringLiteral("  Parent:        ")
              + (parent.isValid() ? parent.code() + QLatin1String("  ") + parent.name() : QStringLiteral("(none)")));
    Tool::out(QStringLiteral("  Time zones:    ") + joined(zones));
    Tool::out(QStringLiteral("  Subdivisions:  ") + QString::number(children.size()));
    // Four spaces place the children below the labels, and padding the code to eight characters
    // lines up their names.
    for (const LyCountrySubdivision &child : children)
        Tool::out(QStringLiteral("    ") + child.code().leftJustified(8) + child.name());
    return 0;
}

const CommandRegistration registration({"subdivision", "Show a country subdivision found by its code", &run});
}

#endif
