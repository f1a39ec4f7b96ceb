#include "shownwindow.h"

#include <QFileInfo>
#include <QHash>
#include <QTest>

#include <memory>

using Texts = QHash<QString, QString>;

// The standalone application as the translation cycle installed it into a prefix of its
// own, run in a real window on an X server with only the user's language chosen.
class tst_StandaloneApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();

    void shownWindow_data();
    void shownWindow();
    void switchesLive_data();
    void switchesLive();

private:
    std::unique_ptr<LyTest::XvfbServer> m_display;
};

void tst_StandaloneApp::cleanupTestCase()
{
    m_display.reset();
}

namespace
{
// Every text of the window in a language: its own labels and buttons (tr() and the
// creation functions), the Language menu, then the texts of its QML part (qsTr() and the
// context object). The author label's source text was changed by the cycle, so its entry
// is fuzzy and the source text shows.
Texts germanWindow()
{
    return Texts{{QStringLiteral("window"), QStringLiteral("Notizen")},
                 {QStringLiteral("languageMenu"), QStringLiteral("&Sprache")},
                 {QStringLiteral("count"), QStringLiteral("3 Notizen")},
                 {QStringLiteral("author"), QStringLiteral("Author of the note: Bruno")},
                 {QStringLiteral("status"), QStringLiteral("In „/tmp/notes.txt“ gespeichert")},
                 {QStringLiteral("save"), QStringLiteral("&Speichern")},
                 {QStringLiteral("quit"), QStringLiteral("&Beenden")},
                 {QStringLiteral("search"), QStringLiteral("Suchen")},
                 {QStringLiteral("page0"), QStringLiteral("Willkommen")},
                 {QStringLiteral("page1"), QStringLiteral("Notizeditor")},
                 {QStringLiteral("page2"), QStringLiteral("2 Anhänge")},
                 {QStringLiteral("page3"), QStringLiteral("<html>Wählen Sie <i>Datei→Öffnen</i>, um eine Notiz zu laden</html>")},
                 {QStringLiteral("page4"), QStringLiteral("Zuletzt gespeichert: 12:30")},
                 {QStringLiteral("page5"), QStringLiteral("2 Notizen wurden aus Inbox gelöscht")}};
}

Texts frenchWindow()
{
    return Texts{{QStringLiteral("window"), QStringLiteral("Notes")},
                 {QStringLiteral("languageMenu"), QStringLiteral("&Langue")},
                 {QStringLiteral("count"), QStringLiteral("3 notes")},
                 {QStringLiteral("author"), QStringLiteral("Author of the note: Bruno")},
                 {QStringLiteral("status"), QStringLiteral("Enregistré dans «\u00A0/tmp/notes.txt\u00A0»")},
                 {QStringLiteral("save"), QStringLiteral("&Enregistrer")},
                 {QStringLiteral("quit"), QStringLiteral("&Quitter")},
                 {QStringLiteral("search"), QStringLiteral("Rechercher")},
                 {QStringLiteral("page0"), QStringLiteral("Bienvenue")},
                 {QStringLiteral("page1"), QStringLiteral("Éditeur de notes")},
                 {QStringLiteral("page2"), QStringLiteral("2 pièces jointes")},
                 {QStringLiteral("page3"), QStringLiteral("<html>Choisissez <i>Fichier→Ouvrir</i> pour charger une note</html>")},
                 {QStringLiteral("page4"), QStringLiteral("Dernier enregistrement : 12:30")},
                 {QStringLiteral("page5"), QStringLiteral("2 notes ont été supprimées de Inbox")}};
}

// The pseudo-languages: every text is a message (the window's own, the bridge's and the
// QML part's), the changed author label too.
Texts accentedWindow()
{
    return Texts{{QStringLiteral("window"), QStringLiteral("[Ñöţéš lore]")},
                 {QStringLiteral("languageMenu"), QStringLiteral("[&Låñĝûåĝé lorem i]")},
                 {QStringLiteral("count"), QStringLiteral("[3 ñöţéš lorem]")},
                 {QStringLiteral("author"), QStringLiteral("[Åûţĥöŕ öƒ ţĥé ñöţé: Bruno lorem ipsum dol]")},
                 {QStringLiteral("status"), QStringLiteral("[Šåṽéð ţö ‹/tmp/notes.txt› lorem ip]")},
                 {QStringLiteral("save"), QStringLiteral("[&Såṽé lor]")},
                 {QStringLiteral("quit"), QStringLiteral("[&Qûîţ lor]")},
                 {QStringLiteral("search"), QStringLiteral("[Šéåŕçĥ lorem]")},
                 {QStringLiteral("page0"), QStringLiteral("[Ŵéļçöɱé lorem]")},
                 {QStringLiteral("page1"), QStringLiteral("[Ñöţé éðîţöŕ lorem ip]")},
                 {QStringLiteral("page2"), QStringLiteral("[2 åţţåçĥɱéñţš lorem ips]")},
                 {QStringLiteral("page3"), QStringLiteral("<html>[Çĥööšé <i>Ƒîļé→Ōƥéñ</i> ţö ļöåð å ñöţé lorem ipsum dol]</html>")},
                 {QStringLiteral("page4"), QStringLiteral("[Ļåšţ šåṽéð: 12:30 lorem ips]")},
                 {QStringLiteral("page5"), QStringLiteral("[2 ñöţéš ŵéŕé ðéļéţéð ƒŕöɱ Inbox lorem ipsum do]")}};
}

// Mirrored words; the file name with its quotation marks, the name, the numbers and the
// time isolated; the menu path's arrow turned.
Texts mirroredWindow()
{
    return Texts{
        {QStringLiteral("window"), QString::fromUtf8(RLM RLO "Notes" PDF RLM)},
        {QStringLiteral("languageMenu"), QString::fromUtf8(RLM RLO "&Language" PDF RLM)},
        {QStringLiteral("count"), QString::fromUtf8(RLM FSI "3" PDI " " RLO "notes" PDF RLM)},
        {QStringLiteral("author"),
         QString::fromUtf8(RLM RLO "Author" PDF " " RLO "of" PDF " " RLO "the" PDF " " RLO "note" PDF ": " FSI "Bruno" PDI RLM)},
        {QStringLiteral("status"), QString::fromUtf8(RLM RLO "Saved" PDF " " RLO "to" PDF " " FSI "‹/tmp/notes.txt›" PDI RLM)},
        {QStringLiteral("save"), QString::fromUtf8(RLM RLO "&Save" PDF RLM)},
        {QStringLiteral("quit"), QString::fromUtf8(RLM RLO "&Quit" PDF RLM)},
        {QStringLiteral("search"), QString::fromUtf8(RLM RLO "Search" PDF RLM)},
        {QStringLiteral("page0"), QString::fromUtf8(RLM RLO "Welcome" PDF RLM)},
        {QStringLiteral("page1"), QString::fromUtf8(RLM RLO "Note" PDF " " RLO "editor" PDF RLM)},
        {QStringLiteral("page2"), QString::fromUtf8(RLM FSI "2" PDI " " RLO "attachments" PDF RLM)},
        {QStringLiteral("page3"), QString::fromUtf8("<html>" RLM RLO "Choose" PDF " <i>" RLO "File" PDF "←" RLO "Open" PDF "</i> " RLO
                                                    "to" PDF " " RLO "load" PDF " " RLO "a" PDF " " RLO "note" PDF RLM "</html>")},
        {QStringLiteral("page4"), QString::fromUtf8(RLM RLO "Last" PDF " " RLO "saved" PDF ": " FSI "12:30" PDI RLM)},
        {QStringLiteral("page5"), QString::fromUtf8(RLM FSI "2" PDI " " RLO "notes" PDF " " RLO "were" PDF " " RLO "deleted" PDF " " RLO
                                                    "from" PDF " " FSI "Inbox" PDI RLM)}};
}
}

void tst_StandaloneApp::shownWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Texts>("expected");

    QTest::newRow("de") << QStringLiteral("de") << germanWindow();
    QTest::newRow("fr") << QStringLiteral("fr") << frenchWindow();
    // Every text fits (the layout check finds nothing, runShown() fails on any finding);
    // ar_XB lays the window out right to left.
    QTest::newRow("en_XA") << QStringLiteral("en_XA") << accentedWindow();
    QTest::newRow("ar_XB") << QStringLiteral("ar_XB") << mirroredWindow();
}

void tst_StandaloneApp::switchesLive_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("switchTo");
    QTest::addColumn<Texts>("before");
    QTest::addColumn<Texts>("after");

    QTest::newRow("de to fr") << QStringLiteral("de") << QStringLiteral("fr") << germanWindow() << frenchWindow();
    QTest::newRow("fr to de") << QStringLiteral("fr") << QStringLiteral("de") << frenchWindow() << germanWindow();
    // Started in ar_XB (LANGUAGE=ar_XB), switched by the menu: back to left to right.
    QTest::newRow("ar_XB to de") << QStringLiteral("ar_XB") << QStringLiteral("de") << mirroredWindow() << germanWindow();
}

// The window shown in one language, then switched by its Language menu (one
// LyLocalizedString::setLanguages() call): every text of the widgets and of the QML part
// is the new language's, with nothing else done by the application than its
// retranslateUi() on QEvent::LanguageChange; both pictures go into the build tree.
void tst_StandaloneApp::switchesLive()
{
    QFETCH(QString, language);
    QFETCH(QString, switchTo);
    QFETCH(Texts, before);
    QFETCH(Texts, after);

    const QString program = QStringLiteral(LYTEST_STANDALONEAPP);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QLatin1String(" is not installed")));
    if (!m_display)
        m_display = std::make_unique<LyTest::XvfbServer>();
    if (m_display->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for a real window: ") + m_display->error()));

    const QString file = QStringLiteral(LYTEST_SCREENSHOT_DIR "/standaloneapp-") + language + QLatin1String("-to-")
                         + switchTo + QStringLiteral(".png");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LANGUAGE"), language);
    ShownWindow shown;
    const QString failure = runShown(*m_display, program, {QStringLiteral("--switch-to"), switchTo}, file, &shown, extra);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!QImage(file).isNull());
    QVERIFY(!QImage(QString(file).replace(QLatin1String(".png"), QLatin1String("-before.png"))).isNull());

    QCOMPARE(shown.textsBefore, before);
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QCOMPARE(shown.texts.value(it.key(), QStringLiteral("<missing>")), it.value());
    QCOMPARE(shown.direction, QStringLiteral("ltr"));
}

// The picture goes into the build tree; the texts are the language's, the picture is the
// whole window, and no widget is drawn over another or off the window.
void tst_StandaloneApp::shownWindow()
{
    QFETCH(QString, language);
    QFETCH(Texts, expected);

    const QString program = QStringLiteral(LYTEST_STANDALONEAPP);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program + QLatin1String(" is not installed")));
    if (!m_display)
        m_display = std::make_unique<LyTest::XvfbServer>();
    if (m_display->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for a real window: ") + m_display->error()));

    const QString file = QStringLiteral(LYTEST_SCREENSHOT_DIR "/standaloneapp-") + language + QStringLiteral(".png");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LANGUAGE"), language);
    ShownWindow shown;
    const QString failure = runShown(*m_display, program, {}, file, &shown, extra);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QImage picture(file);
    QVERIFY2(!picture.isNull(), qPrintable(file));

    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.texts.value(it.key(), QStringLiteral("<missing>")), it.value());
    // Every text of the QML part has its label in the window.
    QVERIFY(shown.boxes.contains(QStringLiteral("page5")));
    QCOMPARE(shown.direction, language == QLatin1String("ar_XB") ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    const QStringList window = shown.extra.value(QStringLiteral("@window"));
    QCOMPARE(window.size(), 2);
    QCOMPARE(picture.size(), QSize(window[0].toInt(), window[1].toInt()));
}

QTEST_GUILESS_MAIN(tst_StandaloneApp)
#include "tst_standaloneapp.moc"
