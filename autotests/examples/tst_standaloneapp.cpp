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

private:
    std::unique_ptr<XvfbDisplay> m_display;
};

void tst_StandaloneApp::cleanupTestCase()
{
    m_display.reset();
}

void tst_StandaloneApp::shownWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Texts>("expected");

    // The window's own labels and buttons (tr() and the creation functions), then the
    // texts of its QML part. The author label's source text was changed by the cycle, so
    // its entry is fuzzy and the source text shows.
    QTest::newRow("de") << QStringLiteral("de")
                        << Texts{{QStringLiteral("window"), QStringLiteral("Notizen")},
                                 {QStringLiteral("count"), QStringLiteral("3 Notizen")},
                                 {QStringLiteral("author"), QStringLiteral("Author of the note: Bruno")},
                                 {QStringLiteral("status"), QStringLiteral("In „/tmp/notes.txt“ gespeichert")},
                                 {QStringLiteral("save"), QStringLiteral("&Speichern")},
                                 {QStringLiteral("quit"), QStringLiteral("&Beenden")},
                                 {QStringLiteral("search"), QStringLiteral("Suchen")},
                                 {QStringLiteral("page0"), QStringLiteral("Willkommen")},
                                 {QStringLiteral("page1"), QStringLiteral("Notizeditor")},
                                 {QStringLiteral("page2"), QStringLiteral("2 Anhänge")}};
    QTest::newRow("fr") << QStringLiteral("fr")
                        << Texts{{QStringLiteral("window"), QStringLiteral("Notes")},
                                 {QStringLiteral("count"), QStringLiteral("3 notes")},
                                 {QStringLiteral("status"), QStringLiteral("Enregistré dans «\u00A0/tmp/notes.txt\u00A0»")},
                                 {QStringLiteral("save"), QStringLiteral("&Enregistrer")},
                                 {QStringLiteral("quit"), QStringLiteral("&Quitter")},
                                 {QStringLiteral("search"), QStringLiteral("Rechercher")},
                                 {QStringLiteral("page0"), QStringLiteral("Bienvenue")},
                                 {QStringLiteral("page1"), QStringLiteral("Éditeur de notes")}};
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
    const QStringList faults = shown.layoutFaults(picture.size());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

QTEST_GUILESS_MAIN(tst_StandaloneApp)
#include "tst_standaloneapp.moc"
