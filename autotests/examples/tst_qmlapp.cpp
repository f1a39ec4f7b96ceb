#include <QHash>
#include <QProcess>
#include <QTest>

using Texts = QHash<QString, QString>;

// Runs the QML example headless and reads the texts of its items.
class tst_QmlApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
};

void tst_QmlApp::texts_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<Texts>("expected");

    const Texts english{
        {QStringLiteral("window"), QStringLiteral("QML example")},
        {QStringLiteral("greeting"), QStringLiteral("Hello, QML!")},
        {QStringLiteral("selection"), QStringLiteral("2 items selected")},
        {QStringLiteral("copied"), QStringLiteral("5 files were copied to /tmp.")},
        {QStringLiteral("openButton"), QStringLiteral("Open")},
    };
    QTest::newRow("source texts") << QStringList() << english;
    QTest::newRow("German") << QStringList{QStringLiteral("de")}
                            << Texts{
                                   {QStringLiteral("window"), QStringLiteral("QML-Beispiel")},
                                   {QStringLiteral("greeting"), QStringLiteral("Hallo, QML!")},
                                   {QStringLiteral("selection"), QStringLiteral("2 Elemente ausgewählt")},
                                   {QStringLiteral("copied"), QStringLiteral("5 Dateien wurden nach /tmp kopiert.")},
                                   {QStringLiteral("hint"),
                                    QStringLiteral("<html>Drücken Sie <b>Ctrl+S</b>, um ‘<tt>notes.txt</tt>’ zu "
                                                   "speichern.</html>")},
                                   {QStringLiteral("languageLabel"), QStringLiteral("Sprache")},
                                   {QStringLiteral("openButton"), QStringLiteral("Öffnen")},
                                   {QStringLiteral("languageBox"), QStringLiteral("de")},
                               };
    // Polish has three plural forms; 5 takes the third.
    QTest::newRow("Polish") << QStringList{QStringLiteral("pl")}
                            << Texts{
                                   {QStringLiteral("window"), QStringLiteral("Przykład QML")},
                                   {QStringLiteral("selection"), QStringLiteral("Zaznaczono 2 elementy")},
                                   {QStringLiteral("copied"), QStringLiteral("5 plików zostało skopiowanych do /tmp.")},
                               };
    QTest::newRow("switched back") << QStringList{QStringLiteral("fr"), QStringLiteral("en_US")} << english;
}

void tst_QmlApp::texts()
{
    QFETCH(QStringList, switches);
    QFETCH(Texts, expected);

    QStringList arguments{QStringLiteral("--dump")};
    for (const QString &language : switches)
        arguments << QStringLiteral("--language") << language;
    // Headless, and without languages from the environment: the source texts show
    // until the first switch.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(LYTEST_QMLAPP), arguments);
    QVERIFY(app.waitForFinished(60000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    Texts shown;
    const QStringList lines = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            shown.insert(line.left(tab), line.mid(tab + 1));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.value(it.key()), it.value());

    // QML errors (a binding that failed, an object gone early) go to standard error.
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    QVERIFY2(!errors.contains(QLatin1String("qrc:/")), qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_QmlApp)
#include "tst_qmlapp.moc"
