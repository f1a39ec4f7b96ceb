#include "lyi18ntool.h"

#include <LyLocalizedString>

namespace
{
// The text's domain when none is given: one without catalogs, so that the text is
// rendered as written (or pseudo-translated) and the conversion is free of the
// missing-domain warning. The library's own domain would not do: its messages are the
// tag patterns, which a pseudo-language translates as pieces of other texts.
constexpr char renderDomain[] = "lyi18n-render";

// --format plain|rich|term; not given means the context's UI marker decides.
bool parseFormat(const QCommandLineParser &parser, const QCommandLineOption &option, Lyuit::VisualFormat &format)
{
    // Leaves format as the caller set it, so run goes on with FormatUndefined and the marker can
    // decide.
    if (!parser.isSet(option))
        return true;
    // If the option is repeated, the last value counts. The names are compared exactly, so "Plain"
    // is refused.
    const QString name = parser.value(option);
    if (name == QLatin1String("plain"))
        format = Lyuit::FormatPlain;
    else if (name == QLatin1String("rich"))
        format = Lyuit::FormatRich;
    else if (name == QLatin1String("term"))
        format = Lyuit::FormatTerm;
    else {
        Tool::err(QStringLiteral("render: --format must be plain, rich or term"));
        return false;
    }
    return true;
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(Tool::domainOption);
    parser.addOption(Tool::languagesOption);
    parser.addOption(Tool::localeDirOption);
    const QCommandLineOption contextOption(
        {QStringLiteral("c"), QStringLiteral("context")},
        QStringLiteral("Message context; a UI marker at its start chooses the format when --format is not given."),
        QStringLiteral("context"));
    parser.addOption(contextOption);
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("Target format: plain, rich or term."),
                                          QStringLiteral("format"));
    parser.addOption(formatOption);
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("Text with semantic markup."));
    if (!Tool::parse(parser, arguments,
                     QStringLiteral("Renders the semantic markup of a text to plain, rich or terminal text.")))
        return 1;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        Tool::err(QStringLiteral("render: expected exactly one text"));
        return 1;
    }
    Lyuit::VisualFormat format = Lyuit::FormatUndefined;
    if (!parseFormat(parser, formatOption, format))
        return 1;

    const QByteArray domain = parser.isSet(Tool::domainOption) ? parser.value(Tool::domainOption).toUtf8()
                                                               : QByteArray(renderDomain);
    Tool::registerLocaleDir(parser, domain);
    const QByteArray text = positional.first().toUtf8();
    const QByteArray context = parser.value(contextOption).toUtf8();

    LyLocalizedString message(domain.constData(), parser.isSet(contextOption) ? context.constData() : nullptr,
                              text.constData(), nullptr, true);
    const QStringList languages = Tool::languages(parser);
    if (!languages.isEmpty())
        LyLocalizedString::setLanguages(languages);
    Tool::out(message.withFormat(format).toString());
    return 0;
}

const CommandRegistration registration({"render", "Render a text with semantic markup", &run});
}
