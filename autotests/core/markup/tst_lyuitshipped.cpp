/*
 * Renders markup in one language at a time and compares the complete result with the text that
 * language's catalog should give. The catalog directories come from the build and are registered
 * once, before the first test; each test then sets its language, and cleanup() clears it again
 * after every data row. Much of the expected text stays English, because the library's catalogs
 * supply only what the markup adds around it, such as key names and quotation marks.
 */
#include <LyLocalizedString>

#include <QTest>

// The markup of the tool's main job rendered with the library's own catalogs as
// shipped (compiled from po/ into the build tree): each language's key names, quotation
// marks and labels, exactly.

namespace
{
// Named because it looks just like an ordinary space in the source, yet the comparisons tell the
// two apart.
const QChar nbsp(0x00A0);

// The two markup messages of the main job: the text it renders, and the example
// domain's message it translates with an argument.
const char mainJobMarkupText[] = "<para>Press <shortcut>ctrl+s</shortcut> to save <filename>/tmp/a b</filename></para>";
// The argument for %1 is substituted by mainJobMessage(); the text must match the entry in the
// example catalogs exactly to be found there.
const char mainJobMessageText[] = "Press <shortcut>Ctrl+S</shortcut> to save <filename>%1</filename>.";

// Every tilde is replaced, so a text that needs a real one cannot go through this function.
QString french(const char *text)
{
    // The French rows write the no-break space as "~" to stay readable.
    return QString::fromUtf8(text).replace(QLatin1Char('~'), nbsp);
}
}

class tst_LyuitShipped : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void shippedLanguages();
    void mainJobMarkup_data();
    void mainJobMarkup();
    void mainJobMessage_data();
    void mainJobMessage();
    void conventions_data();
    void conventions();
};

void tst_LyuitShipped::initTestCase()
{
    // The directory is a macro set by the build and must be a string literal, since QStringLiteral
    // takes nothing else.
    LyLocalizedString::addDomainLocaleDir("lyi18n6", QStringLiteral(LYTEST_SHIPPED_LOCALE_DIR));
#ifdef LYTEST_EXAMPLE_LOCALE_DIR
    // Registered only if the build defines the directory; without it mainJobMessage() is skipped.
    LyLocalizedString::addDomainLocaleDir("lyi18n-example", QStringLiteral(LYTEST_EXAMPLE_LOCALE_DIR));
#endif
}

void tst_LyuitShipped::cleanup()
{
    // Qt Test calls this after every data row, so no row starts with the language of the one
    // before.
    LyLocalizedString::clearLanguages();
}

void tst_LyuitShipped::shippedLanguages()
{
    // A language whose .po file the build does not pick up would silently show English
    // conventions again.
    const QSet<QString> expected{QStringLiteral("cs"), QStringLiteral("de"), QStringLiteral("es"),
                                 QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("ja"),
                                 QStringLiteral("ko"), QStringLiteral("nl"), QStringLiteral("pl"),
                                 QStringLiteral("pt_BR"), QStringLiteral("ru"), QStringLiteral("sv"),
                                 QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("zh_CN")};
    const QSet<QString> available = LyLocalizedString::availableDomainTranslations("lyi18n6");
    // Languages are looked up one by one, so additional catalogs do not fail the test and a
    // missing one is named in the message.
    for (const QString &language : expected)
        QVERIFY2(available.contains(language), qPrintable(language));
}

void tst_LyuitShipped::mainJobMarkup_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

// The format's name serves twice, as part of the row's name and as the enumerator: the first row
// is called "de FormatTerm". The expected text is passed as an expression because the French rows
// call french().
#define ROW(language, format, expected) \
    QTest::newRow(language " " #format) << QStringLiteral(language) << int(Lyuit::format) << (expected)
    // Terminal text uses the plain patterns; it is rendered here because the main job does.
    ROW("de", FormatTerm, QStringLiteral("Press Strg+s to save „/tmp/a b“"));
    // Only names with a label are replaced: "ctrl" becomes "Strg", while the single letter stays
    // in lower case as it was written.
    ROW("de", FormatPlain, QStringLiteral("Press Strg+s to save „/tmp/a b“"));
    // In rich text the quotation marks stay outside the fixed-width element, so they are not part
    // of the marked file name.
    ROW("de", FormatRich, QStringLiteral("<html><p>Press <b>Strg+s</b> to save „<tt>/tmp/a b</tt>“</p></html>"));
    // French puts a no-break space inside each quotation mark; an ordinary space there would fail
    // the comparison.
    ROW("fr", FormatTerm, french("Press Ctrl+s to save «~/tmp/a b~»"));
    ROW("fr", FormatPlain, french("Press Ctrl+s to save «~/tmp/a b~»"));
    ROW("fr", FormatRich, french("<html><p>Press <b>Ctrl+s</b> to save «~<tt>/tmp/a b</tt>~»</p></html>"));
    ROW("ja", FormatTerm, QStringLiteral("Press Ctrl+s to save 「/tmp/a b」"));
    ROW("ja", FormatPlain, QStringLiteral("Press Ctrl+s to save 「/tmp/a b」"));
    ROW("ja", FormatRich, QStringLiteral("<html><p>Press <b>Ctrl+s</b> to save 「<tt>/tmp/a b</tt>」</p></html>"));
#undef ROW
}

void tst_LyuitShipped::mainJobMarkup()
{
    QFETCH(QString, language);
    QFETCH(int, format);
    QFETCH(QString, expected);

    // As the tool renders it: a markup-aware message of the library's own domain, whose
    // catalogs do not translate the text itself, so only the patterns change.
    LyLocalizedString::setLanguages({language});
    // The data column holds the format as an int, so it is converted back here.
    QCOMPARE(lyxi18nd("lyi18n6", mainJobMarkupText).withFormat(Lyuit::VisualFormat(format)).toString(), expected);
}

void tst_LyuitShipped::mainJobMessage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    // German and French translate the message; Japanese does not, so the English text
    // comes with Japanese quotation marks.
    QTest::newRow("de") << QStringLiteral("de")
                        << QStringLiteral("Drücken Sie Strg+S, um „/tmp/notes.txt“ zu speichern.");
    // The translated text carries the markup too, so the key name and the quotation marks still
    // come from the library's French catalog.
    QTest::newRow("fr") << QStringLiteral("fr")
                        << french("Appuyez sur Ctrl+S pour enregistrer «~/tmp/notes.txt~».");
    QTest::newRow("ja") << QStringLiteral("ja") << QStringLiteral("Press Ctrl+S to save 「/tmp/notes.txt」.");
}

void tst_LyuitShipped::mainJobMessage()
{
#ifndef LYTEST_EXAMPLE_LOCALE_DIR
    // QSKIP leaves the function, so nothing below runs without the example catalogs and the rows
    // are reported as skipped, not failed.
    QSKIP("the example catalogs are built with LYI18N_BUILD_EXAMPLES only");
#endif
    QFETCH(QString, language);
    QFETCH(QString, expected);

    LyLocalizedString::setLanguages({language});
    // Two catalogs work together here: the example domain translates the sentence, and the
    // library's domain supplies the key name and the quotation marks. Plain text is requested
    // outright, so the result does not rest on the format of the @info marker.
    const LyLocalizedString message = lyxi18ndc("lyi18n-example", "@info", mainJobMessageText)
                                          .subs(QStringLiteral("/tmp/notes.txt"))
                                          .withFormat(Lyuit::FormatPlain);
    QCOMPARE(message.toString(), expected);
}

void tst_LyuitShipped::conventions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("rich");

    // The spellings are mixed on purpose of the lookup, which ignores case: "esc" is printed as
    // "Esc", since the label decides how a key is written.
    const QString keys = QStringLiteral("<shortcut>Ctrl+Shift+Del</shortcut>, <shortcut>esc</shortcut>, "
                                        "<shortcut>PgUp</shortcut>, <shortcut>Alt+Space</shortcut>");
    const QString note = QStringLiteral("<note>Saved.</note>");
    const QString warning = QStringLiteral("<warning>Disk full.</warning>");
    // A label given in the markup replaces the language's own word but not its punctuation, so
    // French still puts a no-break space before the colon: "Tip~:".
    const QString labelled = QStringLiteral("<note label='Tip'>Drag it.</note>");
    const QString resource = QStringLiteral("<resource>Printer</resource>, <icode>ls -l</icode>");

    // Key names as each language's keyboards label them.
    QTest::newRow("de keys") << QStringLiteral("de") << keys
                             << QStringLiteral("Strg+Umschalt+Entf, Esc, Bild auf, Alt+Leertaste")
                             << QStringLiteral("<html><b>Strg+Umschalt+Entf</b>, <b>Esc</b>, <b>Bild auf</b>, "
                                               "<b>Alt+Leertaste</b></html>");
    QTest::newRow("fr keys") << QStringLiteral("fr") << keys
                             << QStringLiteral("Ctrl+Maj+Suppr, Échap, Pg. préc., Alt+Espace")
                             << QStringLiteral("<html><b>Ctrl+Maj+Suppr</b>, <b>Échap</b>, <b>Pg. préc.</b>, "
                                               "<b>Alt+Espace</b></html>");
    QTest::newRow("ja keys") << QStringLiteral("ja") << keys
                             << QStringLiteral("Ctrl+Shift+Del, Esc, PgUp, Alt+スペース")
                             << QStringLiteral("<html><b>Ctrl+Shift+Del</b>, <b>Esc</b>, <b>PgUp</b>, "
                                               "<b>Alt+スペース</b></html>");

    // Labels, with each language's punctuation after them.
    QTest::newRow("de note") << QStringLiteral("de") << note << QStringLiteral("Hinweis: Saved.")
                             << QStringLiteral("<html><i>Hinweis</i>: Saved.</html>");
    // The two formats differ in more than markup: plain text has the label in capitals, while rich
    // text has it in bold and normal case.
    QTest::newRow("de warning") << QStringLiteral("de") << warning << QStringLiteral("WARNUNG: Disk full.")
                                << QStringLiteral("<html><b>Warnung</b>: Disk full.</html>");
    QTest::newRow("fr note") << QStringLiteral("fr") << note << french("Remarque~: Saved.")
                             << french("<html><i>Remarque</i>~: Saved.</html>");
    QTest::newRow("fr warning") << QStringLiteral("fr") << warning << french("AVERTISSEMENT~: Disk full.")
                                << french("<html><b>Avertissement</b>~: Disk full.</html>");
    QTest::newRow("fr own label") << QStringLiteral("fr") << labelled << french("Tip~: Drag it.")
                                  << french("<html><i>Tip</i>~: Drag it.</html>");
    // Japanese uses a full-width colon with no space after it, so the spacing has to come from the
    // translated pattern.
    QTest::newRow("ja note") << QStringLiteral("ja") << note << QStringLiteral("注：Saved.")
                             << QStringLiteral("<html><i>注</i>：Saved.</html>");
    QTest::newRow("ja warning") << QStringLiteral("ja") << warning << QStringLiteral("警告：Disk full.")
                                << QStringLiteral("<html><b>警告</b>：Disk full.</html>");

    // Quotation marks around resources and inline code (code is fixed-width in rich text).
    QTest::newRow("de quotes") << QStringLiteral("de") << resource << QStringLiteral("„Printer“, „ls -l“")
                               << QStringLiteral("<html>„Printer“, <tt>ls -l</tt></html>");
    // Inline code has quotation marks in plain text only; in rich text the fixed-width element
    // takes their place, while the resource keeps its marks.
    QTest::newRow("fr quotes") << QStringLiteral("fr") << resource << french("«~Printer~», «~ls -l~»")
                               << french("<html>«~Printer~», <tt>ls -l</tt></html>");
    QTest::newRow("ja quotes") << QStringLiteral("ja") << resource << QStringLiteral("「Printer」, 「ls -l」")
                               << QStringLiteral("<html>「Printer」, <tt>ls -l</tt></html>");
}

void tst_LyuitShipped::conventions()
{
    QFETCH(QString, language);
    QFETCH(QString, markup);
    QFETCH(QString, plain);
    QFETCH(QString, rich);

    LyLocalizedString::setLanguages({language});
    // A named array keeps the bytes alive for as long as the message made from its pointer.
    const QByteArray text = markup.toUtf8();
    const LyLocalizedString message = lyxi18nd("lyi18n6", text.constData());
    QCOMPARE(message.toString(Lyuit::FormatPlain), plain);
    // Terminal text is expected to equal plain text, so one data column serves both. The same
    // message is rendered three times, with the format given to each call.
    QCOMPARE(message.toString(Lyuit::FormatTerm), plain);
    QCOMPARE(message.toString(Lyuit::FormatRich), rich);
}

QTEST_GUILESS_MAIN(tst_LyuitShipped)
#include "tst_lyuitshipped.moc"
