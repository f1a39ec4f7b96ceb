#ifndef LYI18NTOOL_H
#define LYI18NTOOL_H

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// One subcommand of the tool. run() gets the arguments from the subcommand's name on
// (so arguments.first() is the name) and returns the process exit code.
struct ToolCommand {
    const char *name;
    const char *summary;
    int (*run)(const QStringList &arguments);
};

// Static registration from each cmd_*.cpp: `static CommandRegistration reg({...});`
class CommandRegistration
{
public:
    explicit CommandRegistration(const ToolCommand &command);
};

const QList<ToolCommand> &toolCommands();

namespace Tool
{
// Writes to standard output / error as UTF-8, with a trailing newline.
void out(const QString &line);
void err(const QString &line);

// Sets up the parser with --help and the given description and positional syntax,
// processes the arguments, and reports errors. Returns false (after printing) when
// the command should stop with exit code 1.
bool parse(QCommandLineParser &parser, const QStringList &arguments, const QString &description);

// Options shared by the commands that translate: --domain, --lang (also --language), --locale-dir.
extern const QCommandLineOption languagesOption;
extern const QCommandLineOption localeDirOption;
extern const QCommandLineOption domainOption;
// Registers the directory given with --locale-dir (if the parser has the option) for the domain.
void registerLocaleDir(const QCommandLineParser &parser, const QByteArray &domain);
// The languages given with --lang, split at ':'; empty when not given.
QStringList languages(const QCommandLineParser &parser);
}

#endif
