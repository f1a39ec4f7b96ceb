/*
 * Answers the languages command in two ways: it lists the languages a domain is translated into
 * or, with --check, reports on each named language and sums the reports up in the exit code. A
 * check first has catalogFault validate the catalog, if one is found, and then asks the library
 * whether the language is translated. The locale directory is registered before either path looks
 * anything up.
 */
#include "lyi18ntool.h"

#include "lymovalidator_p.h"
#include "lypackagedassets_p.h"

#include <LyCatalog>
#include <LyLocalizedString>

#include <algorithm>

namespace
{
// Exit codes of --check when a language is not translated, and when a catalog is
// damaged (which wins); 1 stays the usage error.
constexpr int notTranslatedExitCode = 2;
constexpr int damagedExitCode = 3;

// What is wrong with the catalog at location, or a null string when it is sound, checked
// as the library checks it before binding it.
QString catalogFault(const QString &location)
{
    // A packaged asset is read through LyPackagedAssets and validated as bytes; any other location
    // is validated as a file.
    if (!location.startsWith(QLatin1String(LyPackagedAssets::assetsPrefix)))
        return lyValidateMoCatalogFile(location);
    bool ok = false;
    const QByteArray bytes = LyPackagedAssets::readFile(location, &ok);
    // The text for a failed read is not null, so run reports an unreadable asset as damaged too.
    return ok ? lyValidateMoCatalog(bytes) : QStringLiteral("cannot be read");
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::localeDirOption);
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Report whether the domain, as the application domain, is translated into the "
                       "language instead of listing (repeatable). Exit code 2 when one is not, 3 when a "
                       "catalog is damaged."),
        QStringLiteral("language"));
    parser.addOption(checkOption);
    parser.addPositionalArgument(QStringLiteral("domain"), QStringLiteral("Translation domain."));
    if (!Tool::parse(parser, arguments,
                     QStringLiteral("Lists the languages into which a domain is translated "
                                    "(the source language en_US included).")))
        return 1;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        Tool::err(QStringLiteral("languages: expected exactly one domain"));
        return 1;
    }
    const QByteArray domain = positional.first().toUtf8();
    Tool::registerLocaleDir(parser, domain);

    if (parser.isSet(checkOption)) {
        // isApplicationTranslatedInto takes no domain, so the domain under test has to be made the
        // application domain before the loop.
        LyLocalizedString::setApplicationDomain(domain);
        int exitCode = 0;
        const QStringList checked = parser.values(checkOption);
        for (const QString &language : checked) {
            const QString location = LyCatalog::catalogLocaleDir(domain, language);
            // No location means there is nothing to validate. The null fault then sends the
            // language on to the translated test, which gives the answer.
            const QString fault = location.isEmpty() ? QString() : catalogFault(location);
            if (!fault.isNull()) {
                Tool::out(QStringLiteral("%1: damaged catalog \"%2\": %3").arg(language, location, fault));
                exitCode = damagedExitCode;
                continue;
            }
            const bool translated = LyLocalizedString::isApplicationTranslatedInto(language);
            Tool::out(language + (translated ? QStringLiteral(": translated") : QStringLiteral(": not translated")));
            // Keeps a 3 once it is set: an untranslated language followed by a damaged one gives
            // 2, then 3, and the reverse order stays at 3.
            if (!translated && exitCode != damagedExitCode)
                exitCode = notTranslatedExitCode;
        }
        return exitCode;
    }

    QStringList languages = LyLocalizedString::availableDomainTranslations(domain).values();
    // Sorting makes the listing independent of the order in which values() returns the languages.
    std::sort(languages.begin(), languages.end());
    for (const QString &language : std::as_const(languages))
        Tool::out(language);
    return 0;
}

const CommandRegistration registration({"languages", "List the languages a domain is translated into", &run});
}
