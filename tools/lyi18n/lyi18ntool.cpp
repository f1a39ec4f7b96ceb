/*
 * Holds what the subcommands share: the command list, filled by the registration objects and read
 * by main(), and the option, parsing and output helpers. A subcommand adds its options to the
 * parser, calls Tool::parse(), and only then uses registerLocaleDir() and languages(), since both
 * read the parsed result.
 */
#include "lyi18ntool.h"

#include <LyLocalizedString>

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace
{
// Built on first use. Registrations run during static initialization, whose order between source
// files C++ leaves open, so a list at namespace scope might not exist yet when the first one
// appends.
QList<ToolCommand> &registry()
{
    static QList<ToolCommand> commands;
    return commands;
}
}

CommandRegistration::CommandRegistration(const ToolCommand &command)
{
    // The stored copy holds only the pointers to name and summary, so the strings must outlive the
    // list, as string literals do.
    registry().append(command);
}

const QList<ToolCommand> &toolCommands()
{
    return registry();
}

namespace Tool
{
const QCommandLineOption languagesOption(
    {QStringLiteral("l"), QStringLiteral("lang"), QStringLiteral("language")},
    QStringLiteral("Languages in order of preference, separated by ':' (default: from the environment); "
                   "the pseudo-languages en_XA and ar_XB need no catalog."),
    QStringLiteral("languages"));
const QCommandLineOption localeDirOption(
    QStringLiteral("locale-dir"),
    QStringLiteral("Directory holding <lang>/LC_MESSAGES/<domain>.mo catalogs for the domain."),
    QStringLiteral("dir"));
const QCommandLineOption domainOption({QStringLiteral("d"), QStringLiteral("domain")},
                                      QStringLiteral("Translation domain."), QStringLiteral("domain"));

void out(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void err(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

bool parse(QCommandLineParser &parser, const QStringList &arguments, const QString &description)
{
    parser.setApplicationDescription(description);
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments)) {
        err(parser.errorText());
        return false;
    }
    // Reached only if parsing succeeded, so an unknown option is reported as an error even next to
    // --help. Help ends the process here, before a caller can complain about missing positional
    // arguments.
    if (parser.isSet(help)) {
        out(parser.helpText());
        std::exit(0);
    }
    return true;
}

void registerLocaleDir(const QCommandLineParser &parser, const QByteArray &domain)
{
    if (!domain.isEmpty() && parser.isSet(localeDirOption))
        LyLocalizedString::addDomainLocaleDir(domain, parser.value(localeDirOption));
}

QStringList languages(const QCommandLineParser &parser)
{
    if (!parser.isSet(languagesOption))
        return QStringList();
    // Empty parts are dropped: de::fr gives de and fr, and a lone colon gives an empty list, the
    // same as no --lang.
    return parser.value(languagesOption).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}
}
