#include "lypseudolanguage_p.h"
#include "translationstate_p.h"

#include "lylocalizedcontext.h"
#include "lylocalizedstring.h"
#include "lylocalizedtranslator.h"

#include "lytestutil.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>

#ifdef LYTEST_HAVE_QML
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#endif

#include <cstdio>

// The pseudo-languages through real conversions: the texts they make, where they stand in
// the language walk, the Qt translator bridge, the QML context object, LANGUAGE and
// scripted parts (both in a child process: this executable started again with
// LYTEST_CHILD set, since the state reads the environment and loads the engine once).

// The bidirectional controls of ar_XB, spelled out in the expected texts.
#define RLM "\u200F"
#define RLO "\u202E"
#define PDF "\u202C"
#define FSI "\u2068"
#define PDI "\u2069"

namespace
{
const char domain[] = "lytest";
const QString accented = QStringLiteral("en_XA");
const QString mirrored = QStringLiteral("ar_XB");

// The child: a message from the languages of LANGUAGE, the direction, and a scripted
// message whose script part names a function of the fixture modules.
int runChild()
{
    QCoreApplication::setLibraryPaths({QStringLiteral(LYTEST_PLUGIN_DIR)});
    LyLocalizedString::setApplicationDomain(domain);
    const Qt::LayoutDirection direction = LyLocalizedString::pseudoLanguageDirection();
    const QStringList lines{
        lyi18n("Open file").toString(),
        direction == Qt::RightToLeft ? QStringLiteral("rtl")
                                     : direction == Qt::LeftToRight ? QStringLiteral("ltr") : QStringLiteral("auto"),
        lyi18n("Hello %1|/|$[echo '%1, good day']").subs(QStringLiteral("Ann")).toString(),
        lyi18n("Hello %1|/|$[nosuchcall]").subs(QStringLiteral("Ann")).toString(),
    };
    std::fputs(lines.join(QLatin1Char('\n')).toUtf8().constData(), stdout);
    return 0;
}
}

class tst_LyPseudoLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void conversion_data();
    void conversion();
    void emptyText();
    void fragments_data();
    void fragments();
    void languageWalk_data();
    void languageWalk();
    void noCatalogIsOpened();
    void direction_data();
    void direction();
    void translatorBridge();
    void qmlContext();
    void environmentAndScripts_data();
    void environmentAndScripts();
};

void tst_LyPseudoLanguage::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYTEST_LOCALE_DIR));
    // No scripting engine here; the child process has one.
    QCoreApplication::setLibraryPaths(QStringList());
}

void tst_LyPseudoLanguage::init()
{
    LyLocalizedString::setApplicationDomain(domain);
}

void tst_LyPseudoLanguage::conversion_data()
{
    QTest::addColumn<LyLocalizedString>("message");
    QTest::addColumn<QString>("accentedText");
    QTest::addColumn<QString>("mirroredText");
#define ROW(tag, message, accentedText, mirroredText)                                                                 \
    QTest::newRow(tag) << LyLocalizedString(message) << QString::fromUtf8(accentedText) << QString::fromUtf8(mirroredText)

    // plain texts: the shorter the text, the more it grows
    ROW("plain", lyi18n("Open file"), "[Ōƥéñ ƒîļé lorem ip]", RLM RLO "Open" PDF " " RLO "file" PDF RLM);
    ROW("short", lyi18n("OK"), "[ŌĶ l]", RLM RLO "OK" PDF RLM);
    ROW("long", lyi18n("The file could not be saved because the disk is full or write-protected."),
        "[Ţĥé ƒîļé çöûļð ñöţ ƀé šåṽéð ƀéçåûšé ţĥé ðîšķ îš ƒûļļ öŕ ŵŕîţé-ƥŕöţéçţéð. lorem ipsum dolor sit]",
        RLM RLO "The" PDF " " RLO "file" PDF " " RLO "could" PDF " " RLO "not" PDF " " RLO "be" PDF " " RLO "saved" PDF
        " " RLO "because" PDF " " RLO "the" PDF " " RLO "disk" PDF " " RLO "is" PDF " " RLO "full" PDF " " RLO "or" PDF
        " " RLO "write" PDF "-" RLO "protected" PDF "." RLM);
    // placeholders in several orders; the arguments are inserted as given, and isolated
    // where the text is mirrored, so that they read as written
    ROW("placeholders in order", lyi18n("Copy %1 to %2").subs(QStringLiteral("a.txt")).subs(QStringLiteral("/tmp")),
        "[Çöƥý a.txt ţö /tmp lorem ip]", RLM RLO "Copy" PDF " " FSI "a.txt" PDI " " RLO "to" PDF " " FSI "/tmp" PDI RLM);
    ROW("placeholders reversed", lyi18n("%2 comes before %1").subs(QStringLiteral("A")).subs(QStringLiteral("B")),
        "[B çöɱéš ƀéƒöŕé A lorem ipsum]", RLM FSI "B" PDI " " RLO "comes" PDF " " RLO "before" PDF " " FSI "A" PDI RLM);
    ROW("placeholder repeated, Qt's forms kept", lyi18n("%1 of %1, %L2 and %n").subs(QStringLiteral("X")),
        "[X öƒ X, %L2 åñð %n lorem ip]",
        RLM FSI "X" PDI " " RLO "of" PDF " " FSI "X" PDI ", " FSI "%L2" PDI " " RLO "and" PDF " " FSI "%n" PDI RLM);
    // a path before the full stop: without the isolate its slash took the sentence's
    // direction and the path showed as ".tmp/"
    ROW("path at the end of a sentence", lyi18np("%1 file was copied to %2.", "%1 files were copied to %2.").subs(5).subs(QStringLiteral("/tmp")),
        "[5 ƒîļéš ŵéŕé çöƥîéð ţö /tmp. lorem ipsum d]",
        RLM FSI "5" PDI " " RLO "files" PDF " " RLO "were" PDF " " RLO "copied" PDF " " RLO "to" PDF " " FSI "/tmp" PDI "." RLM);
    // a message put into another is mirrored itself: its isolate takes its direction
    ROW("message as an argument", lyi18n("Open %1").subs(lyi18n("the file")), "[Ōƥéñ [ţĥé ƒîļé lorem i] lore]",
        RLM RLO "Open" PDF " " FSI RLM RLO "the" PDF " " RLO "file" PDF RLM PDI RLM);
    // the plural form by the source's rule: singular exactly for 1
    ROW("plural one", lyi18np("%1 file", "%1 files").subs(1), "[1 ƒîļé lore]", RLM FSI "1" PDI " " RLO "file" PDF RLM);
    ROW("plural zero", lyi18np("%1 file", "%1 files").subs(0), "[0 ƒîļéš lorem]", RLM FSI "0" PDI " " RLO "files" PDF RLM);
    ROW("plural many", lyi18np("%1 file", "%1 files").subs(5), "[5 ƒîļéš lorem]", RLM FSI "5" PDI " " RLO "files" PDF RLM);
    // markup: tags, attributes and entity references are kept; code-like content too;
    // the library's patterns follow the language (quotation marks, "Note")
    ROW("markup with attribute and entities, plain",
        lyxi18n("<link url='https://example.com/?a=1&amp;b=2'>Terms &amp; conditions</link>")
            .withFormat(Lyuit::FormatPlain),
        "[Ţéŕɱš & çöñðîţîöñš (https://example.com/?a=1&b=2) lorem ipsum do]",
        RLM RLO "Terms" PDF " & " RLO "conditions" PDF " (https://example.com/?a=1&b=2)" RLM);
    ROW("markup with attribute and entities, rich",
        lyxi18n("<link url='https://example.com/?a=1&amp;b=2'>Terms &amp; conditions</link>")
            .withFormat(Lyuit::FormatRich),
        "<html>[<a href=\"https://example.com/?a=1&amp;b=2\">Ţéŕɱš &amp; çöñðîţîöñš</a> lorem ipsum do]</html>",
        "<html>" RLM "<a href=\"https://example.com/?a=1&amp;b=2\">" RLO "Terms" PDF " &amp; " RLO "conditions" PDF
        "</a>" RLM "</html>");
    ROW("markup with a file name argument", lyxi18n("Delete <filename>%1</filename>?").subs(QStringLiteral("/tmp/a b")),
        "[Ðéļéţé ‹/tmp/a b›? lorem i]", RLM RLO "Delete" PDF " " FSI "‹/tmp/a b›" PDI "?" RLM);
    ROW("markup paragraphs and a labelled note, rich",
        lyxi18n("<para>Saved.</para><para>Press <shortcut>Ctrl+S</shortcut> <note label='Tip'>often</note></para>")
            .withFormat(Lyuit::FormatRich),
        "<html><p>[Šåṽéð.</p>\n\n<p>Ƥŕéšš <b>Çţŕļ+S</b> <i>Tip</i>: öƒţéñ lorem ipsum do]</p></html>",
        "<html><p>" RLM RLO "Saved" PDF ".</p>\n\n<p>" RLO "Press" PDF " " FSI "<b>" RLO "Ctrl" PDF "+S</b>" PDI
        " <i>Tip</i>: " RLO "often" PDF RLM "</p></html>");
    // accelerator markers keep their character, so that the key still works
    ROW("accelerator", lyi18n("&Save As…"), "[&Såṽé Åš… lorem i]", RLM RLO "&Save" PDF " " RLO "As" PDF "…" RLM);
    ROW("accelerator and a doubled ampersand", lyi18n("Fish && &Chips"), "[Ƒîšĥ && &Cĥîƥš lorem ips]",
        RLM RLO "Fish" PDF " && " RLO "&Chips" PDF RLM);
#undef ROW
}

void tst_LyPseudoLanguage::conversion()
{
    QFETCH(LyLocalizedString, message);
    QFETCH(QString, accentedText);
    QFETCH(QString, mirroredText);

    LogCapture log;
    // Markup patterns are resolved in the process-wide languages.
    LyLocalizedString::setLanguages({accented});
    QCOMPARE(message.toString(), accentedText);
    LyLocalizedString::setLanguages({mirrored});
    QCOMPARE(message.toString(), mirroredText);
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyPseudoLanguage::emptyText()
{
    LyLocalizedString::setLanguages({accented});
    LogCapture log;
    QVERIFY(lyi18n("").toString().isNull());
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList{QStringLiteral("Trying to convert empty LyLocalizedString to QString.")});
    QCOMPARE(lyPseudoTranslate(LyPseudoLanguage::Accented, QString(), false), QString());
    QCOMPARE(lyPseudoTranslate(LyPseudoLanguage::Mirrored, QString(), false), QString());
}

// The transformation itself, for what conversions rarely show: pieces of the library's
// own catalog, texts that only look like markup, and scripted parts.
void tst_LyPseudoLanguage::fragments_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("fragment");
    QTest::addColumn<QString>("accentedText");
    QTest::addColumn<QString>("mirroredText");
#define ROW(source, fragment, accentedText, mirroredText)                                                              \
    QTest::newRow(source) << QString::fromUtf8(source) << fragment << QString::fromUtf8(accentedText)                  \
                          << QString::fromUtf8(mirroredText)
    // the library's patterns, key names and delimiters: no frame, no filler
    ROW("‘%1’", true, "‹%1›", "‹%1›");
    ROW("“%1”", true, "«%1»", "«%1»");
    ROW("Note: %1", true, "Ñöţé: %1", RLO "Note" PDF ": %1");
    ROW("<b>Warning</b>: %1", true, "<b>Ŵåŕñîñĝ</b>: %1", "<b>" RLO "Warning" PDF "</b>: %1");
    ROW("→", true, "→", "←");
    // an apostrophe between letters is not a quotation mark
    ROW("Don’t ‘%1’", false, "[Ðöñ’ţ ‹%1› lorem i]", RLM RLO "Don" PDF "’" RLO "t" PDF " ‹" FSI "%1" PDI "›" RLM);
    // code-like content is isolated with its tags, except a block, which has a direction
    // of its own
    ROW("Run <icode>make %1</icode>:<bcode>make</bcode>", false, "[Ŕûñ <icode>make %1</icode>:<bcode>make</bcode> lore]",
        RLM RLO "Run" PDF " " FSI "<icode>make %1</icode>" PDI ":<bcode>make</bcode>" RLM);
    // characters that only look like markup or placeholders are text
    ROW("a < b and c > d", false, "[å < ƀ åñð ç > ð lorem ipsum]",
        RLM RLO "a" PDF " < " RLO "b" PDF " " RLO "and" PDF " " RLO "c" PDF " > " RLO "d" PDF RLM);
    ROW("100% & more", false, "[100% & ɱöŕé lorem ip]", RLM "100% & " RLO "more" PDF RLM);
    ROW("x <unclosed", false, "[ẋ <ûñçļöšéð lorem ip]", RLM RLO "x" PDF " <" RLO "unclosed" PDF RLM);
    // a text of tags only is framed as a whole
    ROW("<nl/>", false, "[<nl/>]", RLM "<nl/>" RLM);
    // the scripted part after the fence is the script's
    ROW("Hello|/|$[echo 'x' ^1]", false, "[Ĥéļļö lore]|/|$[echo 'x' ^1]", RLM RLO "Hello" PDF RLM "|/|$[echo 'x' ^1]");
    ROW("|/|$[echo 'x']", false, "|/|$[echo 'x']", "|/|$[echo 'x']");
#undef ROW
}

void tst_LyPseudoLanguage::fragments()
{
    QFETCH(QString, source);
    QFETCH(bool, fragment);
    QFETCH(QString, accentedText);
    QFETCH(QString, mirroredText);

    QCOMPARE(lyPseudoTranslate(LyPseudoLanguage::Accented, source, fragment), accentedText);
    QCOMPARE(lyPseudoTranslate(LyPseudoLanguage::Mirrored, source, fragment), mirroredText);
}

void tst_LyPseudoLanguage::languageWalk_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("expected");

    const QString de = QStringLiteral("de");
    const QString fr = QStringLiteral("fr");
    // The fixture catalogs: German has "Hello" and "Only German", French "Hello" only.
    QTest::newRow("pseudo-language first answers")
        << QByteArray("Hello") << QStringList{accented, de} << QStringLiteral("[Ĥéļļö lore]");
    QTest::newRow("a catalog before it answers first") << QByteArray("Hello") << QStringList{de, accented}
                                                       << QStringLiteral("Hallo");
    QTest::newRow("it answers what the catalog before it lacks")
        << QByteArray("Only German") << QStringList{fr, accented, de} << QStringLiteral("[Ōñļý Ĝéŕɱåñ lorem ip]");
    QTest::newRow("the source language ends the walk before it")
        << QByteArray("Hello") << QStringList{QStringLiteral("en_US"), accented} << QStringLiteral("Hello");
    QTest::newRow("codes are exact") << QByteArray("Hello")
                                     << QStringList{QStringLiteral("en_xa"), QStringLiteral("en_XA.UTF-8")}
                                     << QStringLiteral("Hello");
}

void tst_LyPseudoLanguage::languageWalk()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, languages);
    QFETCH(QString, expected);
    QCOMPARE(lyi18n(text.constData()).toString(languages), expected);
}

void tst_LyPseudoLanguage::noCatalogIsOpened()
{
    lyi18nd("lytest-nocatalog", "Hello").toString(QStringList{accented});
    lyi18nd("lytest-nocatalog", "Hello").toString(QStringList{mirrored});
    QVERIFY(!LyI18nPrivate::TranslationState::instance()->hasCatalogs("lytest-nocatalog"));
}

void tst_LyPseudoLanguage::direction_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<Qt::LayoutDirection>("expected");

    QTest::newRow("en_XA") << QStringList{accented} << Qt::LeftToRight;
    QTest::newRow("ar_XB") << QStringList{mirrored} << Qt::RightToLeft;
    QTest::newRow("ar_XB after a real language") << QStringList{QStringLiteral("de"), mirrored} << Qt::RightToLeft;
    QTest::newRow("the first pseudo-language counts") << QStringList{mirrored, accented} << Qt::RightToLeft;
    QTest::newRow("after the source language") << QStringList{QStringLiteral("en_US"), mirrored}
                                               << Qt::LayoutDirectionAuto;
    QTest::newRow("real languages only") << QStringList{QStringLiteral("ar"), QStringLiteral("de")}
                                         << Qt::LayoutDirectionAuto;
    QTest::newRow("no languages") << QStringList() << Qt::LayoutDirectionAuto;
}

void tst_LyPseudoLanguage::direction()
{
    QFETCH(QStringList, languages);
    QFETCH(Qt::LayoutDirection, expected);

    LyLocalizedString::setLanguages(languages);
    QCOMPARE(LyLocalizedString::pseudoLanguageDirection(), expected);
    // One language at a time.
    const QString first = languages.value(0);
    QCOMPARE(LyLocalizedString::isPseudoLanguage(first), first == accented || first == mirrored);
}

void tst_LyPseudoLanguage::translatorBridge()
{
    LyLocalizedString::setLanguages({accented});
    LyLocalizedTranslator translator;
    translator.setTranslationDomain(QString::fromLatin1(domain));
    translator.addContextToMonitor(QStringLiteral("Dialog"));
    // Qt's own placeholders stay for QString::arg() and translate() to fill.
    QCOMPARE(translator.translate("Dialog", "Copy %1 of %n", nullptr, 3),
             QStringLiteral("[Çöƥý %1 öƒ %n lorem ip]"));
    QCOMPARE(translator.translate("Dialog", "Hello", "greeting", -1), QStringLiteral("[Ĥéļļö lore]"));
    QCOMPARE(translator.translate("Other", "Hello", nullptr, -1), QString());
}

void tst_LyPseudoLanguage::qmlContext()
{
#ifdef LYTEST_HAVE_QML
    LyLocalizedString::setLanguages({accented});
    QQmlEngine engine;
    LyLocalizedContext context;
    engine.rootContext()->setContextObject(&context);
    QQmlExpression qml(engine.rootContext(), nullptr,
                       QStringLiteral("[i18np('%1 file', '%1 files', 2), xi18nc('@info', '<emphasis>Careful</emphasis>')]"));
    const QStringList result = qml.evaluate().toStringList();
    QVERIFY2(!qml.hasError(), qPrintable(qml.error().toString()));
    QCOMPARE(result, (QStringList{QStringLiteral("[2 ƒîļéš lorem]"), QStringLiteral("<html>[<i>Çåŕéƒûļ</i> lorem]</html>")}));
#else
    QSKIP("built without Qt Qml");
#endif
}

void tst_LyPseudoLanguage::environmentAndScripts_data()
{
    QTest::addColumn<QString>("languageVariable");
    QTest::addColumn<QStringList>("expected");

    // The script's function is found, so the script got its part as written; a script
    // that fails leaves the ordinary part, pseudo-translated.
    QTest::newRow("en_XA") << QStringLiteral("en_XA")
                           << QStringList{QStringLiteral("[Ōƥéñ ƒîļé lorem ip]"), QStringLiteral("ltr"),
                                          QStringLiteral("Ann, good day"), QStringLiteral("[Ĥéļļö Ann lorem]")};
    QTest::newRow("ar_XB") << QStringLiteral("ar_XB")
                           << QStringList{QString::fromUtf8(RLM RLO "Open" PDF " " RLO "file" PDF RLM),
                                          QStringLiteral("rtl"), QStringLiteral("Ann, good day"),
                                          QString::fromUtf8(RLM RLO "Hello" PDF " " FSI "Ann" PDI RLM)};
    QTest::newRow("after a real language") << QStringLiteral("fr:ar_XB")
                                           << QStringList{QString::fromUtf8(RLM RLO "Open" PDF " " RLO "file" PDF RLM),
                                                          QStringLiteral("rtl"), QStringLiteral("Ann, good day"),
                                                          QString::fromUtf8(RLM RLO "Hello" PDF " " FSI "Ann" PDI RLM)};
}

void tst_LyPseudoLanguage::environmentAndScripts()
{
#ifndef LYTEST_PLUGIN_DIR
    QSKIP("built without the scripting plug-in");
#endif
    QFETCH(QString, languageVariable);
    QFETCH(QStringList, expected);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), languageVariable);
    env.insert(QStringLiteral("LYTEST_CHILD"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n')), expected);
    // The failing script is reported; nothing else is.
    QVERIFY2(errors.contains(QLatin1String("nosuchcall")), qPrintable(errors));
    QCOMPARE(errors.count(QLatin1Char('\n')), 1);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("LYTEST_CHILD"))
        return runChild();
    tst_LyPseudoLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lypseudolanguage.moc"
