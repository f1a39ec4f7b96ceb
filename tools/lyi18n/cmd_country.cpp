/*
 * Answers the country command: it turns one code or name into an LyCountry and prints the details
 * as text or, with --json, as an object. run parses the arguments, sets the languages, looks the
 * country up through findCountry and fetches its subdivisions and zones once for both output
 * forms. The subdivision tree is walked recursively, by printSubdivisions for text and by
 * subdivisionTree for JSON. Without LYI18N_HAVE_LOCALEDATA the command is neither compiled nor
 * registered.
 */
#ifdef LYI18N_HAVE_LOCALEDATA

#include "lyi18ntool.h"

#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyLocalizedString>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
QString joined(const QStringList &items)
{
    return items.isEmpty() ? QStringLiteral("(none)") : items.join(QStringLiteral(", "));
}

// Codes are tried first: a two-letter code could also be the start of some name.
LyCountry findCountry(const QString &text)
{
    // Text of any other length leaves this invalid and goes straight to the name search: "DE" is
    // tried as alpha-2, "DEU" as alpha-3, while "Peru" with its four letters skips both.
    LyCountry country;
    if (text.size() == 2)
        country = LyCountry::fromAlpha2(text);
    else if (text.size() == 3)
        country = LyCountry::fromAlpha3(text);
    // A short text that is no code is still searched as a name, so the result is invalid only when
    // that search fails too.
    return country.isValid() ? country : LyCountry::fromName(text);
}

// Prints depth first, each subdivision followed by its children one level deeper. A depth step is
// two spaces: run starts at 2, which indents by four, and the next level gets six.
void printSubdivisions(const QList<LyCountrySubdivision> &subdivisions, int depth)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const LyCountrySubdivision &subdivision : subdivisions) {
        // leftJustified pads and does not cut: "DE-BY" gets three spaces, which lines up the names
        // of one level.
        Tool::out(indent + subdivision.code().leftJustified(8) + subdivision.name());
        printSubdivisions(subdivision.subdivisions(), depth + 1);
    }
}

QJsonArray subdivisionTree(const QList<LyCountrySubdivision> &subdivisions)
{
    QJsonArray result;
    for (const LyCountrySubdivision &subdivision : subdivisions) {
        QJsonObject entry{{QStringLiteral("code"), subdivision.code()}, {QStringLiteral("name"), subdivision.name()}};
        const QList<LyCountrySubdivision> children = subdivision.subdivisions();
        // A leaf gets no "subdivisions" key at all, whereas the country object in run has the key
        // even when its array is empty.
        if (!children.isEmpty())
            entry.insert(QStringLiteral("subdivisions"), subdivisionTree(children));
        result.append(entry);
    }
    return result;
}

QStringList zoneNames(const QList<const char *> &zones)
{
    QStringList names;
    for (const char *zone : zones)
        names.append(QString::fromUtf8(zone));
    return names;
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::languagesOption);
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print the country as JSON."));
    parser.addOption(jsonOption);
    parser.addPositionalArgument(QStringLiteral("country"),
                                 QStringLiteral("Alpha-2 or alpha-3 code, or a name in any installed language."));
    if (!Tool::parse(parser, arguments,
                     QStringLiteral("Shows an ISO 3166-1 country: its codes, translated name, flag, currency, "
                                    "time zones and subdivisions.")))
        return 1;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        Tool::err(QStringLiteral("country: expected exactly one code or name"));
        return 1;
    }
    // Has to come before the first name() call, so that names are read in the requested languages.
    // An empty list leaves the current languages alone.
    const QStringList languages = Tool::languages(parser);
    if (!languages.isEmpty())
        LyLocalizedString::setLanguages(languages);

    const LyCountry country = findCountry(positional.first());
    if (!country.isValid()) {
        Tool::err(QStringLiteral("country: no country matches \"%1\"").arg(positional.first()));
        return 1;
    }
    const QList<LyCountrySubdivision> subdivisions = country.subdivisions();
    const QStringList zones = zoneNames(country.timeZoneIds());

    if (parser.isSet(jsonOption)) {
        // QJsonObject keeps its keys sorted, so the order written here is not the order printed.
        const QJsonObject object{
            {QStringLiteral("alpha2"), country.alpha2()},
            {QStringLiteral("alpha3"), country.alpha3()},
            {QStringLiteral("name"), country.name()},
            {QStringLiteral("emojiFlag"), country.emojiFlag()},
            {QStringLiteral("currencyCode"), country.currencyCode()},
            {QStringLiteral("timeZoneIds"), QJsonArray::fromStringList(zones)},
            {QStringLiteral("subdivisions"), subdivisionTree(subdivisions)},
        };
        // Indented JSON ends with a newline, which trimmed() takes off.
        Tool::out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
        return 0;
    }

    Tool::out(country.name());
    Tool::out(QStringLiteral("  Alpha-2:       ") + country.alpha2());
    Tool::out(QStringLiteral("  Alpha-3:       ") + country.alpha3());
    Tool::out(QStringLiteral("  Flag:          ") + country.emojiFlag());
    Tool::out(QStringLiteral("  Currency:      ") + (country.currencyCode().isEmpty() ? QStringLiteral("(none)")
                                                                                       : country.currencyCode()));
    Tool::out(QStringLiteral("  Time zones:    ") + joined(zones));
    Tool::out(QStringLiteral("  Subdivisions:  ") + QString::number(subdivisions.size()));
    printSubdivisions(subdivisions, 2);
    return 0;
}

const CommandRegistration registration({"country", "Show a country found by code or by name", &run});
}

#endif
