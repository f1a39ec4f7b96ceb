/*
 * Implements the translate subcommand: it builds one message from a source text and its options,
 * converts it and prints the result to standard output. run() checks the input and registers the
 * catalog directory before it builds the message, then layers count, arguments, languages and
 * format onto it, each step replacing the message with the returned one. The conversion comes
 * after all options are accepted, so a bad option ends the command with exit code 1 and no
 * translation printed. The helpers serve the diagnostics, which go to standard error.
 */
#include "lyi18ntool.h"

#include "lymovalidator_p.h"
#include "lypackagedassets_p.h"

#include <LyCatalog>
#include <LyLocalizedString>

#include <QFileInfo>

namespace
{
// Messages are written in it; it needs no catalog.
const QLatin1String sourceLanguage("en_US");

// A directory given with --locale-dir that is not there would only make every answer
// the source text, with nothing to say why.
bool checkLocaleDir(const QCommandLineParser &parser)
{
    if (!parser.isSet(Tool::localeDirOption))
        return true;
    const QString dir = parser.value(Tool::localeDirOption);
    const QFileInfo info(dir);
    // Existence is tested first because isDir() is also false for a missing path, and the two
    // cases get different messages. An empty value counts as set and ends here as not existing.
    if (!info.exists()) {
        Tool::err(QStringLiteral("translate: the locale directory \"%1\" does not exist").arg(dir));
        return false;
    }
    if (!info.isDir()) {
        Tool::err(QStringLiteral("translate: the locale directory \"%1\" is not a directory").arg(dir));
        return false;
    }
    return true;
}

// Whether the domain has a catalog that will be used in one of the languages; a damaged
// catalog is not used. The source language and the pseudo-languages answer without one.
bool hasUsableCatalog(const QByteArray &domain, const QStringList &languages)
{
    // One usable language is enough, whatever its position: for de:en_US without a German catalog,
    // the second entry returns true and no note is printed. The comparison with sourceLanguage is
    // exact, so a plain en does not match it.
    for (const QString &language : languages) {
        if (language == sourceLanguage || LyLocalizedString::isPseudoLanguage(language))
            return true;
        const QString location = LyCatalog::catalogLocaleDir(domain, language);
        if (location.isEmpty())
            continue;
        // A location under the packaged-assets prefix is accepted without validation; any other
        // must validate as a catalog file, a null result meaning that no problem was found. A
        // damaged file does not end the search, since a later language may still have a good one.
        if (location.startsWith(QLatin1String(LyPackagedAssets::assetsPrefix)) || lyValidateMoCatalogFile(location).isNull())
            return true;
    }
    return false;
}

// Returns 1 for bad input. A message that has no translation is still printed and gives 0, so a
// script cannot tell from the exit code that no catalog was used.
int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::domainOption);
    parser.addOption(Tool::languagesOption);
    parser.addOption(Tool::localeDirOption);
    const QCommandLineOption contextOption({QStringLiteral("c"), QStringLiteral("context")},
                                           QStringLiteral("Disambiguating context (msgctxt)."),
                                           QStringLiteral("context"));
    const QCommandLineOption pluralOption({QStringLiteral("p"), QStringLiteral("plural")},
                                          QStringLiteral("Plural source text (msgid_plural)."),
                                          QStringLiteral("text"));
    const QCommandLineOption countOption({QStringLiteral("n"), QStringLiteral("count")},
                                         QStringLiteral("Number that selects the plural form; substituted as %1."),
                                         QStringLiteral("n"));
    const QCommandLineOption argOption({QStringLiteral("a"), QStringLiteral("arg")},
                                       QStringLiteral("Argument for the next placeholder (repeatable)."),
                                       QStringLiteral("value"));
    const QCommandLineOption markupOption(QStringLiteral("markup"),
                                          QStringLiteral("The text carries semantic markup (lyxi18n family)."));
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        QStringLiteral("Markup target format: plain, rich or term (default: from the context's UI marker)."),
        QStringLiteral("format"));
    parser.addOption(contextOption);
    parser.addOption(pluralOption);
    parser.addOption(countOption);
    parser.addOption(argOption);
    parser.addOption(markupOption);
    parser.addOption(formatOption);
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("Source text (msgid)."));
    if (!Tool::parse(parser, arguments, QStringLiteral("Translates one message and prints the result.")))
        return 1;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        Tool::err(QStringLiteral("translate: expected exactly one source text"));
        return 1;
    }

    // Empty without --domain: the message then gets a null domain, no directory is registered and
    // the note about missing catalogs is skipped. A given --locale-dir is checked all the same.
    const QByteArray domain = parser.value(Tool::domainOption).toUtf8();
    if (!checkLocaleDir(parser))
        return 1;
    Tool::registerLocaleDir(parser, domain);
    const QStringList languages = Tool::languages(parser);
    const QByteArray text = positional.first().toUtf8();
    const QByteArray context = parser.value(contextOption).toUtf8();
    const QByteArray plural = parser.value(pluralOption).toUtf8();

    // isSet(), not an empty value, decides between a pointer and null, so an empty --context is
    // passed on as an empty string while an absent one is null. The byte arrays are named locals,
    // so the pointers stay valid until run() returns.
    LyLocalizedString message(domain.isEmpty() ? nullptr : domain.constData(),
                              parser.isSet(contextOption) ? context.constData() : nullptr, text.constData(),
                              parser.isSet(pluralOption) ? plural.constData() : nullptr,
                              parser.isSet(markupOption));
    // The count is substituted before the --arg values and so takes %1: with -n 3 -a disk, %1 is 3
    // and %2 is disk. Without --count the first --arg is %1. Text such as 3.5, an empty value or a
    // number beyond 64 bits clears ok.
    if (parser.isSet(countOption)) {
        bool ok = false;
        const qlonglong count = parser.value(countOption).toLongLong(&ok);
        if (!ok) {
            Tool::err(QStringLiteral("translate: --count needs an integer"));
            return 1;
        }
        message = message.subs(count);
    }
    const QStringList values = parser.values(argOption);
    for (const QString &value : values)
        message = message.subs(value);
    if (!languages.isEmpty())
        message = message.withLanguages(languages);
    // Markup patterns are resolved in the process-wide languages.
    if (!languages.isEmpty() && parser.isSet(markupOption))
        LyLocalizedString::setLanguages(languages);
    if (parser.isSet(formatOption)) {
        const QString format = parser.value(formatOption);
        if (format == QLatin1String("plain")) {
            message = message.withFormat(Lyuit::FormatPlain);
        } else if (format == QLatin1String("rich")) {
            message = message.withFormat(Lyuit::FormatRich);
        } else if (format == QLatin1String("term")) {
            message = message.withFormat(Lyuit::FormatTerm);
        } else {
            Tool::err(QStringLiteral("translate: --format must be plain, rich or term"));
            return 1;
        }
    }

    const QString translated = message.toString();
    // Said after the message is converted, so that the library's own warnings about a
    // damaged catalog come first.
    const QStringList requested = languages.isEmpty() ? LyLocalizedString::languages() : languages;
    if (!domain.isEmpty() && !requested.isEmpty() && !hasUsableCatalog(domain, requested)) {
        // Both values go into one arg() call, so a %2 inside the domain name is not taken for a
        // placeholder.
        Tool::err(QStringLiteral("translate: note: the domain \"%1\" has no catalog in any of the languages %2")
                      .arg(QString::fromUtf8(domain), requested.join(QLatin1Char(':'))));
    }
    Tool::out(translated);
    return 0;
}

const CommandRegistration registration({"translate", "Translate a message from a domain's catalogs", &run});
}
