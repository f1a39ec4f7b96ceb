#include "shownwindow.h"

#include <LyLocalizedString>

#include <QHash>
#include <QProcess>
#include <QTest>

#include <memory>

using Texts = QHash<QString, QString>;

// Runs the QML example headless and in a real window, and reads the texts of its items.
class tst_QmlApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase();

    void texts_data();
    void texts();
    void languageOnlyEnvironment();

    void shownWindow_data();
    void shownWindow();
    void switchesLive_data();
    void switchesLive();

private:
    // Started by the first test that needs a real window.
    std::unique_ptr<LyTest::XvfbServer> m_display;
};

namespace
{
// Every text of the window in a language: the qsTr() title, the i18n() labels, the
// language box and the button.
Texts windowIn(const QString &language)
{
    if (language == QLatin1String("de"))
        return Texts{{QStringLiteral("window"), QStringLiteral("QML-Beispiel")},
                     {QStringLiteral("greeting"), QStringLiteral("Hallo, QML!")},
                     {QStringLiteral("selection"), QStringLiteral("2 Elemente ausgewählt")},
                     {QStringLiteral("copied"), QStringLiteral("5 Dateien wurden nach /tmp kopiert.")},
                     {QStringLiteral("hint"),
                      QStringLiteral("<html>Drücken Sie <b>Strg+S</b>, um „<tt>notes.txt</tt>“ zu speichern.</html>")},
                     {QStringLiteral("languageLabel"), QStringLiteral("Sprache")},
                     {QStringLiteral("languageBox"), QStringLiteral("Deutsch")},
                     {QStringLiteral("openButton"), QStringLiteral("Öffnen")}};
    if (language == QLatin1String("fr"))
        return Texts{{QStringLiteral("window"), QStringLiteral("Exemple QML")},
                     {QStringLiteral("greeting"), QStringLiteral("Bonjour, QML !")},
                     {QStringLiteral("selection"), QStringLiteral("2 éléments sélectionnés")},
                     {QStringLiteral("copied"), QStringLiteral("5 fichiers ont été copiés vers /tmp.")},
                     {QStringLiteral("hint"), QStringLiteral("<html>Appuyez sur <b>Ctrl+S</b> pour enregistrer "
                                                             "«\u00A0<tt>notes.txt</tt>\u00A0».</html>")},
                     {QStringLiteral("languageLabel"), QStringLiteral("Langue")},
                     {QStringLiteral("languageBox"), QStringLiteral("français")},
                     {QStringLiteral("openButton"), QStringLiteral("Ouvrir")}};
    if (language == QLatin1String("pl"))
        return Texts{{QStringLiteral("window"), QStringLiteral("Przykład QML")},
                     {QStringLiteral("greeting"), QStringLiteral("Witaj, QML!")},
                     {QStringLiteral("selection"), QStringLiteral("Zaznaczono 2 elementy")},
                     {QStringLiteral("copied"), QStringLiteral("5 plików zostało skopiowanych do /tmp.")},
                     {QStringLiteral("hint"),
                      QStringLiteral("<html>Naciśnij <b>Ctrl+S</b>, aby zapisać „<tt>notes.txt</tt>”.</html>")},
                     {QStringLiteral("languageLabel"), QStringLiteral("Język")},
                     {QStringLiteral("languageBox"), QStringLiteral("polski")},
                     {QStringLiteral("openButton"), QStringLiteral("Otwórz")}};
    // The pseudo-languages: every text of the window is a message, but the language box
    // names each language in itself, and the window's language is none of the catalogs'.
    if (language == QLatin1String("en_XA"))
        return Texts{{QStringLiteral("window"), QStringLiteral("[ǪṀĻ éẋåɱƥļé lorem ip]")},
                     {QStringLiteral("greeting"), QStringLiteral("[Ĥéļļö, QML! lorem i]")},
                     {QStringLiteral("selection"), QStringLiteral("[2 îţéɱš šéļéçţéð lorem ipsum]")},
                     {QStringLiteral("copied"), QStringLiteral("[5 ƒîļéš ŵéŕé çöƥîéð ţö /tmp. lorem ipsum d]")},
                     {QStringLiteral("hint"), QStringLiteral("<html>[Ƥŕéšš <b>Çţŕļ+S</b> ţö šåṽé ‹<tt>notes.txt</tt>›. "
                                                             "lorem ipsum]</html>")},
                     {QStringLiteral("languageLabel"), QStringLiteral("[Ļåñĝûåĝé lorem i]")},
                     {QStringLiteral("languageBox"), QStringLiteral("American English")},
                     {QStringLiteral("openButton"), QStringLiteral("[Ōƥéñ lor]")}};
    // Mirrored words; what is put into a text (arguments, keys, file names) isolated, so
    // that "/tmp" before the full stop reads as written; numbers in Arabic digits (the
    // example writes them in the form of the chosen language).
    if (language == QLatin1String("ar_XB"))
        return Texts{
            {QStringLiteral("window"), QString::fromUtf8(RLM RLO "QML" PDF " " RLO "example" PDF RLM)},
            {QStringLiteral("greeting"), QString::fromUtf8(RLM RLO "Hello" PDF ", " FSI "QML" PDI "!" RLM)},
            {QStringLiteral("selection"), QString::fromUtf8(RLM FSI "٢" PDI " " RLO "items" PDF " " RLO "selected" PDF RLM)},
            {QStringLiteral("copied"), QString::fromUtf8(RLM FSI "٥" PDI " " RLO "files" PDF " " RLO "were" PDF " " RLO "copied" PDF
                                                         " " RLO "to" PDF " " FSI "/tmp" PDI "." RLM)},
            {QStringLiteral("hint"), QString::fromUtf8("<html>" RLM RLO "Press" PDF " " FSI "<b>" RLO "Ctrl" PDF "+S</b>" PDI " " RLO
                                                       "to" PDF " " RLO "save" PDF " " FSI "‹<tt>notes.txt</tt>›" PDI "." RLM
                                                       "</html>")},
            {QStringLiteral("languageLabel"), QString::fromUtf8(RLM RLO "Language" PDF RLM)},
            {QStringLiteral("languageBox"), QStringLiteral("American English")},
            {QStringLiteral("openButton"), QString::fromUtf8(RLM RLO "Open" PDF RLM)}};
    return Texts{{QStringLiteral("window"), QStringLiteral("QML example")},
                 {QStringLiteral("greeting"), QStringLiteral("Hello, QML!")},
                 {QStringLiteral("selection"), QStringLiteral("2 items selected")},
                 {QStringLiteral("copied"), QStringLiteral("5 files were copied to /tmp.")},
                 {QStringLiteral("hint"), QStringLiteral("<html>Press <b>Ctrl+S</b> to save \u2018<tt>notes.txt</tt>\u2019.</html>")},
                 {QStringLiteral("languageLabel"), QStringLiteral("Language")},
                 {QStringLiteral("languageBox"), QStringLiteral("American English")},
                 {QStringLiteral("openButton"), QStringLiteral("Open")}};
}

// Whether the window is laid out in the direction: the application's direction, and the
// language row in its order (the label before the box).
bool isLaidOut(const ShownWindow &shown, bool rightToLeft)
{
    return shown.isLaidOut(rightToLeft, QStringLiteral("languageLabel"), QStringLiteral("languageBox"));
}

// The texts of the window's items that windowIn() names.
Texts named(const QHash<QString, QString> &shown)
{
    Texts result;
    const Texts names = windowIn(QStringLiteral("en_US"));
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        result.insert(it.key(), shown.value(it.key(), QStringLiteral("<missing>")));
    return result;
}
}

// Qt Test calls this once after the last test function, so the display outlives the rows that
// share it.
void tst_QmlApp::cleanupTestCase()
{
    m_display.reset();
}

// A row lists just the items it wants compared; others in the output are ignored. The Polish row,
// for example, leaves out the greeting.
void tst_QmlApp::texts_data()
{
    QTest::addColumn<QString>("languageVariable");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<Texts>("expected");

    const Texts english{
        {QStringLiteral("window"), QStringLiteral("QML example")},
        {QStringLiteral("greeting"), QStringLiteral("Hello, QML!")},
        {QStringLiteral("selection"), QStringLiteral("2 items selected")},
        {QStringLiteral("copied"), QStringLiteral("5 files were copied to /tmp.")},
        {QStringLiteral("openButton"), QStringLiteral("Open")},
    };
    QTest::newRow("source texts") << QString() << QStringList() << english;
    QTest::newRow("German") << QString() << QStringList{QStringLiteral("de")}
                            << Texts{
                                   {QStringLiteral("window"), QStringLiteral("QML-Beispiel")},
                                   {QStringLiteral("greeting"), QStringLiteral("Hallo, QML!")},
                                   {QStringLiteral("selection"), QStringLiteral("2 Elemente ausgewählt")},
                                   {QStringLiteral("copied"), QStringLiteral("5 Dateien wurden nach /tmp kopiert.")},
                                   {QStringLiteral("hint"),
                                    QStringLiteral("<html>Drücken Sie <b>Strg+S</b>, um „<tt>notes.txt</tt>“ zu "
                                                   "speichern.</html>")},
                                   {QStringLiteral("languageLabel"), QStringLiteral("Sprache")},
                                   {QStringLiteral("openButton"), QStringLiteral("Öffnen")},
                                   // The language box names each language in itself.
                                   {QStringLiteral("languageBox"), QStringLiteral("Deutsch")},
                               };
    // Polish has three plural forms; 5 takes the third.
    QTest::newRow("Polish") << QString() << QStringList{QStringLiteral("pl")}
                            << Texts{
                                   {QStringLiteral("window"), QStringLiteral("Przykład QML")},
                                   {QStringLiteral("selection"), QStringLiteral("Zaznaczono 2 elementy")},
                                   {QStringLiteral("copied"), QStringLiteral("5 plików zostało skopiowanych do /tmp.")},
                                   {QStringLiteral("languageBox"), QStringLiteral("polski")},
                               };
    // Two switches in one run: after French, the listed items must show exactly what the first row
    // expects, so a text left in French fails here.
    QTest::newRow("switched back") << QString() << QStringList{QStringLiteral("fr"), QStringLiteral("en_US")} << english;
    // The box shows the language the window starts in, also when the catalog is for the
    // bare language of a regional preference, or for a later preference.
    QTest::newRow("LANGUAGE=fr_FR") << QStringLiteral("fr_FR") << QStringList()
                                    << Texts{{QStringLiteral("window"), QStringLiteral("Exemple QML")},
                                             {QStringLiteral("languageBox"), QStringLiteral("français")}};
    // LANGUAGE is a colon-separated list in order of preference; the Polish texts are expected
    // although Japanese comes first.
    QTest::newRow("LANGUAGE=ja:pl") << QStringLiteral("ja:pl") << QStringList()
                                    << Texts{{QStringLiteral("window"), QStringLiteral("Przykład QML")},
                                             {QStringLiteral("languageBox"), QStringLiteral("polski")}};
}

void tst_QmlApp::texts()
{
    QFETCH(QString, languageVariable);
    QFETCH(QStringList, switches);
    QFETCH(Texts, expected);

    QStringList arguments{QStringLiteral("--dump")};
    // Order matters, as the switches are passed in row order: fr and en_US become --dump
    // --language fr --language en_US.
    for (const QString &language : switches)
        arguments << QStringLiteral("--language") << language;
    // Headless, and without languages from the environment unless the row gives some:
    // the source texts show until the first switch.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // LC_ALL overrides LANG and the other LC_ variables, so the locale of the machine running the
    // test does not decide the result.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Removed before the row's value goes in, since rows with an empty variable would otherwise
    // inherit the caller's LANGUAGE.
    env.remove(QStringLiteral("LANGUAGE"));
    if (!languageVariable.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), languageVariable);
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(LYTEST_QMLAPP), arguments);
    // False after 60 seconds without an end, and also when the program could not be started.
    QVERIFY(app.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    Texts shown;
    const QStringList lines = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first tab separates name and text, so a text may itself contain tabs. Lines without a
    // tab (index -1) or with an empty name (index 0) are dropped, and a repeated name keeps its
    // last text.
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            shown.insert(line.left(tab), line.mid(tab + 1));
    }
    // An item absent from the output reads as an empty string, which fails the comparison because
    // the expected texts are all non-empty.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.value(it.key()), it.value());

    // QML errors (a binding that failed, an object gone early) go to standard error.
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    // Only messages that mention a qrc:/ path fail the test; other output on standard error is
    // tolerated.
    QVERIFY2(!errors.contains(QLatin1String("qrc:/")), qPrintable(errors));
}

// Started as env -i LANGUAGE=de starts it (no LANG, the "C" locale, as in containers
// and service units), the window is German.
void tst_QmlApp::languageOnlyEnvironment()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(LYTEST_QMLAPP), {QStringLiteral("--dump")});
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QHash<QString, QString> shown;
    const QStringList lines = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            shown.insert(line.left(tab), line.mid(tab + 1));
    }
    QCOMPARE(named(shown), windowIn(QStringLiteral("de")));
}

void tst_QmlApp::shownWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Texts>("expected");

    // The pseudo-languages: every text fits (the layout check finds nothing, runShown()
    // fails on any finding), and ar_XB lays the window out right to left.
    QTest::newRow("en_XA") << QStringLiteral("en_XA") << windowIn(QStringLiteral("en_XA"));
    QTest::newRow("ar_XB") << QStringLiteral("ar_XB") << windowIn(QStringLiteral("ar_XB"));

    QTest::newRow("de") << QStringLiteral("de")
                        << Texts{{QStringLiteral("window"), QStringLiteral("QML-Beispiel")},
                                 {QStringLiteral("languageLabel"), QStringLiteral("Sprache")},
                                 {QStringLiteral("languageBox"), QStringLiteral("Deutsch")}};
    QTest::newRow("fr") << QStringLiteral("fr")
                        << Texts{{QStringLiteral("window"), QStringLiteral("Exemple QML")},
                                 {QStringLiteral("languageLabel"), QStringLiteral("Langue")},
                                 {QStringLiteral("languageBox"), QStringLiteral("français")}};
    QTest::newRow("en_US") << QStringLiteral("en_US")
                           << Texts{{QStringLiteral("window"), QStringLiteral("QML example")},
                                    {QStringLiteral("languageBox"), QStringLiteral("American English")}};
}

// The example in a real window on an X server: the picture goes into the build tree,
// the texts are the language's, and no text is drawn over another or off the window.
void tst_QmlApp::shownWindow()
{
    QFETCH(QString, language);
    QFETCH(Texts, expected);

    if (!m_display)
        m_display = std::make_unique<LyTest::XvfbServer>();
    if (m_display->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for a real window: ") + m_display->error()));

    const QString file = QStringLiteral(LYTEST_SCREENSHOT_DIR "/qmlapp-") + language + QStringLiteral(".png");
    ShownWindow shown;
    const QString failure =
        runShown(*m_display, QStringLiteral(LYTEST_QMLAPP), {QStringLiteral("--language"), language}, file, &shown);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QImage picture(file);
    QVERIFY2(!picture.isNull(), qPrintable(file));

    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.texts.value(it.key(), QStringLiteral("<missing>")), it.value());
    const bool rightToLeft = LyLocalizedString::pseudoLanguageDirection(language) == Qt::RightToLeft;
    QVERIFY2(isLaidOut(shown, rightToLeft), qPrintable(shown.direction));
}

void tst_QmlApp::switchesLive_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("switchTo");

    QTest::newRow("de to fr") << QStringLiteral("de") << QStringLiteral("fr");
    // Three plural forms and a text the catalog leaves untranslated.
    QTest::newRow("fr to pl") << QStringLiteral("fr") << QStringLiteral("pl");
    QTest::newRow("pl to the source texts") << QStringLiteral("pl") << QStringLiteral("en_US");
    // The switch turns the window right to left, and back.
    QTest::newRow("de to ar_XB") << QStringLiteral("de") << QStringLiteral("ar_XB");
    QTest::newRow("ar_XB to en_XA") << QStringLiteral("ar_XB") << QStringLiteral("en_XA");
}

// The window shown in one language, then switched as its language box does (one
// LyLocalizedString::setLanguages() call, nothing else): every text, the qsTr() title
// included, is the new language's; both pictures go into the build tree.
void tst_QmlApp::switchesLive()
{
    QFETCH(QString, language);
    QFETCH(QString, switchTo);

    if (!m_display)
        m_display = std::make_unique<LyTest::XvfbServer>();
    if (m_display->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for a real window: ") + m_display->error()));

    const QString file =
        QStringLiteral(LYTEST_SCREENSHOT_DIR "/qmlapp-") + language + QLatin1String("-to-") + switchTo + QStringLiteral(".png");
    ShownWindow shown;
    const QString failure = runShown(*m_display, QStringLiteral(LYTEST_QMLAPP),
                                     {QStringLiteral("--language"), language, QStringLiteral("--switch-to"), switchTo}, file,
                                     &shown);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!QImage(QString(file).replace(QLatin1String(".png"), QLatin1String("-before.png"))).isNull());
    QCOMPARE(named(shown.textsBefore), windowIn(language));
    QCOMPARE(named(shown.texts), windowIn(switchTo));
    QVERIFY2(isLaidOut(shown, LyLocalizedString::pseudoLanguageDirection(switchTo) == Qt::RightToLeft),
             qPrintable(shown.direction));
}

// The test process needs no GUI application object: the window belongs to the child process, and
// QImage works without one.
QTEST_GUILESS_MAIN(tst_QmlApp)
#include "tst_qmlapp.moc"
