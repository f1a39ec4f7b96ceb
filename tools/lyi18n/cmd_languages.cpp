#include "lyi18ntool.h"

#include <LyLocalizedString>

#include <algorithm>

namespace
{
int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::localeDirOption);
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

    QStringList languages = LyLocalizedString::availableDomainTranslations(domain).values();
    std::sort(languages.begin(), languages.end());
    for (const QString &language : std::as_const(languages))
        Tool::out(language);
    return 0;
}

const CommandRegistration registration({"languages", "List the languages a domain is translated into", &run});
}
