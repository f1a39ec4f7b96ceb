/*
 * Answers the locate command: it takes a latitude and a longitude and prints the time zone,
 * country and subdivision found there, as text or JSON. Because coordinates may be negative, run
 * passes the arguments through positionalLast before the parser sees them, then converts both with
 * parseCoordinate. The lookup uses LyLocation or, with --grid, the separate fromLocation
 * functions, and both ways fill the same three variables for the output. An unknown place is a
 * normal answer with exit code 0; 1 is kept for bad arguments.
 */
#ifdef LYI18N_HAVE_LOCALEDATA

#include "lyi18ntool.h"

#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyLocalizedString>
#include <LyLocation>
#include <LyTimeZone>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace
{
// The parser would read "-33.87" as a cluster of short options, so the positional
// arguments are moved, in their order, behind a "--", where nothing is an option.
QStringList positionalLast(const QStringList &arguments, const QStringList &valueOptions)
{
    // Looks at the start of the argument only, so "-33.87" and "-.5" count as numbers and "--json"
    // does not. Whether the rest is a number is left to parseCoordinate.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d|\\.\\d)"));
    // QCommandLineParser skips entry 0 as the program name, so it has to stay in front. value(0)
    // gives an empty string if the list is empty.
    QStringList options{arguments.value(0)};
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // What follows a "--" is positional already. The marker itself is dropped, since the
        // return statement puts in its own.
        if (argument == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(QLatin1Char('-')) || number.match(argument).hasMatch()) {
            positional.append(argument);
            continue;
        }
        options.append(argument);
        // A value given as a separate argument has to move along with its option, or it would be
        // taken for a coordinate. The "--name=value" form is one argument and needs no such care.
        if (valueOptions.contains(argument) && i + 1 < arguments.size())
            options.append(arguments.at(++i));
    }
    // For example, "locate -33.87 151.21 --json" becomes "locate --json -- -33.87 151.21".
    return options + QStringList{QStringLiteral("--")} + positional;
}

bool parseCoordinate(const QString &text, const char *what, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    if (!ok)
        Tool::err(QStringLiteral("locate: the %1 \"%2\" is not a number").arg(QLatin1String(what), text));
    return ok;
}

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::languagesOption);
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print the answer as JSON."));
    parser.addOption(jsonOption);
    const QCommandLineOption gridOption(QStringLiteral("grid"),
                                        QStringLiteral("Answer from the coarse grid alone, as LyTimeZone::fromLocation, "
                                                       "LyCountry::fromLocation and LyCountrySubdivision::fromLocation do."));
    parser.addOption(gridOption);
    parser.addPositionalArgument(QStringLiteral("latitude"), QStringLiteral("Degrees north, -60 to 80."));
    parser.addPositionalArgument(QStringLiteral("longitude"), QStringLiteral("Degrees east, -180 to 180."));
    // Holds the option names as they are typed, one dash for a single letter and two otherwise, to
    // be compared with the raw arguments. An option with a value that is added to this command
    // must be listed here as well.
    QStringList valueOptions;
    for (const QString &name : Tool::languagesOption.names())
        valueOptions.append((name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name);
    if (!Tool::parse(parser, positionalLast(arguments, valueOptions),
                     QStringLiteral("Shows the time zone, country and subdivision at a geographic coordinate. "
                                    "Where no single one is known (the open sea, some borders, outside "
                                    "latitude -60 to 80) it says (none).")))
        return 1;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        Tool::err(QStringLiteral("locate: expected a latitude and a longitude"));
        return 1;
    }
    double latitude = 0;
    double longitude = 0;
    // The longitude is not looked at when the latitude fails, so one error is printed at most.
    if (!parseCoordinate(positional.at(0), "latitude", &latitude)
        || !parseCoordinate(positional.at(1), "longitude", &longitude))
        return 1;
    const QStringList languages = Tool::languages(parser);
    if (!languages.isEmpty())
        LyLocalizedString::setLanguages(languages);

    QString zone;
    LyCountry country;
    LyCountrySubdivision subdivision;
    // The grid functions are called with the coordinates narrowed to float, each on its own, while
    // LyLocation gets the doubles once and supplies all three answers.
    if (parser.isSet(gridOption)) {
        zone = QString::fromUtf8(LyTimeZone::fromLocation(float(latitude), float(longitude)));
        country = LyCountry::fromLocation(float(latitude), float(longitude));
        subdivision = LyCountrySubdivision::fromLocation(float(latitude), float(longitude));
    } else {
        const LyLocation location = LyLocation::fromCoordinate(latitude, longitude);
        zone = QString::fromUtf8(location.timeZoneId());
        country = location.country();
        subdivision = location.subdivision();
    }

    if (parser.isSet(jsonOption)) {
        // A missing answer is a JSON null here and not the "(none)" of the text form, so it cannot
        // be mistaken for a name. The country and the subdivision are tested separately, as one
        // may be known without the other.
        const QJsonObject object{
            {QStringLiteral("latitude"), latitude},
            {QStringLiteral("longitude"), longitude},
            {QStringLiteral("timeZone"), zone.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(zone)},
            {QStringLiteral("country"),
             country.isValid() ? QJsonValue(QJsonObject{{QStringLiteral("alpha2"), country.alpha2()},
                                                        {QStringLiteral("name"), country.name()}})
                               : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("subdivision"),
             subdivision.isValid() ? QJsonValue(QJsonObject{{QStringLiteral("code"), subdivision.code()},
                                                            {QStringLiteral("name"), subdivision.name()}})
                                   : QJsonValue(QJsonValue::Null)},
        };
        Tool::out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
        return 0;
    }

    Tool::out(QStringLiteral("Time zone:     ") + orNone(zone));
    Tool::out(QStringLiteral("Country:       ")
              + (country.isValid() ? country.alpha2() + QLatin1String("  ") + country.name() : orNone(QString())));
    Tool::out(QStringLiteral("Subdivision:   ")
              + (subdivision.isValid() ? subdivision.code() + QLatin1String("  ") + subdivision.name()
                                       : orNone(QString())));
    return 0;
}

const CommandRegistration registration({"locate", "Show the time zone, country and subdivision at a coordinate", &run});
}

#endif
