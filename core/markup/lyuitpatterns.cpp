#include "lyuitsetup_p.h"

#include "lyi18n_debug_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitshareddata_p.h"

#include <QDir>

using LyuitNames::ownDomain;

namespace
{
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

// The delimiter message for a format; a format without one gives an empty message,
// whose conversion reports itself and yields an empty delimiter.
QString delimiter(const QHash<int, LyLocalizedString> &delimiters, const QStringList &languages,
                  Lyuit::VisualFormat format)
{
    return delimiters.value(format).toString(languages);
}
}

void registerBuiltinMarkup(LyuitSetup &setup)
{
    const QStringList none;
    const QString top = QLatin1String(LyuitNames::internalTopTag);

    // Structuring tags: each gets its class, then its patterns.
    setup.setTagClass(top, Lyuit::StructuringClass);
    addRow(setup, top, none, lyi18ndc(ownDomain, "tag-format-pattern <> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <> rich", "%1"), nullptr, 0);
    setup.setTagClass(QStringLiteral("title"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("title"), none, lyi18ndc(ownDomain, "tag-format-pattern <title> plain", "== %1 =="),
           lyi18ndc(ownDomain, "tag-format-pattern <title> rich", "<h2>%1</h2>"), nullptr, 2);
    setup.setTagClass(QStringLiteral("subtitle"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("subtitle"), none,
           lyi18ndc(ownDomain, "tag-format-pattern <subtitle> plain", "~ %1 ~"),
           lyi18ndc(ownDomain, "tag-format-pattern <subtitle> rich", "<h3>%1</h3>"), nullptr, 2);
    setup.setTagClass(QStringLiteral("para"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("para"), none, lyi18ndc(ownDomain, "tag-format-pattern <para> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <para> rich", "<p>%1</p>"), nullptr, 2);
    setup.setTagClass(QStringLiteral("list"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("list"), none, lyi18ndc(ownDomain, "tag-format-pattern <list> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <list> rich", "<ul>%1</ul>"), nullptr, 1);
    setup.setTagClass(QStringLiteral("item"), Lyuit::StructuringClass);
    addRow(setup, QStringLiteral("item"), none, lyi18ndc(ownDomain, "tag-format-pattern <item> plain", "  * %1"),
           lyi18ndc(ownDomain, "tag-format-pattern <item> rich", "<li>%1</li>"), nullptr, 1);

    // Phrase tags, created by their first pattern.
    const QString note = QStringLiteral("note");
    const QStringList label{QStringLiteral("label")};
    addRow(setup, note, none, lyi18ndc(ownDomain, "tag-format-pattern <note> plain", "Note: %1"),
           lyi18ndc(ownDomain, "tag-format-pattern <note> rich", "<i>Note</i>: %1"), nullptr, 0);
    addRow(setup, note, label,
           lyi18ndc(ownDomain,
                    "tag-format-pattern <note label=> plain\n"
                    "%1 is the text, %2 is the note label",
                    "%2: %1"),
           lyi18ndc(ownDomain,
                    "tag-format-pattern <note label=> rich\n"
                    "%1 is the text, %2 is the note label",
                    "<i>%2</i>: %1"),
           nullptr, 0);

    const QString warning = QStringLiteral("warning");
    addRow(setup, warning, none, lyi18ndc(ownDomain, "tag-format-pattern <warning> plain", "WARNING: %1"),
           lyi18ndc(ownDomain, "tag-format-pattern <warning> rich", "<b>Warning</b>: %1"), nullptr, 0);
    addRow(setup, warning, label,
           lyi18ndc(ownDomain,
                    "tag-format-pattern <warning label=> plain\n"
                    "%1 is the text, %2 is the warning label",
                    "%2: %1"),
           lyi18ndc(ownDomain,
                    "tag-format-pattern <warning label=> rich\n"
                    "%1 is the text, %2 is the warning label",
                    "<b>%2</b>: %1"),
           nullptr, 0);

    const QString link = QStringLiteral("link");
    addRow(setup, link, none, lyi18ndc(ownDomain, "tag-format-pattern <link> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <link> rich", "<a href=\"%1\">%1</a>"), nullptr, 0);
    addRow(setup, link, {QStringLiteral("url")},
           lyi18ndc(ownDomain,
                    "tag-format-pattern <link url=> plain\n"
                    "%1 is the descriptive text, %2 is the URL",
                    "%1 (%2)"),
           lyi18ndc(ownDomain,
                    "tag-format-pattern <link url=> rich\n"
                    "%1 is the descriptive text, %2 is the URL",
                    "<a href=\"%2\">%1</a>"),
           nullptr, 0);

    addRow(setup, QStringLiteral("filename"), none, lyi18ndc(ownDomain, "tag-format-pattern <filename> plain", "‘%1’"),
           lyi18ndc(ownDomain, "tag-format-pattern <filename> rich", "‘<tt>%1</tt>’"), &formatFilename, 0);
    addRow(setup, QStringLiteral("application"), none,
           lyi18ndc(ownDomain, "tag-format-pattern <application> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <application> rich", "%1"), nullptr, 0);

    const QString command = QStringLiteral("command");
    addRow(setup, command, none, lyi18ndc(ownDomain, "tag-format-pattern <command> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <command> rich", "<tt>%1</tt>"), nullptr, 0);
    addRow(setup, command, {QStringLiteral("section")},
           lyi18ndc(ownDomain,
                    "tag-format-pattern <command section=> plain\n"
                    "%1 is the command name, %2 is its man section",
                    "%1(%2)"),
           lyi18ndc(ownDomain,
                    "tag-format-pattern <command section=> rich\n"
                    "%1 is the command name, %2 is its man section",
                    "<tt>%1(%2)</tt>"),
           nullptr, 0);

    addRow(setup, QStringLiteral("resource"), none, lyi18ndc(ownDomain, "tag-format-pattern <resource> plain", "“%1”"),
           lyi18ndc(ownDomain, "tag-format-pattern <resource> rich", "“%1”"), nullptr, 0);
    addRow(setup, QStringLiteral("icode"), none, lyi18ndc(ownDomain, "tag-format-pattern <icode> plain", "“%1”"),
           lyi18ndc(ownDomain, "tag-format-pattern <icode> rich", "<tt>%1</tt>"), nullptr, 0);
    addRow(setup, QStringLiteral("bcode"), none, lyi18ndc(ownDomain, "tag-format-pattern <bcode> plain", "\n%1\n"),
           lyi18ndc(ownDomain, "tag-format-pattern <bcode> rich", "<pre>%1</pre>"), nullptr, 2);
    addRow(setup, QStringLiteral("shortcut"), none, lyi18ndc(ownDomain, "tag-format-pattern <shortcut> plain", "%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <shortcut> rich", "<b>%1</b>"), &formatShortcut, 0);
    addRow(setup, QStringLiteral("interface"), none,
           lyi18ndc(ownDomain, "tag-format-pattern <interface> plain", "|%1|"),
           lyi18ndc(ownDomain, "tag-format-pattern <interface> rich", "<i>%1</i>"), &formatGuiPath, 0);

    const QString emphasis = QStringLiteral("emphasis");
    addRow(setup, emphasis, none, lyi18ndc(ownDomain, "tag-format-pattern <emphasis> plain", "*%1*"),
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis> rich", "<i>%1</i>"), nullptr, 0);
    addRow(setup, emphasis, {QStringLiteral("strong")},
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis-strong> plain", "**%1**"),
           lyi18ndc(ownDomain, "tag-format-pattern <emphasis-strong> rich", "<b>%1</b>"), nullptr, 0);

    addRow(setup, QStringLiteral("placeholder"), none,
           lyi18ndc(ownDomain, "tag-format-pattern <placeholder> plain", "&lt;%1&gt;"),
           lyi18ndc(ownDomain, "tag-format-pattern <placeholder> rich", "&lt;<i>%1</i>&gt;"), nullptr, 0);

    const QString email = QStringLiteral("email");
    addRow(setup, email, none, lyi18ndc(ownDomain, "tag-format-pattern <email> plain", "&lt;%1&gt;"),
           lyi18ndc(ownDomain, "tag-format-pattern <email> rich", "&lt;<a href=\"mailto:%1\">%1</a>&gt;"), nullptr,
           0);
    addRow(setup, email, {QStringLiteral("address")},
           lyi18ndc(ownDomain,
                    "tag-format-pattern <email address=> plain\n"
                    "%1 is name, %2 is address",
                    "%1 &lt;%2&gt;"),
           lyi18ndc(ownDomain,
                    "tag-format-pattern <email address=> rich\n"
                    "%1 is name, %2 is address",
                    "<a href=\"mailto:%2\">%1</a>"),
           nullptr, 0);

    addRow(setup, QStringLiteral("envar"), none, lyi18ndc(ownDomain, "tag-format-pattern <envar> plain", "$%1"),
           lyi18ndc(ownDomain, "tag-format-pattern <envar> rich", "<tt>$%1</tt>"), nullptr, 0);
    addRow(setup, QStringLiteral("message"), none, lyi18ndc(ownDomain, "tag-format-pattern <message> plain", "/%1/"),
           lyi18ndc(ownDomain, "tag-format-pattern <message> rich", "<i>%1</i>"), nullptr, 0);
    addRow(setup, QStringLiteral("nl"), none, lyi18ndc(ownDomain, "tag-format-pattern <nl> plain", "%1\n"),
           lyi18ndc(ownDomain, "tag-format-pattern <nl> rich", "%1<br/>"), nullptr, 0);
}

QString LyuitTagDef::apply(const QStringList &languages, const QHash<QString, QString> &attributes,
                           const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format) const
{
    const QString key = attributeKey(attributes.keys());
    const auto byKey = patternsByKey.constFind(key);
    if (byKey == patternsByKey.constEnd()) {
        qCWarning(LYUIT_LOG).noquote()
            << QStringLiteral("Undefined attribute combination for tag <%1>: %2.").arg(name, key);
        return content;
    }
    const auto pattern = byKey->constFind(format);
    if (pattern == byKey->constEnd()) {
        qCWarning(LYUIT_LOG).noquote()
            << QStringLiteral("Undefined visual format for tag <%1> and attribute combination %2: %3.")
                   .arg(name, key, LyuitSharedData::instance().formatNames.value(format));
        return content;
    }

    QString modified = content;
    if (const Lyuit::TagFormatFunction formatter = formattersByKey.value(key).value(format))
        modified = formatter(languages, name, attributes, content, tagPath, format);

    // Relaxed: a translation may drop or add placeholders, and emphasis with strong
    // supplies an attribute value its pattern never uses. Substituted texts are
    // rendered text already, so the markup of the pattern is not rendered again.
    // Patterns registered through the setup are stored that way.
    if (pattern->isEmpty())
        return modified;
    const LyLocalizedStringPrivate::MessageData &data = LyLocalizedStringPrivate::data(*pattern);
    LyLocalizedString message =
        data.relaxedSubs && !data.markupAware ? pattern->subs(modified) : pattern->relaxSubs().ignoreMarkup().subs(modified);
    // The content is rendered text, its specials already written as references.
    // Attribute values come resolved from the parser, and rich patterns place them
    // inside HTML, often inside a quoted attribute: unescaped, a quote in a URL (or
    // in an argument substituted into it) would end the attribute and start markup.
    const bool rich = format == Lyuit::FormatRich;
    const auto order = argumentOrders.constFind(key);
    if (order != argumentOrders.constEnd()) {
        for (const QString &attribute : order->value(format)) {
            const QString value = attributes.value(attribute);
            message = message.subs(rich ? escapeMarkup(value) : value);
        }
    }
    return message.toString(languages);
}

QString formatShortcut(const QStringList &languages, const QString &tagName, const QHash<QString, QString> &attributes,
                       const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format)
{
    Q_UNUSED(tagName);
    Q_UNUSED(attributes);
    Q_UNUSED(tagPath);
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
            key = label->toString(languages);
    }
    return keys.join(delimiter(shared.shortcutDelimiters, languages, format));
}

QString formatGuiPath(const QStringList &languages, const QString &tagName, const QHash<QString, QString> &attributes,
                      const QString &content, const QStringList &tagPath, Lyuit::VisualFormat format)
{
    Q_UNUSED(tagName);
    Q_UNUSED(attributes);
    Q_UNUSED(tagPath);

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
    return parts.join(delimiter(LyuitSharedData::instance().pathDelimiters, languages, format));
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
