/*
 * Checks the locale-data example in three ways: as a child process whose --dump lines are compared
 * with expected texts, as its QML page loaded into the test process and driven by clicks and
 * calls, and as a real window on an X server through runShown(). initTestCase() loads the page
 * once, so pickCountry(), clickMap(), typeCoordinate() and switchLanguage() share one window and
 * each starts from what the one before left in it. Tests that change the default locale or the
 * languages put them back, because both are state of the whole process. The child runs share
 * nothing with that page and get their choices by command line and environment.
 */
#include "languageswitch.h"
#include "lytestutil.h"
#include "shownwindow.h"

#include <LyLocalizedContext>
#include <LyLocalizedString>

#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using Texts = QHash<QString, QString>;

// The locale-data example headless: its executable with the choices given on the command
// line, and its page driven the way a user would, with clicks on the map and the button.
class tst_LocaleDataApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void commandLine_data();
    void commandLine();
    void languageOnlyEnvironment();

    // From here to switchLanguage() the tests use the one page in m_window. Qt Test runs slots in
    // the order of declaration, so moving one changes the country, point and language the next one
    // starts with.
    void pickCountry();
    void clickMap_data();
    void clickMap();
    void typeCoordinate_data();
    void typeCoordinate();
    void switchLanguage();

    void shownWindow_data();
    void shownWindow();

private:
    QString text(const char *objectName) const;
    void click(QQuickItem *item, QPointF position);

    // A raw pointer, because its lifetime is set by hand: made before the page loads and deleted
    // after cleanupTestCase() has read it, so that it catches messages from every test between.
    LogCapture *m_log = nullptr;
    // Gives the page its i18n() calls, as the example does; outlives the engine.
    LyLocalizedContext m_context;
    // The page's language box; outlives the engine too.
    LanguageSwitch m_languageSwitch{"lyi18n-localedataapp"};
    // Declared after the context and the language box, since members are destroyed in reverse
    // order: the page must go before the objects its bindings refer to.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // The engine's root object, owned by the engine; it must not be used once m_engine is reset.
    QQuickWindow *m_window = nullptr;
    // Started by the first test that needs a real window.
    std::unique_ptr<LyTest::XvfbServer> m_display;
};

// Builds the page in the order its bindings need: catalog directory, context, engine with both
// objects set, import path, and load() last.
void tst_LocaleDataApp::initTestCase()
{
    // Capturing starts before the engine exists, so that messages from loading the page are kept
    // too, both for the failure text below and for cleanupTestCase().
    m_log = new LogCapture;
    LyLocalizedString::addDomainLocaleDir("lyi18n-localedataapp", QStringLiteral(LYTEST_LOCALEDATAAPP_LOCALE_DIR));
    m_context.setTranslationDomain(QStringLiteral("lyi18n-localedataapp"));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Both context entries must be in place before load(), which evaluates the bindings: an i18n()
    // call or a use of languageSwitch would otherwise find nothing.
    m_engine->rootContext()->setContextObject(&m_context);
    m_engine->rootContext()->setContextProperty(QStringLiteral("languageSwitch"), &m_languageSwitch);
    m_engine->addImportPath(QStringLiteral(LYTEST_QML_IMPORT_DIR));
    m_engine->load(QUrl::fromLocalFile(QStringLiteral(LYTEST_LOCALEDATAAPP_QML)));
    // load() returns no result; an empty list of root objects is the sign that it failed, and the
    // captured messages then say why.
    QVERIFY2(!m_engine->rootObjects().isEmpty(), qPrintable(m_log->texts().join(QLatin1Char('\n'))));
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    QVERIFY(m_window);
    // Clicks are sent to positions taken from the items' geometry, so the tests wait until the
    // window is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Collects what the page complained about during all tests and fails at the very end. QCOMPARE
// returns from the function when it fails, so it comes after the releases; placed earlier, a page
// message would leave the engine, the X server and the log behind.
void tst_LocaleDataApp::cleanupTestCase()
{
    // QML errors (a failed binding, a missing id) name the page.
    QStringList pageMessages;
    // A copy, because the capture is deleted before the messages are compared.
    const QStringList texts = m_log->texts();
    for (const QString &text : texts) {
        if (text.contains(QLatin1String("Main.qml")))
            pageMessages.append(text);
    }
    // The engine goes while the context, the language box and the capture still exist.
    m_engine.reset();
    m_display.reset();
    delete m_log;
    QCOMPARE(pageMessages, QStringList());
}

// Reads an item's text by its objectName through the property system, so it works for any QML
// type. A name that is not found gives for example "<no flag>", which makes the comparison fail
// with the missing item named instead of dereferencing null; an item without a text property gives
// an empty string.
QString tst_LocaleDataApp::text(const char *objectName) const
{
    QObject *object = m_window->findChild<QObject *>(QLatin1String(objectName));
    return object ? object->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(objectName));
}

// Takes the position in the item's own coordinates. mapToScene() turns it into window coordinates,
// and toPoint() rounds to a whole pixel, so the click may land up to half a pixel off on either
// axis.
void tst_LocaleDataApp::click(QQuickItem *item, QPointF position)
{
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(position).toPoint());
}

// Each row gives the arguments and only those texts that matter to it, keyed by item name;
// commandLine() ignores the other items the example prints.
void tst_LocaleDataApp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Texts>("expected");

    // The country is given in lower case on purpose of the check: "de" must select the same entry
    // as "DE". In the location the comma separates latitude from longitude, and the point stands
    // for the decimals.
    QTest::newRow("Germany, Berlin") << QStringList{QStringLiteral("--country"), QStringLiteral("de"), QStringLiteral("--location"),
                                                    QStringLiteral("52.52,13.405")}
                                     << Texts{
                                            {QStringLiteral("countryBox"), QStringLiteral("DE  Germany")},
                                            {QStringLiteral("flag"), QStringLiteral("\U0001F1E9\U0001F1EA")},
                                            {QStringLiteral("codes"), QStringLiteral("DE / DEU")},
                                            {QStringLiteral("currency"), QStringLiteral("Currency: EUR")},
                                            {QStringLiteral("zones"), QStringLiteral("Time zones: Europe/Berlin")},
                                            {QStringLiteral("subdivisionCount"), QStringLiteral("16 subdivisions")},
                                            {QStringLiteral("pointZone"), QStringLiteral("Europe/Berlin")},
                                            {QStringLiteral("pointCountry"), QStringLiteral("\U0001F1E9\U0001F1EA Germany")},
                                            {QStringLiteral("pointSubdivision"), QStringLiteral("DE-BE Berlin")},
                                        };
    // The window's own texts come from its catalog, the names from iso-codes; both
    // follow the chosen language. The open sea has neither zone nor country.
    QTest::newRow("French, open sea") << QStringList{QStringLiteral("--language"), QStringLiteral("fr"), QStringLiteral("--country"),
                                                     QStringLiteral("DE"), QStringLiteral("--location"), QStringLiteral("30,-40")}
                                      << Texts{
                                             {QStringLiteral("window"), QStringLiteral("Pays et fuseaux horaires")},
                                             {QStringLiteral("countryBox"), QStringLiteral("DE  Allemagne")},
                                             {QStringLiteral("currency"), QStringLiteral("Devise\u00a0: EUR")},
                                             {QStringLiteral("pointZone"), QStringLiteral("pas de fuseau horaire unique")},
                                             {QStringLiteral("pointCountry"), QStringLiteral("aucun pays")},
                                             {QStringLiteral("pointSubdivision"), QString()},
                                         };
    // Without --location this row covers the texts that depend on language and country alone, the
    // button's included.
    QTest::newRow("German, United States")
        << QStringList{QStringLiteral("--language"), QStringLiteral("de"), QStringLiteral("--country"), QStringLiteral("US")}
        << Texts{
               {QStringLiteral("window"), QStringLiteral("Länder und Zeitzonen")},
               {QStringLiteral("currency"), QStringLiteral("Währung: USD")},
               {QStringLiteral("subdivisionCount"), QStringLiteral("57 Verwaltungseinheiten")},
               {QStringLiteral("showButton"), QStringLiteral("Anzeigen")},
           };
    // Plural forms by the catalog's own rule: French takes the singular for 0, Polish
    // has a form for 2-4 and another for 5-21.
    QTest::newRow("French, no subdivisions")
        << QStringList{QStringLiteral("--language"), QStringLiteral("fr"), QStringLiteral("--country"), QStringLiteral("AQ")}
        << Texts{
               {QStringLiteral("currency"), QStringLiteral("Devise\u00a0: inconnue")},
               {QStringLiteral("zones"), QStringLiteral("Fuseaux horaires\u00a0: aucun connu")},
               {QStringLiteral("subdivisionCount"), QStringLiteral("0 subdivision")},
           };
    // 3 falls in the Polish form for 2-4 ("jednostki administracyjne"); the next row's 16 takes
    // the other one ("jednostek administracyjnych").
    QTest::newRow("Polish, 3 subdivisions")
        << QStringList{QStringLiteral("--language"), QStringLiteral("pl"), QStringLiteral("--country"), QStringLiteral("BA")}
        << Texts{{QStringLiteral("subdivisionCount"), QStringLiteral("3 jednostki administracyjne")}};
    QTest::newRow("Polish, 16 subdivisions")
        << QStringList{QStringLiteral("--language"), QStringLiteral("pl"), QStringLiteral("--country"), QStringLiteral("DE")}
        << Texts{{QStringLiteral("subdivisionCount"), QStringLiteral("16 jednostek administracyjnych")}};
    // With nothing chosen the box shows Andorra, and the point's zone is empty. That differs from
    // a point that was looked up without success, which shows a text such as "no single time
    // zone".
    QTest::newRow("no choice") << QStringList()
                               << Texts{
                                      {QStringLiteral("window"), QStringLiteral("Countries and time zones")},
                                      {QStringLiteral("countryBox"), QStringLiteral("AD  Andorra")},
                                      {QStringLiteral("pointZone"), QString()},
                                  };
}

// Runs the example once per row and compares its printed texts. No environment is set on the
// process, so it inherits the test's own.
void tst_LocaleDataApp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(Texts, expected);

    QProcess app;
    // --dump is added here rather than in the rows; arguments is the local copy fetched for this
    // row.
    app.start(QStringLiteral(LYTEST_LOCALEDATAAPP), arguments << QStringLiteral("--dump"));
    QVERIFY(app.waitForFinished(60000));
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    // Standard error serves as the failure text, so a crash or an error exit shows the program's
    // own words.
    QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, qPrintable(errors));
    // A QML error need not change the exit code, so standard error is searched for the page's URL
    // scheme as well.
    QVERIFY2(!errors.contains(QLatin1String("qrc:/")), qPrintable(errors));

    Texts shown;
    const QStringList lines = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only the first tab separates name from text, so further tabs stay in the text. For
        // "codes", tab, "DE / DEU" the index is 5. Lines without a tab (-1) or with an empty name
        // (0) are skipped.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            shown.insert(line.left(tab), line.mid(tab + 1));
    }
    // Runs over the expected texts only. The default "<missing>" keeps an item that was not
    // printed apart from one printed empty, which the open-sea row expects for pointSubdivision.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.value(it.key(), QStringLiteral("<missing>")), it.value());
}

// Started as env -i LANGUAGE=de starts it (no LANG, the "C" locale, as in containers
// and service units; a cache directory of the test's own), the window and the names are
// German.
void tst_LocaleDataApp::languageOnlyEnvironment()
{
    // Starts out empty and is not the system's environment: the child sees just the three
    // variables inserted here.
    QProcessEnvironment env;
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    // Has to be named, as nothing is inherited: without it the child would choose a platform
    // plugin by itself and might look for a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Hands on the cache directory the test itself runs with; an unset variable arrives as an
    // empty one.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), qEnvironmentVariable("XDG_CACHE_HOME"));
    QProcess app;
    app.setProcessEnvironment(env);
    // There is no --language here, so the German texts can come only from the LANGUAGE variable.
    app.start(QStringLiteral(LYTEST_LOCALEDATAAPP), {QStringLiteral("--country"), QStringLiteral("DE"), QStringLiteral("--dump")});
    QVERIFY(app.waitForFinished(60000));
    const QString errors = QString::fromUtf8(app.readAllStandardError());
    QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, qPrintable(errors));
    Texts shown;
    const QStringList lines = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The same reading of the lines as in commandLine(): split at the first tab, and skip
        // lines without a name.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            shown.insert(line.left(tab), line.mid(tab + 1));
    }
    // Covers each source of text at once: the window's catalog (title, labels, plural), the
    // translated country name, and the language box, which must show the language the environment
    // selected.
    const Texts expected{{QStringLiteral("window"), QStringLiteral("Länder und Zeitzonen")},
                         {QStringLiteral("languageLabel"), QStringLiteral("Sprache")},
                         {QStringLiteral("languageBox"), QStringLiteral("Deutsch")},
                         {QStringLiteral("countryBox"), QStringLiteral("DE  Deutschland")},
                         {QStringLiteral("currency"), QStringLiteral("Währung: EUR")},
                         {QStringLiteral("subdivisionCount"), QStringLiteral("16 Verwaltungseinheiten")}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.value(it.key(), QStringLiteral("<missing>")), it.value());
}

// Chooses a country through the combo box's index and checks that the details follow, first as
// texts and then as the number of entries in the list.
void tst_LocaleDataApp::pickCountry()
{
    QObject *box = m_window->findChild<QObject *>(QStringLiteral("countryBox"));
    QVERIFY(box);
    // Pins the number of countries offered; it moves with the country data, not with the page's
    // layout.
    QCOMPARE(box->property("count").toInt(), 249);
    // find() answers -1 when no entry has the text, and the start value is the same, so a failed
    // search cannot pass for a hit.
    int australia = -1;
    QVERIFY(QMetaObject::invokeMethod(box, "find", Q_RETURN_ARG(int, australia), Q_ARG(QString, QStringLiteral("AU  Australia"))));
    // Zero is refused as well: the first entry would be no evidence of a change, since
    // commandLine_data() expects Andorra to be shown when nothing is chosen.
    QVERIFY(australia > 0);

    // Sets the index as a property instead of opening the popup. The bindings follow within the
    // write, so the texts are compared without waiting.
    QVERIFY(QQmlProperty::write(box, QStringLiteral("currentIndex"), australia));
    QCOMPARE(text("flag"), QStringLiteral("\U0001F1E6\U0001F1FA"));
    QCOMPARE(text("currency"), QStringLiteral("Currency: AUD"));
    // Only the start of the list is fixed, which tests the order of the first three zones; the
    // closing ", " demands that more follow.
    QVERIFY2(text("zones").startsWith(QLatin1String("Time zones: Australia/Sydney, Australia/Broken_Hill, Australia/Lord_Howe, ")),
             qPrintable(text("zones")));
    // The count in the text and the list's own count are checked separately, so that the two
    // cannot drift apart.
    QCOMPARE(text("subdivisionCount"), QStringLiteral("8 subdivisions"));
    QObject *list = m_window->findChild<QObject *>(QStringLiteral("subdivisions"));
    QVERIFY(list);
    QCOMPARE(list->property("count").toInt(), 8);
}

void tst_LocaleDataApp::clickMap_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("country");

    // Points well inside their zones: a click lands within a pixel, about half a degree.
    QTest::newRow("Germany") << 51.0 << 10.5 << QStringLiteral("Europe/Berlin") << QStringLiteral("\U0001F1E9\U0001F1EA Germany");
    // A southern latitude: with its sign lost or the vertical axis turned over, the click would
    // land far from Darwin's zone.
    QTest::newRow("Northern Territory") << -20.0 << 133.0 << QStringLiteral("Australia/Darwin")
                                        << QStringLiteral("\U0001F1E6\U0001F1FA Australia");
    // A western longitude over open water, where both lookups must say that they found nothing.
    QTest::newRow("Atlantic") << 30.0 << -40.0 << QStringLiteral("no single time zone") << QStringLiteral("no country");
}

// Goes from coordinate to pixel and back: the page says where it draws the point, the click goes
// there, and the page's answer is compared with the coordinate at the start.
void tst_LocaleDataApp::clickMap()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, zone);
    QFETCH(QString, country);

    auto *map = m_window->findChild<QQuickItem *>(QStringLiteral("map"));
    QVERIFY(map);
    // A map without a sensible size would squeeze many degrees into one pixel, and the checks
    // below would then fail for a reason hard to see.
    QVERIFY(map->width() > 100 && map->height() > 50);
    // Where the page draws the coordinate.
    QVariant point;
    // Asks the page for the position, so the test need not repeat its projection. Functions
    // written in QML without type annotations take and return QVariant, so both arguments and the
    // result must be passed as that type; find() in pickCountry() is a C++ method and returns a
    // plain int.
    QVERIFY(QMetaObject::invokeMethod(map, "pointAt", Q_RETURN_ARG(QVariant, point), Q_ARG(QVariant, latitude),
                                      Q_ARG(QVariant, longitude)));
    // The point is in the map's coordinates, which is what click() expects.
    click(map, point.toPointF());
    QCOMPARE(text("pointZone"), zone);
    QCOMPARE(text("pointCountry"), country);
    // The click fills in the coordinate fields, near the point clicked.
    QVERIFY(qAbs(text("latitudeField").toDouble() - latitude) < 1);
    QVERIFY(qAbs(text("longitudeField").toDouble() - longitude) < 1);
}

// The last column is what the latitude field shows after the lookup. It tells input that was read
// and rewritten ("48.137") from input that was rejected (empty).
void tst_LocaleDataApp::typeCoordinate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("subdivision");
    QTest::addColumn<QString>("shownLatitude");

    const QString c = QStringLiteral("C");
    // The zone and the subdivision are looked up separately: the town lies in New South Wales but
    // has a zone of its own. The field comes back with three decimals, -31.95 as -31.950.
    QTest::newRow("Broken Hill") << c << QStringLiteral("-31.95") << QStringLiteral("141.45")
                                 << QStringLiteral("Australia/Broken_Hill") << QStringLiteral("AU-NSW New South Wales")
                                 << QStringLiteral("-31.950");
    QTest::newRow("Munich") << c << QStringLiteral("48.137") << QStringLiteral("11.575") << QStringLiteral("Europe/Berlin")
                            << QStringLiteral("DE-BY Bayern") << QStringLiteral("48.137");
    // Empty fields must not be read as 0,0: the latitude field stays empty instead of showing
    // 0.000.
    QTest::newRow("empty fields") << c << QString() << QString() << QStringLiteral("no single time zone") << QString()
                                  << QString();
    // One unreadable field is enough to reject the pair, although 13 alone is a number; the
    // latitude typed is cleared.
    QTest::newRow("not a number") << c << QStringLiteral("north") << QStringLiteral("13")
                                  << QStringLiteral("no single time zone") << QString() << QString();
    // 85 is a readable latitude, so it is kept and formatted, and only the zone is not found. This
    // is the difference from the two rows above.
    QTest::newRow("beyond the grid") << c << QStringLiteral("85") << QStringLiteral("13")
                                     << QStringLiteral("no single time zone") << QString() << QStringLiteral("85.000");
    // Read and shown in the user's locale: a German 52,52 is 52.52, not 52 (Brandenburg,
    // as parseFloat() read it). A decimal point still reads as one where it cannot be a
    // group separator (13.405 is 13405 in German); a comma is no decimal sign in English.
    QTest::newRow("German decimal comma") << QStringLiteral("de") << QStringLiteral("52,52") << QStringLiteral("13,405")
                                          << QStringLiteral("Europe/Berlin") << QStringLiteral("DE-BE Berlin")
                                          << QStringLiteral("52,520");
    // Two digits after the point cannot form a group of thousands, so 52.52 is read as a decimal
    // and then written back the German way, as 52,520.
    QTest::newRow("German locale, decimal point") << QStringLiteral("de") << QStringLiteral("52.52")
                                                  << QStringLiteral("13.4") << QStringLiteral("Europe/Berlin")
                                                  << QStringLiteral("DE-BE Berlin") << QStringLiteral("52,520");
    // In English the comma separates groups of three digits, so 52,52 is no number and the field
    // is cleared, whereas 13,405 would read as 13405.
    QTest::newRow("English locale, comma") << QStringLiteral("en_US") << QStringLiteral("52,52")
                                           << QStringLiteral("13,405") << QStringLiteral("no single time zone") << QString()
                                           << QString();
}

// Types a coordinate under the row's locale and looks it up with the button. The locale has to be
// set before the click, as the page reads and formats the numbers while handling it.
void tst_LocaleDataApp::typeCoordinate()
{
    QFETCH(QString, locale);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, zone);
    QFETCH(QString, subdivision);
    QFETCH(QString, shownLatitude);

    // The user's locale, as Qt.locale() gives it to the page.
    QLocale::setDefault(QLocale(locale));
    QObject *latitudeField = m_window->findChild<QObject *>(QStringLiteral("latitudeField"));
    QObject *longitudeField = m_window->findChild<QObject *>(QStringLiteral("longitudeField"));
    auto *button = m_window->findChild<QQuickItem *>(QStringLiteral("showButton"));
    QVERIFY(latitudeField && longitudeField && button);
    latitudeField->setProperty("text", latitude);
    longitudeField->setProperty("text", longitude);
    // The middle of the button, so that rounding to a pixel cannot miss it.
    click(button, QPointF(button->width() / 2, button->height() / 2));
    // Put back before the first comparison, because a failed QCOMPARE returns at once and the next
    // row would inherit the locale. The field still holds the string written during the click, so
    // a German row goes on to compare 52,520.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text("pointZone"), zone);
    QCOMPARE(text("pointSubdivision"), subdivision);
    QCOMPARE(text("latitudeField"), shownLatitude);
}

// The language box switches everything live: the window's own texts (i18n()), the names
// of the locale-data module, the point's names and the numbers' form; the chosen country
// stays chosen.
void tst_LocaleDataApp::switchLanguage()
{
    // Used in place of text() because the two boxes are read here as well. A name that is not
    // found gives the same "<no ...>" text.
    const auto shown = [this](const char *objectName) {
        QObject *object = m_window->findChild<QObject *>(QLatin1String(objectName));
        if (!object)
            return QStringLiteral("<no %1>").arg(QLatin1String(objectName));
        // A combo box shows its displayText; a label or field its text.
        const QVariant text = object->property("displayText");
        // isValid() asks whether the property exists, not whether it has content: a combo box
        // showing nothing gives an empty string and does not fall through to text.
        return (text.isValid() ? text : object->property("text")).toString();
    };
    QVariant found;
    // The page's own function answers whether it knows the code; the check below stops the test if
    // Germany was not selected, since every later text depends on it.
    QVERIFY(QMetaObject::invokeMethod(m_window, "selectCountry", Q_RETURN_ARG(QVariant, found),
                                      Q_ARG(QVariant, QStringLiteral("DE"))));
    QVERIFY(found.toBool());
    QVERIFY(QMetaObject::invokeMethod(m_window, "lookUp", Q_ARG(QVariant, 48.137), Q_ARG(QVariant, 11.575)));
    // The starting point in English. Without it a page that was already French would pass the
    // checks after the switch.
    QCOMPARE(shown("countryBox"), QStringLiteral("DE  Germany"));
    QCOMPARE(shown("pointSubdivision"), QStringLiteral("DE-BY Bayern"));

    m_languageSwitch.setLanguage(QStringLiteral("fr"));
    // The i18n() bindings at once; the names once the page has made them again.
    QCOMPARE(m_window->title(), QStringLiteral("Pays et fuseaux horaires"));
    // Compared at once, like the title: the text around the currency code is an i18n() binding.
    QCOMPARE(shown("currency"), QStringLiteral("Devise\u00a0: EUR"));
    // Runs the event loop until the names have been made again. The plain comparisons that follow
    // rely on this wait, so they have to stay below it.
    QTRY_COMPARE(shown("pointCountry"), QStringLiteral("\U0001F1E9\U0001F1EA Allemagne"));
    QCOMPARE(shown("countryBox"), QStringLiteral("DE  Allemagne"));
    QCOMPARE(shown("languageBox"), QStringLiteral("français"));
    // The point looked up before the switch is kept and only written anew, 48.137 as 48,137.
    QCOMPARE(shown("latitudeField"), QStringLiteral("48,137"));
    QCOMPARE(shown("pointSubdivision"), QStringLiteral("DE-BY Bavière"));

    // The pseudo-language ar_XB turns the window right to left; the switch away from it
    // turns it back.
    const auto labelRightOfBox = [this] {
        // Compares the left edges of the two items in window coordinates. A missing item gives
        // false, which the later check for true turns into a failure.
        auto *label = m_window->findChild<QQuickItem *>(QStringLiteral("languageLabel"));
        auto *box = m_window->findChild<QQuickItem *>(QStringLiteral("languageBox"));
        return label && box && label->mapToScene(QPointF(0, 0)).x() > box->mapToScene(QPointF(0, 0)).x();
    };
    QVERIFY(!labelRightOfBox());
    m_languageSwitch.setLanguage(QStringLiteral("ar_XB"));
    // The application's direction changes with the call, but the items move only when the layout
    // runs again, hence the retrying check after it.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QTRY_VERIFY(labelRightOfBox());
    // Adjacent literals join into one string. The outer RLM pair belongs to the message that puts
    // code and name together; each argument stands between FSI and PDI, and the name is itself a
    // pseudo-translated message with its own RLM and RLO marks.
    QCOMPARE(shown("countryBox"), QString::fromUtf8(RLM FSI "DE" PDI "  " FSI RLM RLO "Germany" PDF RLM PDI RLM));

    m_languageSwitch.setLanguage(QStringLiteral("en_US"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QTRY_VERIFY(!labelRightOfBox());
    QCOMPARE(m_window->title(), QStringLiteral("Countries and time zones"));
    // Waits again for the names, as after the switch to French; the box and the field below depend
    // on it.
    QTRY_COMPARE(shown("pointCountry"), QStringLiteral("\U0001F1E9\U0001F1EA Germany"));
    QCOMPARE(shown("countryBox"), QStringLiteral("DE  Germany"));
    QCOMPARE(shown("latitudeField"), QStringLiteral("48.137"));

    // Both settings belong to the process and not to the page, so they would otherwise reach
    // whatever runs next.
    LyLocalizedString::clearLanguages();
    QLocale::setDefault(QLocale::c());
}

// The language also names the picture file in shownWindow(), so two rows with the same language
// would overwrite each other's picture. In the de, en_XA and pl rows the chosen country differs
// from the one clicked, which shows up any mixing of the two sets of details.
void tst_LocaleDataApp::shownWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<Texts>("expected");

    // Each a first click on the map, right after the window has shown: a country with
    // a long wrapped list of zones, the point of the report (central Australia, once
    // answered with -39.95, 130.74), and a short list.
    QTest::newRow("de, United States, click Northern Territory")
        << QStringLiteral("de") << QStringLiteral("US") << -20.0 << 133.0
        << Texts{{QStringLiteral("window"), QStringLiteral("Länder und Zeitzonen")},
                 {QStringLiteral("currency"), QStringLiteral("Währung: USD")},
                 {QStringLiteral("subdivisionCount"), QStringLiteral("57 Verwaltungseinheiten")},
                 {QStringLiteral("pointZone"), QStringLiteral("Australia/Darwin")},
                 {QStringLiteral("pointCountry"), QStringLiteral("\U0001F1E6\U0001F1FA Australien")},
                 {QStringLiteral("latitudeField"), QStringLiteral("-20,000")},
                 {QStringLiteral("longitudeField"), QStringLiteral("133,000")},
                 {QStringLiteral("languageBox"), QStringLiteral("Deutsch")}};
    // The pseudo-languages: every text fits (the layout check finds nothing, runShown()
    // fails on any finding); the longest list of zones, lengthened, still leaves the map
    // its place. The codes and names put together are messages too, so that they take the
    // language's direction: ar_XB lays the window out right to left and isolates what is
    // put into its texts.
    QTest::newRow("en_XA, United States, click central Australia")
        << QStringLiteral("en_XA") << QStringLiteral("US") << -25.0 << 133.0
        << Texts{{QStringLiteral("window"), QStringLiteral("[Çöûñţŕîéš åñð ţîɱé žöñéš lorem ipsum do]")},
                 {QStringLiteral("languageLabel"), QStringLiteral("[Ļåñĝûåĝé lorem i]")},
                 {QStringLiteral("countryBox"), QStringLiteral("[US  [Ûñîţéð Šţåţéš lorem ipsu] l]")},
                 {QStringLiteral("codes"), QStringLiteral("[US / USA lo]")},
                 {QStringLiteral("currency"), QStringLiteral("[Çûŕŕéñçý: USD lorem ips]")},
                 {QStringLiteral("subdivisionCount"), QStringLiteral("[57 šûƀðîṽîšîöñš lorem ipsu]")},
                 {QStringLiteral("showButton"), QStringLiteral("[Šĥöŵ lor]")},
                 {QStringLiteral("pointZone"), QStringLiteral("Australia/Darwin")},
                 {QStringLiteral("pointCountry"), QStringLiteral("[\U0001F1E6\U0001F1FA [Åûšţŕåļîå lorem ip]]")},
                 {QStringLiteral("pointSubdivision"), QStringLiteral("[AU-NT [Ñöŕţĥéŕñ Ţéŕŕîţöŕý lorem ipsum do]]")}};
    // Numbers take Arabic digits, 16 as ١٦ and 51.000 as ٥١٫٠٠٠. The zone identifier is shown bare
    // in pointZone, but isolated by FSI and PDI in zones, where it is an argument of a message.
    QTest::newRow("ar_XB, Germany, click Germany")
        << QStringLiteral("ar_XB") << QStringLiteral("DE") << 51.0 << 10.5
        << Texts{{QStringLiteral("window"), QString::fromUtf8(RLM RLO "Countries" PDF " " RLO "and" PDF " " RLO "time" PDF " " RLO
                                                              "zones" PDF RLM)},
                 {QStringLiteral("countryBox"), QString::fromUtf8(RLM FSI "DE" PDI "  " FSI RLM RLO "Germany" PDF RLM PDI RLM)},
                 {QStringLiteral("codes"), QString::fromUtf8(RLM FSI "DE" PDI " / " FSI "DEU" PDI RLM)},
                 {QStringLiteral("zones"), QString::fromUtf8(RLM RLO "Time" PDF " " RLO "zones" PDF ": " FSI "Europe/Berlin" PDI RLM)},
                 {QStringLiteral("subdivisionCount"), QString::fromUtf8(RLM FSI "١٦" PDI " " RLO "subdivisions" PDF RLM)},
                 {QStringLiteral("pointZone"), QStringLiteral("Europe/Berlin")},
                 {QStringLiteral("pointCountry"),
                  QString::fromUtf8(RLM FSI "\U0001F1E9\U0001F1EA" PDI " " FSI RLM RLO "Germany" PDF RLM PDI RLM)},
                 {QStringLiteral("pointSubdivision"),
                  QString::fromUtf8(RLM FSI "DE-TH" PDI " " FSI RLM RLO "Thüringen" PDF RLM PDI RLM)},
                 {QStringLiteral("latitudeField"), QStringLiteral("٥١٫٠٠٠")}};
    // The same point as in the en_XA row, here with the translated name of the subdivision and a
    // French decimal comma.
    QTest::newRow("fr, Australia, click central Australia")
        << QStringLiteral("fr") << QStringLiteral("AU") << -25.0 << 133.0
        << Texts{{QStringLiteral("window"), QStringLiteral("Pays et fuseaux horaires")},
                 {QStringLiteral("currency"), QStringLiteral("Devise\u00a0: AUD")},
                 {QStringLiteral("subdivisionCount"), QStringLiteral("8 subdivisions")},
                 {QStringLiteral("pointZone"), QStringLiteral("Australia/Darwin")},
                 {QStringLiteral("pointSubdivision"), QStringLiteral("AU-NT Territoire du Nord")},
                 {QStringLiteral("latitudeField"), QStringLiteral("-25,000")},
                 {QStringLiteral("languageLabel"), QStringLiteral("Langue")}};
    // Takes the Polish plural for 3 into a real window, and a longitude with a fraction, 10.5,
    // shown as 10,500.
    QTest::newRow("pl, Bosnia and Herzegovina, click Germany")
        << QStringLiteral("pl") << QStringLiteral("BA") << 51.0 << 10.5
        << Texts{{QStringLiteral("window"), QStringLiteral("Kraje i strefy czasowe")},
                 {QStringLiteral("currency"), QStringLiteral("Waluta: BAM")},
                 {QStringLiteral("subdivisionCount"), QStringLiteral("3 jednostki administracyjne")},
                 {QStringLiteral("pointZone"), QStringLiteral("Europe/Berlin")},
                 {QStringLiteral("pointCountry"), QStringLiteral("\U0001F1E9\U0001F1EA Niemcy")},
                 {QStringLiteral("longitudeField"), QStringLiteral("10,500")}};
}

// The example in a real window on an X server: it clicks its own map once the window
// has settled, saves the picture into the build tree and reports what it showed.
void tst_LocaleDataApp::shownWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(Texts, expected);

    // One server serves all rows. The object is kept even when it has no display, so after a
    // failed start the later rows skip without trying again.
    if (!m_display)
        m_display = std::make_unique<LyTest::XvfbServer>();
    if (m_display->display().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for a real window: ") + m_display->error()));

    const QString file = QStringLiteral(LYTEST_SCREENSHOT_DIR "/localedataapp-") + language + QStringLiteral(".png");
    ShownWindow shown;
    // arg() writes a double in the C form whatever the default locale, so 51.0 and 10.5 become
    // "51,10.5" and the comma can only be the separator.
    const QString failure = runShown(*m_display, QStringLiteral(LYTEST_LOCALEDATAAPP),
                                     {QStringLiteral("--language"), language, QStringLiteral("--country"), country,
                                      QStringLiteral("--click"), QStringLiteral("%1,%2").arg(latitude).arg(longitude)},
                                     file, &shown);
    // An empty text means that the program ended normally, the page reported no error, the picture
    // was saved and the layout had no faults.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // runShown() hands back the report but not the picture, so it is loaded again for its size and
    // for the colour of the dot.
    const QImage picture(file);
    QVERIFY2(!picture.isNull(), qPrintable(file));

    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shown.texts.value(it.key(), QStringLiteral("<missing>")), it.value());
    // runShown() has checked the layout: wrapped zones push the count and the list down
    // instead of being drawn over them.
    const bool rightToLeft = LyLocalizedString::pseudoLanguageDirection(language) == Qt::RightToLeft;
    // In reading order the label comes before its box. For ar_XB the label must therefore lie
    // wholly to the right of it, in the other languages wholly to the left.
    QVERIFY2(shown.isLaidOut(rightToLeft, QStringLiteral("languageLabel"), QStringLiteral("languageBox")),
             qPrintable(shown.direction));
    // The details beside the point, the point's texts with them.
    QVERIFY2(shown.isLaidOut(rightToLeft, QStringLiteral("codes"), QStringLiteral("pointZone")), qPrintable(shown.direction));

    // The click hit land in the picture the user saw, the map kept its place and size
    // afterwards, the answer is the point clicked, and the dot is drawn there.
    const QStringList click = shown.extra.value(QStringLiteral("@click"));
    // The map's x, y, width and height at the moment of the click. ShownWindow::parse() has
    // already taken off the "@" name, so the numbers start at index 0.
    const QStringList clickedMap = shown.extra.value(QStringLiteral("@clicked-map"));
    // The sizes are checked before any indexing: a line the example did not print comes back as an
    // empty list.
    QCOMPARE(click.size(), 3);
    QCOMPARE(clickedMap.size(), 4);
    // The third field is the colour found under the click, written as text; the first two are its
    // position.
    const QColor under(click[2]);
    // Tests which channel is strongest instead of an exact colour, so shades of green pass while
    // blue sea does not.
    QVERIFY2(under.green() > under.red() && under.green() > under.blue(), qPrintable(click[2] + QLatin1String(" is not land")));
    const QRectF mapAtClick(clickedMap[0].toDouble(), clickedMap[1].toDouble(), clickedMap[2].toDouble(), clickedMap[3].toDouble());
    // The box reported at the end, to be held against the one at the click: details that grow with
    // the new texts must not push the map away from under the dot.
    const QRectF map = shown.boxes.value(QStringLiteral("map"));
    // The map takes the height the details leave, whatever the country: it reaches the
    // lowest fifth of the window, so no part of the window stays empty.
    QVERIFY2(map.bottom() > 0.8 * picture.height(), qPrintable(QStringLiteral("the map ends at %1 of %2")
                                                                   .arg(map.bottom()).arg(picture.height())));
    // Less than half a pixel on each side counts as unmoved, which allows for fractional geometry.
    QVERIFY2(qAbs(map.top() - mapAtClick.top()) < 0.5 && qAbs(map.left() - mapAtClick.left()) < 0.5
                 && qAbs(map.width() - mapAtClick.width()) < 0.5 && qAbs(map.height() - mapAtClick.height()) < 0.5,
             qPrintable(QStringLiteral("the map moved from %1,%2 %3x%4 to %5,%6 %7x%8")
                            .arg(mapAtClick.x()).arg(mapAtClick.y()).arg(mapAtClick.width()).arg(mapAtClick.height())
                            .arg(map.x()).arg(map.y()).arg(map.width()).arg(map.height())));
    // The fields show the point in the language's number form.
    const QLocale numbers(language);
    // Reads the text back with the rules of the row's language, so "-25,000" in French gives -25.
    // An unreadable text gives 0, which fails in every row, as the coordinate nearest to zero is
    // 10.5.
    QVERIFY2(qAbs(numbers.toDouble(shown.texts.value(QStringLiteral("latitudeField"))) - latitude) < 0.5,
             qPrintable(shown.texts.value(QStringLiteral("latitudeField"))));
    QVERIFY2(qAbs(numbers.toDouble(shown.texts.value(QStringLiteral("longitudeField"))) - longitude) < 0.5,
             qPrintable(shown.texts.value(QStringLiteral("longitudeField"))));
    // The same spot as the land colour above, but taken from the saved picture: green before the
    // click and red here means that the dot was drawn exactly where the click fell.
    const QColor marker = picture.pixelColor(QPointF(click[0].toDouble(), click[1].toDouble()).toPoint());
    QVERIFY2(marker.red() > marker.green() && marker.red() > marker.blue(), qPrintable(marker.name() + QLatin1String(" is not the dot")));
}

// Creates a GUI application, which the QQuickWindow in this process needs, and runs the slots. The
// .moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_LocaleDataApp)
#include "tst_localedataapp.moc"
