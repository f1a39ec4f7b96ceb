#include "lyuitsetup_p.h"

#include "lyi18n_global_p.h"
#include "lylocalizedstring_p.h"
#include "lyuitentities_p.h"
#include "lyuitrenderer_p.h"
#include "lysubstitution_p.h"
#include "lyuitshareddata_p.h"
#include "translationstate_p.h"

#include <QDir>
#include <QVarLengthArray>

using LyuitNames::ownDomain;

namespace
{
// The tag whose rich patterns make a link, and the attribute holding its target (the
// content is the target when the attribute is absent).
const QLatin1String linkTag("link");
const QLatin1String urlAttribute("url");

// The text a rich pattern of the link tag places as the link's target: the url value
// as every attribute value is placed (escaped), else the rendered content.
QString linkTarget(const QHash<QString, QString> &attributes, const QString &content)
{
    const auto url = attributes.constFind(urlAttribute);
    return url == attributes.constEnd() ? content : escapeMarkup(*url);
}

// One row of the built-in pattern table: the plain pattern also serves terminal text
// unless the tag already has a terminal pattern for the attribute combination.
void addRow(LyuitSetup &setup, const QString &tag, const QStringList &attributes, const LyLocalizedString &plain,
            const LyLocalizedString &rich, Lyuit::TagFormatFunction formatter, int newlinesBefore)
{
    setup.setTagPattern(tag, attributes, Lyuit::FormatPlain, plain, formatter, newlinesBefore);
    const LyuitTagDef &def = *LyuitSetupPrivate::get(setup).tagDefs.constFind(tag);
    if (!def.patternsByKey.value(attributeKey(attributes)).contains(Lyuit::FormatTerm))
        setup.setTagPattern(tag, attributes, Lyuit::FormatTerm, plain, formatter, newlinesBefore);
    setup.setTagPattern(tag, attributes, Lyuit::FormatRich, rich, formatter, newlinesBefore);
}

// Converts the library's own messages (key names, delimiters): straight, or through
// what a renderer has resolved already.
struct OwnMessages {
    const QStringList &languages;
    LyuitResolvedTexts *resolved = nullptr;
    // False once a message had to be converted (it may warn or run a script), so that
    // the result is not remembered.
    mutable bool allResolved = true;
    QString operator()(const LyLocalizedString &message) const
    {
        if (resolved && languages.isEmpty()) {
            if (const QString *text = resolved->resolve(message))
                return substitutePlaceholders(*text, QStringList(), LyI18nPrivate::TranslationState::instance()->placeholderChar);
        }
        allResolved = false;
        return message.toString(languages);
    }
};

// The delimiter message for a format; a format without one gives an empty message,
// whose conversion reports itself and yields an empty delimiter.
QString delimiter(const QHash<int, LyLocalizedString> &delimiters, const OwnMessages &convert,
                  Lyuit::VisualFormat format)
{
    // Resolved texts are remembered by the message's record: only a stored message
    // may be handed over, never a temporary.
    const auto found = delimiters.constFind(format);
    if (found == delimiters.constEnd()) {
        convert.allResolved = false;
        return LyLocalizedString().toString(convert.languages);
    }
    return convert(*found);
}

QString shortcutText(const OwnMessages &convert, const QString &content, Lyuit::VisualFormat format)
{
    const LyuitSharedData &shared = LyuitSharedData::instance();

    // The first "+" or "-" decides which of the two separates the keys.
    QStringList keys;
    const qsizetype plus = content.indexOf(QLatin1Char('+'));
    const qsizetype minus = content.indexOf(QLatin1Char('-'));
    if (plus < 0 && minus < 0) {
        keys.append(content);
    } else {
        const QChar separator = minus < 0 || (plus >= 0 && plus < minus) ? QLatin1Char('+') : QLatin1Char('-');
        keys = content.split(separator, Qt::SkipEmptyParts);
    }

    for (QString &key : keys) {
        key = key.trimmed();
        const auto label = shared.keyLabels.constFind(key.toLower());
        if (label != shared.keyLabels.constEnd())
            key = convert(*label);
    }
    return keys.join(delimiter(shared.shortcutDelimiters, convert, format));
}

QString guiPathText(const OwnMessages &convert, const QString &content, Lyuit::VisualFormat format)
{
    // Whichever of "|" and "->" comes first separates the parts. Content rendered from
    // the parsed markup has its ">" written as "&gt;", while the fallback keeps the
    // text as written; both spellings are the same arrow.
    const QLatin1String arrow("->");
    const QLatin1String writtenArrow("-&gt;");
    const qsizetype bar = content.indexOf(QLatin1Char('|'));
    const qsizetype plainArrow = content.indexOf(arrow);
    const qsizetype referenceArrow = content.indexOf(writtenArrow);
    const qsizetype firstArrow =
        plainArrow < 0 ? referenceArrow : (referenceArrow < 0 ? plainArrow : qMin(plainArrow, referenceArrow));
    if (bar < 0 && firstArrow < 0)
        return content;
    QStringList parts;
    if (firstArrow < 0 || (bar >= 0 && bar < firstArrow))
        parts = content.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    else
        parts = QString(content).replace(writtenArrow, arrow).split(arrow, Qt::SkipEmptyParts);
    return parts.join(delimiter(LyuitSharedData::instance().pathDelimiters, convert, format));
}
}

void registerBuiltinMarkup(LyuitSetup &setup)
{
    const QStringList none;
    const QString top = QLatin1String(LyuitNames::internalTopTag);

    // Every pattern below is shown to translators of the library's own catalog: the
    // comments say where each one appears and what its placeholders are. A "plain"
    // pattern also serves terminal output; a "rich" one is a piece of HTML.

    // Structuring tags: each gets its class, then its patterns.
    setup.setTagClass(top, Lyuit::StructuringClass);
    addRow(setup, top, none,
           // TRANSLATORS: Frame around a whole marked-up message in plain text; %1 is the message. Keep it "%1".
           lyi18ndc(ownDomain, "tag-format-pattern <> plain", "%1"),
           // TRANSLATORS: Frame around a whole marked-up message in rich text (HTML); %1 is the message. Keep it "%1".
           lyi18ndc(ownDomain, "tag-format-pattern <> rich", "%1"), nullptr, 0);
    setup.setTagClass(QStringLiteral("title"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("title"), none,
           // TRANSLATORS: A title (<title>) in plain text; %1 is the title.
           lyi18ndc(ownDomain, "tag-format-pattern <title> plain", "== %1 =="),
           // TRANSLATORS: A title (<title>) in rich text (HTML); %1 is the title. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <title> rich", "<h2>%1</h2>"), nullptr, 2);
    setup.setTagClass(QStringLiteral("subtitle"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("subtitle"), none,
           // TRANSLATORS: A subtitle (<subtitle>) in plain text; %1 is the subtitle.
           lyi18ndc(ownDomain, "tag-format-pattern <subtitle> plain", "~ %1 ~"),
           // TRANSLATORS: A subtitle (<subtitle>) in rich text (HTML); %1 is the subtitle. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <subtitle> rich", "<h3>%1</h3>"), nullptr, 2);
    setup.setTagClass(QStringLiteral("para"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("para"), none,
           // TRANSLATORS: A paragraph (<para>) in plain text; %1 is its text. Paragraphs are already
           // separated by a blank line, so this is normally kept as "%1".
           lyi18ndc(ownDomain, "tag-format-pattern <para> plain", "%1"),
           // TRANSLATORS: A paragraph (<para>) in rich text (HTML); %1 is its text. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <para> rich", "<p>%1</p>"), nullptr, 2);
    setup.setTagClass(QStringLiteral("list"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("list"), none,
           // TRANSLATORS: A list (<list>) in plain text; %1 is its items, one a line.
           lyi18ndc(ownDomain, "tag-format-pattern <list> plain", "%1"),
           // TRANSLATORS: A list (<list>) in rich text (HTML); %1 is its items. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <list> rich", "<ul>%1</ul>"), nullptr, 1);
    setup.setTagClass(QStringLiteral("item"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("item"), none,
           // TRANSLATORS: A list item (<item>) in plain text: indent and bullet, then %1, the item's text.
           lyi18ndc(ownDomain, "tag-format-pattern <item> plain", "  * %1"),
           // TRANSLATORS: A list item (<item>) in rich text (HTML); %1 is the item's text. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <item> rich", "<li>%1</li>"), nullptr, 1);

    // Phrase tags, created by their first pattern.
    const QString note = QStringLiteral("note");
    const QStringList label{QStringLiteral("label")};
    addRow(setup, note, none,
           // TRANSLATORS: A note (<note>) in plain text: the label "Note" and %1, the note's text.
           // Use your language's punctuation after the label.
           lyi18ndc(ownDomain, "tag-format-pattern <note> plain", "Note: %1"),
           // TRANSLATORS: A note (<note>) in rich text (HTML): the label "Note" in italics and %1,
           // the note's text. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <note> rich", "<i>Note</i>: %1"), nullptr, 0);
    addRow(setup, note, label,
           // TRANSLATORS: A note with its own label (<note label="...">) in plain text. Only the
           // punctuation between the label and the text is yours to adapt.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <note label=> plain\n"
                    "%1 is the text, %2 is the note label",
                    "%2: %1"),
           // TRANSLATORS: A note with its own label (<note label="...">) in rich text (HTML). Keep the
           // tags; only the punctuation between the label and the text is yours to adapt.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <note label=> rich\n"
                    "%1 is the text, %2 is the note label",
                    "<i>%2</i>: %1"),
           nullptr, 0);

    const QString warning = QStringLiteral("warning");
    addRow(setup, warning, none,
           // TRANSLATORS: A warning (<warning>) in plain text: the label "WARNING" and %1, the
           // warning's text. The capitals stand in for bold type, which plain text lacks.
           lyi18ndc(ownDomain, "tag-format-pattern <warning> plain", "WARNING: %1"),
           // TRANSLATORS: A warning (<warning>) in rich text (HTML): the label "Warning" in bold and
           // %1, the warning's text. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <warning> rich", "<b>Warning</b>: %1"), nullptr, 0);
    addRow(setup, warning, label,
           // TRANSLATORS: A warning with its own label (<warning label="...">) in plain text. Only the
           // punctuation between the label and the text is yours to adapt.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <warning label=> plain\n"
                    "%1 is the text, %2 is the warning label",
                    "%2: %1"),
           // TRANSLATORS: A warning with its own label (<warning label="...">) in rich text (HTML).
           // Keep the tags; only the punctuation between the label and the text is yours to adapt.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <warning label=> rich\n"
                    "%1 is the text, %2 is the warning label",
                    "<b>%2</b>: %1"),
           nullptr, 0);

    const QString link = linkTag;
    addRow(setup, link, none,
           // TRANSLATORS: A link without a description (<link>) in plain text; %1 is the address.
           lyi18ndc(ownDomain, "tag-format-pattern <link> plain", "%1"),
           // TRANSLATORS: A link without a description (<link>) in rich text (HTML); %1 is the
           // address, both as target and as text. Keep the tags and the quotes of the attribute.
           lyi18ndc(ownDomain, "tag-format-pattern <link> rich", "<a href=\"%1\">%1</a>"), nullptr, 0);
    addRow(setup, link, {urlAttribute},
           // TRANSLATORS: A link with a description (<link url="...">) in plain text: the description,
           // then the address in parentheses.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <link url=> plain\n"
                    "%1 is the descriptive text, %2 is the URL",
                    "%1 (%2)"),
           // TRANSLATORS: A link with a description (<link url="...">) in rich text (HTML). Keep the
           // tags and the quotes of the attribute.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <link url=> rich\n"
                    "%1 is the descriptive text, %2 is the URL",
                    "<a href=\"%2\">%1</a>"),
           nullptr, 0);

    addRow(setup, QStringLiteral("filename"), none,
           // TRANSLATORS: A file or folder name (<filename>) in plain text; %1 is the name. Use your
           // language's quotation marks.
           lyi18ndc(ownDomain, "tag-format-pattern <filename> plain", "‘%1’"),
           // TRANSLATORS: A file or folder name (<filename>) in rich text (HTML); %1 is the name, in a
           // fixed-width font. Use your language's quotation marks; keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <filename> rich", "‘<tt>%1</tt>’"), &formatFilename, 0);
    addRow(setup, QStringLiteral("application"), none,
           // TRANSLATORS: An application name (<application>) in plain text; %1 is the name.
           lyi18ndc(ownDomain, "tag-format-pattern <application> plain", "%1"),
           // TRANSLATORS: An application name (<application>) in rich text (HTML); %1 is the name.
           lyi18ndc(ownDomain, "tag-format-pattern <application> rich", "%1"), nullptr, 0);

    const QString command = QStringLiteral("command");
    addRow(setup, command, none,
           // TRANSLATORS: A command name (<command>) in plain text; %1 is the command.
           lyi18ndc(ownDomain, "tag-format-pattern <command> plain", "%1"),
           // TRANSLATORS: A command name (<command>) in rich text (HTML); %1 is the command, in a
           // fixed-width font. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <command> rich", "<tt>%1</tt>"), nullptr, 0);
    addRow(setup, command, {QStringLiteral("section")},
           // TRANSLATORS: A command with its manual section (<command section="...">) in plain text,
           // written the way manual pages are cited, as in ls(1).
           lyi18ndc(ownDomain,
                    "tag-format-pattern <command section=> plain\n"
                    "%1 is the command name, %2 is its man section",
                    "%1(%2)"),
           // TRANSLATORS: A command with its manual section (<command section="...">) in rich text
           // (HTML), written the way manual pages are cited, as in ls(1). Keep the tags.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <command section=> rich\n"
                    "%1 is the command name, %2 is its man section",
                    "<tt>%1(%2)</tt>"),
           nullptr, 0);

    addRow(setup, QStringLiteral("resource"), none,
           // TRANSLATORS: The name of a resource such as a document, a device or a server (<resource>)
           // in plain text; %1 is the name. Use your language's quotation marks.
           lyi18ndc(ownDomain, "tag-format-pattern <resource> plain", "“%1”"),
           // TRANSLATORS: The name of a resource such as a document, a device or a server (<resource>)
           // in rich text (HTML); %1 is the name. Use your language's quotation marks.
           lyi18ndc(ownDomain, "tag-format-pattern <resource> rich", "“%1”"), nullptr, 0);
    addRow(setup, QStringLiteral("icode"), none,
           // TRANSLATORS: A piece of code or a command line inside running text (<icode>) in plain
           // text; %1 is the code. Use your language's quotation marks.
           lyi18ndc(ownDomain, "tag-format-pattern <icode> plain", "“%1”"),
           // TRANSLATORS: A piece of code inside running text (<icode>) in rich text (HTML); %1 is the
           // code, in a fixed-width font. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <icode> rich", "<tt>%1</tt>"), nullptr, 0);
    addRow(setup, QStringLiteral("bcode"), none,
           // TRANSLATORS: A block of code (<bcode>) in plain text: %1 is the code, on lines of its own.
           // Keep the line breaks.
           lyi18ndc(ownDomain, "tag-format-pattern <bcode> plain", "\n%1\n"),
           // TRANSLATORS: A block of code (<bcode>) in rich text (HTML); %1 is the code. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <bcode> rich", "<pre>%1</pre>"), nullptr, 2);
    addRow(setup, QStringLiteral("shortcut"), none,
           // TRANSLATORS: A keyboard shortcut (<shortcut>) in plain text; %1 is the shortcut, its keys
           // already translated and joined by the key delimiter.
           lyi18ndc(ownDomain, "tag-format-pattern <shortcut> plain", "%1"),
           // TRANSLATORS: A keyboard shortcut (<shortcut>) in rich text (HTML); %1 is the shortcut, its
           // keys already translated and joined by the key delimiter. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <shortcut> rich", "<b>%1</b>"), &formatShortcut, 0);
    addRow(setup, QStringLiteral("interface"), none,
           // TRANSLATORS: A path through the user interface, such as a menu entry (<interface>), in
           // plain text; %1 is the path, its steps joined by the path delimiter.
           lyi18ndc(ownDomain, "tag-format-pattern <interface> plain", "|%1|"),
           // TRANSLATORS: A path through the user interface, such as a menu entry (<interface>), in
           // rich text (HTML); %1 is the path, its steps joined by the path delimiter. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <interface> rich", "<i>%1</i>"), &formatGuiPath, 0);

    const QString emphasis = QStringLiteral("emphasis");
    addRow(setup, emphasis, none,
           // TRANSLATORS: Emphasised words (<emphasis>) in plain text; %1 is the words. The stars
           // stand in for italics.
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis> plain", "*%1*"),
           // TRANSLATORS: Emphasised words (<emphasis>) in rich text (HTML); %1 is the words. Keep the
           // tags.
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis> rich", "<i>%1</i>"), nullptr, 0);
    addRow(setup, emphasis, {QStringLiteral("strong")},
           // TRANSLATORS: Strongly emphasised words (<emphasis strong="1">) in plain text; %1 is the
           // words. The double stars stand in for bold type.
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis-strong> plain", "**%1**"),
           // TRANSLATORS: Strongly emphasised words (<emphasis strong="1">) in rich text (HTML); %1 is
           // the words. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis-strong> rich", "<b>%1</b>"), nullptr, 0);

    addRow(setup, QStringLiteral("placeholder"), none,
           // TRANSLATORS: A placeholder the user replaces with a value of their own (<placeholder>),
           // as in a command synopsis, in plain text; %1 is its name. "&lt;" and "&gt;" are the angle
           // brackets: keep them written that way.
           lyi18ndc(ownDomain, "tag-format-pattern <placeholder> plain", "&lt;%1&gt;"),
           // TRANSLATORS: A placeholder the user replaces with a value of their own (<placeholder>) in
           // rich text (HTML); %1 is its name. "&lt;" and "&gt;" are the angle brackets: keep them
           // written that way, and keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <placeholder> rich", "&lt;<i>%1</i>&gt;"), nullptr, 0);

    const QString email = QStringLiteral("email");
    addRow(setup, email, none,
           // TRANSLATORS: An e-mail address without a name (<email>) in plain text; %1 is the address.
           // "&lt;" and "&gt;" are the angle brackets: keep them written that way.
           lyi18ndc(ownDomain, "tag-format-pattern <email> plain", "&lt;%1&gt;"),
           // TRANSLATORS: An e-mail address without a name (<email>) in rich text (HTML); %1 is the
           // address. "&lt;" and "&gt;" are the angle brackets: keep them written that way, and keep
           // the tags and the quotes of the attribute.
           lyi18ndc(ownDomain, "tag-format-pattern <email> rich", "&lt;<a href=\"mailto:%1\">%1</a>&gt;"),
           nullptr, 0);
    addRow(setup, email, {QStringLiteral("address")},
           // TRANSLATORS: A name with its e-mail address (<email address="...">) in plain text. "&lt;"
           // and "&gt;" are the angle brackets: keep them written that way.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <email address=> plain\n"
                    "%1 is name, %2 is address",
                    "%1 &lt;%2&gt;"),
           // TRANSLATORS: A name with its e-mail address (<email address="...">) in rich text (HTML), a
           // link that writes to the address. Keep the tags and the quotes of the attribute.
           lyi18ndc(ownDomain,
                    "tag-format-pattern <email address=> rich\n"
                    "%1 is name, %2 is address",
                    "<a href=\"mailto:%2\">%1</a>"),
           nullptr, 0);

    addRow(setup, QStringLiteral("envar"), none,
           // TRANSLATORS: An environment variable (<envar>) in plain text; %1 is its name. The dollar
           // sign is how shells refer to it: keep it.
           lyi18ndc(ownDomain, "tag-format-pattern <envar> plain", "$%1"),
           // TRANSLATORS: An environment variable (<envar>) in rich text (HTML); %1 is its name. The
           // dollar sign is how shells refer to it: keep it, and keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <envar> rich", "<tt>$%1</tt>"), nullptr, 0);
    addRow(setup, QStringLiteral("message"), none,
           // TRANSLATORS: A message quoted from elsewhere, such as another program (<message>), in plain
           // text; %1 is the message. The slashes stand in for italics.
           lyi18ndc(ownDomain, "tag-format-pattern <message> plain", "/%1/"),
           // TRANSLATORS: A message quoted from elsewhere, such as another program (<message>), in rich
           // text (HTML); %1 is the message. Keep the tags.
           lyi18ndc(ownDomain, "tag-format-pattern <message> rich", "<i>%1</i>"), nullptr, 0);
    addRow(setup, QStringLiteral("nl"), none,
           // TRANSLATORS: A line break (<nl/>) in plain text; %1 is the text before it, usually empty.
           // Keep the line break after %1.
           lyi18ndc(ownDomain, "tag-format-pattern <nl> plain", "%1\n"),
           // TRANSLATORS: A line break (<nl/>) in rich text (HTML); %1 is the text before it, usually
           // empty. Keep the tag.
           lyi18ndc(ownDomain, "tag-format-pattern <nl> rich", "%1<br/>"), nullptr, 0);
}

QString LyuitTagDef::apply(const QStringList &languages, const QHash<QString, QString> &attributes,
                           const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format,
                           LyuitResolvedTexts *resolved) const
{
    const QString key = attributeKey(attributes.keys());
    const auto byKey = patternsByKey.constFind(key);
    if (byKey == patternsByKey.constEnd()) {
        qCWarning(LYUIT_LOG).noquote()
            << QStringLiteral("Undefined attribute combination for tag <%1>: %2.").arg(name, key);
        return content;
    }
    auto pattern = byKey->constFind(format);
    if (pattern == byKey->constEnd()) {
        qCWarning(LYUIT_LOG).noquote()
            << QStringLiteral("Undefined visual format for tag <%1> and attribute combination %2: %3.")
                   .arg(name, key, LyuitSharedData::instance().formatNames.value(format));
        return content;
    }
    // A link whose target is not safe to follow is written as text, the way the plain
    // pattern writes it (its values escaped as for rich text), or as its bare content.
    Lyuit::VisualFormat patternFormat = format;
    if (format == Lyuit::FormatRich && name == linkTag
        && !LyuitRendering::isSafeLinkTarget(linkTarget(attributes, content))) {
        patternFormat = Lyuit::FormatPlain;
        pattern = byKey->constFind(patternFormat);
        if (pattern == byKey->constEnd())
            return content;
    }

    QString modified = content;
    if (const Lyuit::TagFormatFunction formatter = formattersByKey.value(key).value(patternFormat)) {
        // The built-in formatting functions convert key names and delimiters; with
        // resolved texts at hand they take them from there.
        const bool builtin = formatter == &formatShortcut || formatter == &formatGuiPath;
        if (resolved && builtin && languages.isEmpty()) {
            LyuitResolvedTexts::FormattedKey formattedKey{reinterpret_cast<const void *>(formatter), int(format),
                                                          content};
            const auto known = resolved->formatted.constFind(formattedKey);
            if (known != resolved->formatted.constEnd()) {
                modified = *known;
            } else {
                const OwnMessages convert{languages, resolved};
                modified = formatter == &formatShortcut ? shortcutText(convert, content, format)
                                                        : guiPathText(convert, content, format);
                if (convert.allResolved && resolved->formatted.size() < LyuitResolvedTexts::maxFormatted)
                    resolved->formatted.insert(std::move(formattedKey), modified);
            }
        } else {
            modified = formatter(languages, name, attributes, content, tagPath, format);
        }
    }

    // Relaxed: a translation may drop or add placeholders, and emphasis with strong
    // supplies an attribute value its pattern never uses. Substituted texts are
    // rendered text already, so the markup of the pattern is not rendered again.
    // Patterns registered through the setup are stored that way.
    if (pattern->isEmpty())
        return modified;
    const auto order = argumentOrders.constFind(key);
    if (resolved && languages.isEmpty()) {
        // The same substitution as the conversion below, without converting again.
        QVarLengthArray<QString, 4> arguments{modified};
        if (order != argumentOrders.constEnd()) {
            const auto names = order->constFind(patternFormat);
            if (names != order->constEnd()) {
                for (const QString &attribute : *names) {
                    const QString value = attributes.value(attribute);
                    arguments.append(escapeMarkup(value));
                }
            }
        }
        QString result;
        if (resolved->fill(*pattern, arguments.constData(), arguments.size(), result))
            return result;
    }
    const LyLocalizedStringPrivate &data = LyLocalizedStringPrivate::data(*pattern);
    LyLocalizedString message =
        data.relaxedSubs && !data.markupAware ? pattern->subs(modified) : pattern->relaxSubs().ignoreMarkup().subs(modified);
    // The content is rendered text, its specials already written as references.
    // Attribute values come resolved from the parser and are written the same way, in
    // every format: rich patterns place them inside HTML, often inside a quoted
    // attribute, where a quote in a URL (or in an argument substituted into it) would
    // end the attribute and start markup; and the last step of the other formats
    // resolves references once more, which would decode an escaped argument twice
    // ("&amp;#x1b;" in an argument became an escape character).
    if (order != argumentOrders.constEnd()) {
        for (const QString &attribute : order->value(patternFormat))
            message = message.subs(escapeMarkup(attributes.value(attribute)));
    }
    return message.toString(languages);
}

bool LyuitTagDef::applyToPieces(const QHash<QString, QString> &attributes, const LyuitPieces &content,
                                Lyuit::VisualFormat format, const LyuitResolvedTexts &resolved,
                                LyuitPieces &output) const
{
    // The same steps as apply(), each refused where apply() would warn or convert.
    const QString key = attributeKey(attributes.keys());
    const auto byKey = patternsByKey.constFind(key);
    if (byKey == patternsByKey.constEnd())
        return false;
    const auto pattern = byKey->constFind(format);
    if (pattern == byKey->constEnd())
        return false;
    if (format == Lyuit::FormatRich && name == linkTag) {
        // A link target is checked when it is known: an argument in it is filled in
        // by a rendering, and an unsafe one is written out by apply().
        QString text;
        for (const auto &[literal, argument] : content) {
            if (argument >= 0 && !attributes.contains(urlAttribute))
                return false;
            text += literal;
        }
        if (!LyuitRendering::isSafeLinkTarget(linkTarget(attributes, text)))
            return false;
    }

    LyuitPieces modified = content;
    if (const Lyuit::TagFormatFunction formatter = formattersByKey.value(key).value(format)) {
        if (formatter == &formatShortcut || formatter == &formatGuiPath) {
            QString text;
            for (const auto &[literal, argument] : content) {
                if (argument >= 0)
                    return false;
                text += literal;
            }
            const auto known = resolved.formatted.constFind(
                LyuitResolvedTexts::FormattedKey{reinterpret_cast<const void *>(formatter), int(format), text});
            if (known == resolved.formatted.constEnd())
                return false;
            modified = LyuitPieces{{*known, -1}};
        } else if (formatter == &formatFilename) {
#ifdef Q_OS_WIN
            return false;
#endif
        } else {
            return false;
        }
    }
    if (pattern->isEmpty()) {
        output = modified;
        return true;
    }

    QVarLengthArray<QString, 4> values;
    const auto order = argumentOrders.constFind(key);
    if (order != argumentOrders.constEnd()) {
        const auto names = order->constFind(format);
        if (names != order->constEnd()) {
            for (const QString &attribute : *names) {
                const QString value = attributes.value(attribute);
                values.append(escapeMarkup(value));
            }
        }
    }
    const LyuitPieces *pieces = resolved.knownPieces(*pattern, 1 + values.size());
    if (!pieces)
        return false;
    output.clear();
    for (const auto &[literal, argument] : *pieces) {
        if (argument < 0)
            output.append({literal, -1});
        else if (argument == 0)
            output.append(modified);
        else
            output.append({values[argument - 1], -1});
    }
    return true;
}

QString formatShortcut(const QStringList &languages, const QString &tagName, const QHash<QString, QString> &attributes,
                       const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format)
{
    Q_UNUSED(tagName);
    Q_UNUSED(attributes);
    Q_UNUSED(tagPath);
    return shortcutText(OwnMessages{languages}, content, format);
}

QString formatGuiPath(const QStringList &languages, const QString &tagName, const QHash<QString, QString> &attributes,
                      const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format)
{
    Q_UNUSED(tagName);
    Q_UNUSED(attributes);
    Q_UNUSED(tagPath);
    return guiPathText(OwnMessages{languages}, content, format);
}

QString formatFilename(const QStringList &languages, const QString &tagName, const QHash<QString, QString> &attributes,
                       const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format)
{
    Q_UNUSED(languages);
    Q_UNUSED(tagName);
    Q_UNUSED(attributes);
    Q_UNUSED(tagPath);
    Q_UNUSED(format);
    return QDir::toNativeSeparators(content);
}
