/*
 * Tests the QML module as an application would use it. A generated QML document imports the
 * module, JavaScript expressions run against its root object, and a textual description of each
 * result is compared with the expected text. One engine and root, made in initTestCase, serve the
 * data-driven tests, while secondEngine builds another pair next to them. Two tests look at the
 * installed plug-in file and its qmldir instead. The executable can also start itself as a child
 * process, because one check needs a different application name before the module is first
 * imported.
 */
#include "lytestutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QPluginLoader>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QTest>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace
{
// The build supplies both strings. The module directory, the library file name and most lines of
// the expected qmldir are derived from them.
const char moduleUri[] = LYTEST_QML_MODULE_URI;
const char pluginTarget[] = LYTEST_QML_PLUGIN_TARGET;
// Passed to the child by typeDumperGetsNoSingletons and recognised by main, so both must keep
// using this one constant.
const char asTypeDumper[] = "--as-qmlplugindump";

// The installed run points the test at an installed copy of the module.
QString importDir()
{
    // A variable that is set but empty reads the same as an unset one, so either way the build's
    // directory is used.
    const QString overridden = qEnvironmentVariable("LYTEST_QML_IMPORT_DIR");
    return overridden.isEmpty() ? QStringLiteral(LYTEST_QML_IMPORT_DIR) : overridden;
}

// Turns the dotted URI into a path or an identifier: org.lyi18n.i18n.localeData becomes
// org/lyi18n/i18n/localeData with '/' and org_lyi18n_i18n_localeData with '_'.
QByteArray uriWith(char separator)
{
    QByteArray uri(moduleUri);
    return uri.replace('.', separator);
}

// The engine looks for a module below an import path with the dots of its URI as slashes, so the
// file checks look in that same directory.
QString moduleDir()
{
    return importDir() + QLatin1Char('/') + QString::fromLatin1(uriWith('/'));
}

// Describes a JavaScript value so that rows can tell undefined, null, an empty string
// and the values apart: strings in JSON quotes, countries and subdivisions by code,
// arrays and sequences element by element.
const char describeFunction[] = R"(
    function describe(v) {
        if (v === undefined) return "undefined";
        if (v === null) return "null";
        if (typeof v === "string") return JSON.stringify(v);
        if (typeof v !== "object") return String(v);
        if (typeof v.length === "number") return "[" + Array.prototype.map.call(v, describe).join(",") + "]";
        if (v.alpha2 !== undefined) return "country " + v.alpha2;
        if (v.code !== undefined) return "subdivision " + v.code;
        return "object";
    }
)";

// The root object of a document importing the module at 1.0, or null with the errors.
QObject *createRoot(QQmlEngine *engine, QString *errors)
{
    QQmlComponent component(engine);
    // The describe function becomes a method of the root object, which lets expressions evaluated
    // in the root's scope call it by its bare name.
    const QByteArray text = QByteArray("import ") + moduleUri + " 1.0\nimport QtQuick\nQtObject {\n" + describeFunction + "}\n";
    // The document comes from memory. The URL only gives it a base address and a name for error
    // messages.
    component.setData(text, QUrl(QStringLiteral("file:///lytest/evaluate.qml")));
    // The caller owns the root and has to delete it before the engine. On failure this is null,
    // and only then is the error text written.
    QObject *root = component.create();
    if (!root)
        *errors = component.errorString();
    return root;
}

// The caller owns the engine. The import path has to be added before a component is compiled,
// because that is when the import is resolved.
QQmlEngine *createEngine()
{
    auto *engine = new QQmlEngine;
    engine->addImportPath(importDir());
    return engine;
}

// The described value of `expression`, or "exception: ..." when it threw.
QString evaluate(QObject *root, const QString &expression)
{
    // The text ends up as the argument of a call, so it must be a single expression. Statements
    // need a function that is called on the spot, as in the locate rows.
    QQmlExpression evaluation(qmlContext(root), root, QStringLiteral("describe(%1)").arg(expression));
    const QVariant value = evaluation.evaluate();
    // After an exception the value is invalid and would read as an empty string, so without this
    // check a throwing expression would look like an empty result.
    if (evaluation.hasError())
        return QStringLiteral("exception: ") + evaluation.error().toString();
    return value.toString();
}

// The child process: an application named like Qt's type dumper imports the module and
// reports which singletons and meta types it finds.
int runAsTypeDumper(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The name must be set before createRoot imports the module, because the types are registered
    // during that import and not again in this process.
    QCoreApplication::setApplicationName(QStringLiteral("qmlplugindump"));
    QTextStream out(stdout);
    // Declared before the root, so the root is destroyed first.
    std::unique_ptr<QQmlEngine> engine(createEngine());
    QString errors;
    std::unique_ptr<QObject> root(createRoot(engine.get(), &errors));
    if (!root) {
        out << "import failed: " << errors << '\n';
        return 1;
    }
    // In JavaScript typeof does not throw for an unknown name but gives the string undefined,
    // which describe then puts in quotes. A missing singleton prints as: Country "undefined".
    for (const char *name : {"Country", "CountrySubdivision", "TimeZone"})
        out << name << ' ' << evaluate(root.get(), QStringLiteral("typeof %1").arg(QLatin1String(name))) << '\n';
    // A lookup by name finds a type only once it is registered. The value types and their lists
    // must be there even though the singletons are not.
    for (const char *name : {"LyCountry", "LyCountrySubdivision", "QList<LyCountry>", "QList<LyCountrySubdivision>", "QJSValue"})
        out << name << ' ' << (QMetaType::fromName(name).isValid() ? "registered" : "unknown") << '\n';
    return 0;
}
}

// The tests share m_engine and m_root. embeddedQmldir relies on initTestCase too, since the import
// made there loads the plug-in into this process.
class tst_LyI18nLocaleDataQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pluginMetaData();
    void embeddedQmldir();
    void typeDumperGetsNoSingletons();

    void evaluate_data();
    void evaluate();
    void badInput_data();
    void badInput();
    void singlePrecisionCoordinates_data();
    void singlePrecisionCoordinates();

    void secondEngine();

private:
    // Must stay before m_root: members are destroyed in reverse order, and the root must not
    // outlive its engine.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
};

// When this fails Qt Test runs none of the tests, which is why they use m_root without a null
// check.
void tst_LyI18nLocaleDataQml::initTestCase()
{
    m_engine.reset(createEngine());
    QString errors;
    m_root.reset(createRoot(m_engine.get(), &errors));
    QVERIFY2(m_root, qPrintable(errors));
}

// The root goes before its engine. Both go while the application object in main still exists.
void tst_LyI18nLocaleDataQml::cleanupTestCase()
{
    m_root.reset();
    m_engine.reset();
}

// What the engine reads from the plug-in file before it loads the library.
void tst_LyI18nLocaleDataQml::pluginMetaData()
{
    // With the URI org.lyi18n.i18n.localeData the name is libqml_org_lyi18n_i18n_localeData_
    // followed by the plug-in target and .so.
    const QString file = moduleDir() + QStringLiteral("/libqml_%1_%2.so").arg(QString::fromLatin1(uriWith('_')), QLatin1String(pluginTarget));
    // Checked first, so that a missing file is reported by its path and not as a mismatch in empty
    // metadata.
    QVERIFY2(QFile::exists(file), qPrintable(file));
    const QJsonObject metaData = QPluginLoader(file).metaData();
    QCOMPARE(metaData.value(QLatin1String("IID")).toString(), QStringLiteral("org.qt-project.Qt.QQmlExtensionInterface/1.0"));
    QCOMPARE(metaData.value(QLatin1String("className")).toString(), QStringLiteral("LyI18nLocaleDataQmlPlugin"));
    // The URI sits in the plug-in's own object, nested below the IID and class name, and is an
    // array with one entry here.
    QCOMPARE(metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("uri")).toArray(),
             QJsonArray{QString::fromLatin1(moduleUri)});
}

// The qmldir inside the loaded plug-in, byte for byte, and the same text beside it.
void tst_LyI18nLocaleDataQml::embeddedQmldir()
{
    const QByteArray uri(moduleUri);
    // Built from the URI, so the test also holds for a build that uses another one.
    const QByteArray expected = "module " + uri + "\n"
                                "linktarget lyi18nlocaledataqmlplugin\n"
                                "optional plugin qml_" + uriWith('_') + "_lyi18nlocaledataqmlplugin\n"
                                "classname " + uriWith('_') + "Plugin\n"
                                "typeinfo lyi18nlocaledataqmlplugin.qmltypes\n"
                                "prefer :/qt/qml/" + uriWith('/') + "/\n"
                                "\n";
    // For this URI the built text is itself compared with a literal, so a mistake in uriWith
    // cannot go unnoticed on the expected side.
    if (uri == "org.lyi18n.i18n.localeData") {
        QCOMPARE(expected, QByteArray("module org.lyi18n.i18n.localeData\n"
                                      "linktarget lyi18nlocaledataqmlplugin\n"
                                      "optional plugin qml_org_lyi18n_i18n_localeData_lyi18nlocaledataqmlplugin\n"
                                      "classname org_lyi18n_i18n_localeDataPlugin\n"
                                      "typeinfo lyi18nlocaledataqmlplugin.qmltypes\n"
                                      "prefer :/qt/qml/org/lyi18n/i18n/localeData/\n"
                                      "\n"));
    }

    // This resource path exists only after the plug-in library was loaded into the process, which
    // the import in initTestCase has done.
    QFile embedded(QStringLiteral(":/qt/qml/") + QString::fromLatin1(uriWith('/')) + QStringLiteral("/qmldir"));
    QVERIFY2(embedded.open(QIODevice::ReadOnly), "the plug-in registered no qmldir resource");
    QCOMPARE(embedded.readAll(), expected);

    QFile beside(moduleDir() + QStringLiteral("/qmldir"));
    QVERIFY(beside.open(QIODevice::ReadOnly));
    QCOMPARE(beside.readAll(), expected);
}

// Registration runs once per process, so the dumper's view needs a process of its own.
void tst_LyI18nLocaleDataQml::typeDumperGetsNoSingletons()
{
    QProcess child;
    // Runs this same executable again. With the extra argument main goes to runAsTypeDumper
    // instead of the tests.
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(asTypeDumper)});
    // Also false when the child could not be started or is still running after 60 seconds.
    QVERIFY(child.waitForFinished(60000));
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    // The exit code means something only after a normal exit, so both are checked. The child
    // returns 1 when its import fails.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(errors));
    // The lines follow the two loops in runAsTypeDumper. As the whole output is compared, a
    // changed order or an additional line fails too.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             QStringLiteral("Country \"undefined\"\n"
                            "CountrySubdivision \"undefined\"\n"
                            "TimeZone \"undefined\"\n"
                            "LyCountry registered\n"
                            "LyCountrySubdivision registered\n"
                            "QList<LyCountry> registered\n"
                            "QList<LyCountrySubdivision> registered\n"
                            "QJSValue registered\n"));
}

// The order matches the columns expression and expected, which must have been added first.
// Decoding as UTF-8 keeps characters such as the flag symbols intact.
#define ROW(tag, expression, expected) QTest::newRow(tag) << QString::fromUtf8(expression) << QString::fromUtf8(expected)

// Expected texts are in the notation of describe: a string carries its JSON quotes, while
// countries and subdivisions appear as a word and a code.
void tst_LyI18nLocaleDataQml::evaluate_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // The singletons exist under the module's import.
    ROW("singletons", "[typeof Country, typeof CountrySubdivision, typeof TimeZone]", R"(["object","object","object"])");

    // A country value and its properties.
    ROW("fromAlpha2", "Country.fromAlpha2('de')", "country DE");
    ROW("name", "Country.fromAlpha2('DE').name", R"("Germany")");
    ROW("alpha3", "Country.fromAlpha2('DE').alpha3", R"("DEU")");
    // The symbols for A to Z start at U+1F1E6. D is three further on, U+1F1E9, and E four,
    // U+1F1EA.
    ROW("emojiFlag", "Country.fromAlpha2('DE').emojiFlag", "\"\U0001F1E9\U0001F1EA\"");
    ROW("currencyCode", "Country.fromAlpha2('DE').currencyCode", R"("EUR")");
    // A list is described through its length and elements, joined by commas without spaces, so
    // this row fixes both the content and the order.
    ROW("subdivisions", "Country.fromAlpha2('DE').subdivisions",
        "[subdivision DE-BB,subdivision DE-BE,subdivision DE-BW,subdivision DE-BY,subdivision DE-HB,"
        "subdivision DE-HE,subdivision DE-HH,subdivision DE-MV,subdivision DE-NI,subdivision DE-NW,"
        "subdivision DE-RP,subdivision DE-SH,subdivision DE-SL,subdivision DE-SN,subdivision DE-ST,"
        "subdivision DE-TH]");
    ROW("timeZoneIds", "Country.fromAlpha2('DE').timeZoneIds", R"(["Europe/Berlin"])");
    ROW("fromAlpha3", "Country.fromAlpha3('deu')", "country DE");
    ROW("fromName English", "Country.fromName('germany')", "country DE");
    ROW("fromName French", "Country.fromName('Allemagne')", "country DE");
    ROW("fromLocation", "Country.fromLocation(52.52, 13.405)", "country DE");
    // 249 entries make 248 the last index, so the row reads both ends of the list.
    ROW("allCountries", "[Country.allCountries.length, Country.allCountries[0], Country.allCountries[248]]",
        "[249,country AD,country ZW]");

    // Subdivision values, nested values in their properties.
    ROW("fromCode", "CountrySubdivision.fromCode('de-by')", "subdivision DE-BY");
    // A department has a region as its parent, and the region counts its departments as its
    // subdivisions.
    ROW("subdivision properties",
        "[CountrySubdivision.fromCode('FR-01').parent, CountrySubdivision.fromCode('FR-01').country, "
        "CountrySubdivision.fromCode('FR-ARA').subdivisions.length]",
        "[subdivision FR-ARA,country FR,12]");
    ROW("subdivision timeZoneIds", "CountrySubdivision.fromCode('AU-NSW').timeZoneIds",
        R"(["Australia/Sydney","Australia/Broken_Hill","Australia/Lord_Howe"])");
    ROW("subdivision fromLocation", "[CountrySubdivision.fromLocation(52.52, 13.405), CountrySubdivision.fromLocation(48.137, 11.575)]",
        "[subdivision DE-BE,subdivision DE-BY]");

    // Zones.
    ROW("zone at Berlin", "TimeZone.fromLocation(52.52, 13.405)", R"("Europe/Berlin")");
    ROW("zone at Broken Hill", "TimeZone.fromLocation(-31.95, 141.45)", R"("Australia/Broken_Hill")");
    ROW("open sea", "TimeZone.fromLocation(30, -40)", R"("")");
    ROW("country of a zone", "TimeZone.country('Europe/Berlin')", "country DE");
    // A zone shared by several countries gives undefined rather than one of them.
    ROW("zone of several countries", "TimeZone.country('Asia/Bangkok') === undefined", "true");
    // describe has no notation for the object that locate returns, so the function picks out the
    // fields and returns them as an array.
    ROW("locate", "(function(l) { return [l.timeZoneId, l.country.alpha2, l.subdivision.code]; })(TimeZone.locate(-31.95, 141.45))",
        R"(["Australia/Broken_Hill","AU","AU-NSW"])");
    // A zone can be found without a country. The country and subdivision are then still objects
    // whose codes read as empty strings.
    ROW("locate Kosovo", "(function(l) { return [l.timeZoneId, l.country.alpha2, l.subdivision.code]; })(TimeZone.locate(42.66, 21.16))",
        R"(["Europe/Belgrade","",""])");
    ROW("locate open sea", "TimeZone.locate(30, -40).timeZoneId", R"("")");
    // Finer than the grid, which answers Italy at the Vatican and no zone in Tijuana.
    ROW("locate Vatican", "(function(l) { return [l.timeZoneId, l.country.alpha2]; })(TimeZone.locate(41.9022, 12.4539))",
        R"(["Europe/Vatican","VA"])");
    ROW("locate Tijuana", "TimeZone.locate(32.5149, -117.0382).timeZoneId", R"("America/Tijuana")");
}

// The body shared by the data-driven tests: badInput and singlePrecisionCoordinates call it, and
// it fetches the columns of whichever row is running.
void tst_LyI18nLocaleDataQml::evaluate()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);

    // Created before the evaluation, so that messages logged during it are captured and fail the
    // row.
    LogCapture log;
    // The scope operator is needed because this slot hides the free function of the same name.
    QCOMPARE(::evaluate(m_root.get(), expression), expected);
    QCOMPARE(log.texts(), QStringList());
}

void tst_LyI18nLocaleDataQml::badInput_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Joins lookup and arguments to a call such as Country.fromAlpha2(null) and uses that text as
    // the row's name too, so a failure shows the exact expression.
    const auto add = [](const char *lookup, const char *arguments, const char *expected) {
        const QString expression = QString::fromUtf8(lookup) + QLatin1Char('(') + QString::fromUtf8(arguments) + QLatin1Char(')');
        QTest::newRow(expression.toUtf8().constData()) << expression << QString::fromUtf8(expected);
    };

    // Codes that are no code: the lookups answer undefined.
    const char *const codes[] = {"undefined", "null", "''", "0", "42", "'D'", "'1E'", "'XX'", "'D\u00c9'", "'DE/BY'"};
    // The entries are JavaScript source: null and 42 arrive as they are, while those in single
    // quotes arrive as strings.
    for (const char *code : codes) {
        add("Country.fromAlpha2", code, "undefined");
        add("Country.fromAlpha3", code, "undefined");
        add("CountrySubdivision.fromCode", code, "undefined");
        add("TimeZone.country", code, "undefined");
    }
    // DEU is a valid alpha-3 code, but a lookup must not accept a code of another kind.
    add("Country.fromAlpha2", "'DEU'", "undefined");
    add("Country.fromAlpha2", "'DE-BY'", "undefined");
    add("Country.fromAlpha3", "'D3U'", "undefined");
    add("Country.fromAlpha3", "'XXX'", "undefined");
    add("CountrySubdivision.fromCode", "'DE_BY'", "undefined");
    add("CountrySubdivision.fromCode", "'DE-BAYE'", "undefined");
    add("CountrySubdivision.fromCode", "'DE-'", "undefined");
    add("CountrySubdivision.fromCode", "'DE-XX'", "undefined");
    add("TimeZone.country", "'Not/AZone'", "undefined");
    for (const char *name : {"undefined", "null", "''", "42", "'?!'", "'Qwxz'"})
        add("Country.fromName", name, "undefined");

    // Coordinates outside the grid or not numbers: no zone, no country, no subdivision.
    const char *const points[] = {"NaN, 0",    "0, NaN",     "undefined, undefined", "'north', 13", "80, 13",
                                  "-60.5, 0",  "0, 180",     "0, -180.5",            "1e300, 13",   "-1e300, 13",
                                  "52, 1e300", "Infinity, -Infinity", "30, -40"};
    // Each entry holds both arguments, latitude first. The last one is an ordinary point in the
    // open sea, which has to give the same answers as an unusable one.
    for (const char *point : points) {
        // Without a zone the answer is an empty string, whereas the two lookups below answer
        // undefined.
        add("TimeZone.fromLocation", point, "\"\"");
        add("Country.fromLocation", point, "undefined");
        add("CountrySubdivision.fromLocation", point, "undefined");
    }
}

// Bad input never throws in the engine, crashes or logs.
void tst_LyI18nLocaleDataQml::badInput()
{
    // The data function adds the same two columns, so the shared body works unchanged, including
    // its check for an empty log.
    evaluate();
}

void tst_LyI18nLocaleDataQml::singlePrecisionCoordinates_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // 179.9999999 is inside the grid as a double but rounds to 180 in single precision,
    // which is outside.
    ROW("near the date line", "TimeZone.fromLocation(66, 179.99)", R"("Asia/Anadyr")");
    // Between 128 and 256 single-precision values lie about 0.000015 apart. 179.9999999 is only
    // 0.0000001 below 180 and so becomes 180, while 179.99 above stays well below it.
    ROW("rounds onto the date line", "TimeZone.fromLocation(66, 179.9999999)", R"("")");
}

void tst_LyI18nLocaleDataQml::singlePrecisionCoordinates()
{
    evaluate();
}

// Each engine gets usable values, while another engine lives and after it has gone.
void tst_LyI18nLocaleDataQml::secondEngine()
{
    // Covers both engines and the destruction of the second one, so a warning from any of these
    // steps fails the test.
    LogCapture log;
    {
        // The inner scope ends the second engine's life before the last evaluation below.
        std::unique_ptr<QQmlEngine> engine(createEngine());
        QString errors;
        std::unique_ptr<QObject> root(createRoot(engine.get(), &errors));
        QVERIFY2(root, qPrintable(errors));
        QCOMPARE(::evaluate(root.get(), QStringLiteral("Country.fromAlpha2('FR').name")), QStringLiteral("\"France\""));
        // The first engine must still give values after a second one has imported the module.
        QCOMPARE(::evaluate(m_root.get(), QStringLiteral("Country.fromAlpha2('FR').name")), QStringLiteral("\"France\""));
    }
    // Reads a nested value, a subdivision's parent, now that the other engine is gone.
    QCOMPARE(::evaluate(m_root.get(), QStringLiteral("CountrySubdivision.fromCode('FR-01').parent")), QStringLiteral("subdivision FR-ARA"));
    QCOMPARE(log.texts(), QStringList());
}

// Written out instead of using a Qt Test macro, because the choice of mode must come before an
// application object exists. Each mode creates its own.
int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], asTypeDumper) == 0)
        return runAsTypeDumper(argc, argv);
    QCoreApplication app(argc, argv);
    tst_LyI18nLocaleDataQml test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lyi18nlocaledataqml.moc"
