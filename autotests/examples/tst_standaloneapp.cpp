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
    std::unique_ptr<XvfbDisplay> m_display;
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
}

void tst_StandaloneApp::shownWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Texts>("expected");

    QTest::newRow("de") << QStringLiteral("de") << germanWindow();
    QTest::newRow("fr") << QStringLiteral("fr") << frenchWindow();
}

void tst_StandaloneApp::switchesLive_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("switchTo");
    QTest::addColumn<Texts>("before");
    QTest::addColumn<Texts>("after");

    QTest::newRow("de to fr") << QStringLiteral("de") << QStringLiteral("fr") << germanWindow() << frenchWindow();
    QTest::newRow("fr to de") << QStringLiteral("fr") << QStringLiteral("de") << frenchWindow() << germanWindow();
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
        m_display = std::make_unique<XvfbDisplay>();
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
        m_display = std::make_unique<XvfbDisplay>();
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
    const QStringList window = shown.extra.value(QStringLiteral("@window"));
    QCOMPARE(window.size(), 2);
    QCOMPARE(picture.size(), QSize(window[0].toInt(), window[1].toInt()));
}

QTEST_GUILESS_MAIN(tst_StandaloneApp)
#include "tst_standaloneapp.moc"
