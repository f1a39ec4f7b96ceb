/*
 * Runs the subcommand named by the first argument and returns its result as the exit code.
 * Commands are looked up in the registry, so a new one needs no change here.
 */
#include "lyi18ntool.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace
{
void usage()
{
    Tool::out(QStringLiteral("Usage: lyi18n <command> [options] [arguments]\n\nCommands:"));
    // Sorts a copy, because the registry is const and its order follows static initialization,
    // which is not fixed between source files.
    QList<ToolCommand> commands = toolCommands();
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand &a, const ToolCommand &b) { return std::strcmp(a.name, b.name) < 0; });
    for (const ToolCommand &command : std::as_const(commands)) {
        Tool::out(QStringLiteral("  %1  %2")
                      .arg(QString::fromLatin1(command.name).leftJustified(12), QString::fromUtf8(command.summary)));
    }
    Tool::out(QStringLiteral("\nRun 'lyi18n <command> --help' for the options of a command."));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lyi18n"));

    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.at(1) == QLatin1String("--help") || arguments.at(1) == QLatin1String("-h")
        || arguments.at(1) == QLatin1String("help")) {
        // Asking for help returns 0; giving no command at all prints the same text but returns 1.
        usage();
        return arguments.size() < 2 ? 1 : 0;
    }
    const QString name = arguments.at(1);
    for (const ToolCommand &command : toolCommands()) {
        if (name == QLatin1String(command.name)) {
            // For lyi18n translate -l de Hi, the program entry is dropped and the command's slot
            // is overwritten, leaving "lyi18n translate", -l, de, Hi. The name was copied above,
            // so it survives both changes.
            arguments.removeFirst();
            // QCommandLineParser takes the first entry as the program name.
            arguments.first() = QStringLiteral("lyi18n ") + name;
            return command.run(arguments);
        }
    }
    Tool::err(QStringLiteral("lyi18n: unknown command '%1'").arg(name));
    usage();
    return 1;
}
