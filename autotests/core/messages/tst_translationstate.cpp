#include "translationstate_p.h"

#include "lycatalog.h"
#include "lylocalizedstring.h"

#include "lyuit.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <clocale>
#include <cstdio>

using LyI18nPrivate::TranslationState;

// The state reads the environment once, when it is first used. Each environment case
// therefore runs in a child process: this executable started again with
// LYTEST_CHILD set, printing what the state built.

namespace
{
// What a program started with nothing but the given variables shows: the locale it
// runs in and its translations of two messages, one of which only the base language's
// catalog has.
int runTranslatingChild(const QByteArray &mode)
{
    LyLocalizedString::addDomainLocaleDir("lyregional", QStringLiteral(LYTEST_REGIONAL_DIR));
    if (mode == "set")
        LyLocalizedString::setLanguages(qEnvironmentVariable("LYTEST_LANGUAGES").split(QLatin1Char(':')));
    QStringList lines;
    lines << QString::fromLatin1(std::setlocale(LC_MESSAGES, nullptr));
    lines << lyi18nd("lyregional", "Pear").toString() + QLatin1Char(' ') + lyi18nd("lyregional", "Apple").toString();
    if (mode == "setlocale") {
        // The library's own markup patterns in German, whatever the application does to
        // the process locale in between.
        const LyLocalizedString file = lyxi18nd("lyregional", "<filename>x</filename>");
        lines << file.toString(Lyuit::FormatPlain);
        std::setlocale(LC_ALL, "C");
        lines << file.toString(Lyuit::FormatPlain);
        std::setlocale(LC_ALL, "C.UTF-8");
        lines << file.toString(Lyuit::FormatPlain);
    }
    std::fputs(qPrintable(lines.join(QLatin1Char('\n'))), stdout);
    return 0;
}

int runChild()
{
    const QByteArray mode = qgetenv("LYTEST_CHILD");
    if (mode == "translate" || mode == "set" || mode == "setlocale")
        return runTranslatingChild(mode);
    QStringList lines;
    lines << LyLocalizedString::languages().join(QLatin1Char(' '));
    QStringList system;
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    for (QString ui : uiLanguages)
        TranslationState::appendLocaleVariants(system, ui.replace(QLatin1Char('-'), QLatin1Char('_')));
    lines << system.join(QLatin1Char(' '));
    if (mode == "clear") {
        // The creation-time list comes back even when the environment has changed.
        LyLocalizedString::setLanguages(QStringList());
        qputenv("LANGUAGE", "xx");
        qputenv("LANG", "yy_YY");
        LyLocalizedString::clearLanguages();
        lines << LyLocalizedString::languages().join(QLatin1Char(' '));
    }
    std::fputs(qPrintable(lines.join(QLatin1Char('\n'))), stdout);
    return 0;
}
}

class tst_TranslationState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appendLocaleVariants_data();
    void appendLocaleVariants();
    void environment_data();
    void environment();
    void clearRestoresCreationList();
    void catalogsAreKept();
    void anyLocale_data();
    void anyLocale();
    void patternsIgnoreSetlocale();
};

void tst_TranslationState::appendLocaleVariants_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");
#define ROW(value, ...) QTest::newRow(value) << QStringLiteral(value) << QStringList{__VA_ARGS__}
    // The codeset is dropped, variants with the modifier come before those without, and within
    // each pair the one with the country comes first.
    ROW("sr_RS.UTF-8@latin", QStringLiteral("sr_RS@latin"), QStringLiteral("sr@latin"), QStringLiteral("sr_RS"),
        QStringLiteral("sr"));
    ROW("de_DE", QStringLiteral("de_DE"), QStringLiteral("de"));
    // Everything from the first underscore is cut at once; there is no zh_Hant in between.
    ROW("zh_Hant_TW", QStringLiteral("zh_Hant_TW"), QStringLiteral("zh"));
    ROW("C", QStringLiteral("C"));
    // The value ends at the colon, so it is not treated as a list and fr is ignored.
    ROW("de_DE:fr", QStringLiteral("de_DE"), QStringLiteral("de"));
    ROW("ca@valencia", QStringLiteral("ca@valencia"), QStringLiteral("ca"));
    ROW("pt_BR.ISO-8859-1", QStringLiteral("pt_BR"), QStringLiteral("pt"));
    // This row and the two after it have no language part, so nothing is added, not even an empty
    // entry.
    ROW("", );
    ROW("_DE", );
    ROW(".UTF-8", );
#undef ROW
}

void tst_TranslationState::appendLocaleVariants()
{
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    // An entry already in the list shows that the function appends and does not replace.
    QStringList list{QStringLiteral("kept")};
    TranslationState::appendLocaleVariants(list, value);
    QCOMPARE(list, QStringList{QStringLiteral("kept")} + expected);
}

namespace
{
// With \a clean, the child gets nothing but \a variables (as under env -i); otherwise
// this process's environment without the locale variables, plus \a variables.
QStringList runWithEnvironment(const QStringList &variables, const QByteArray &mode = "list", bool clean = false)
{
    QProcessEnvironment env = clean ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    for (const QString &variable : variables) {
        const int eq = variable.indexOf(QLatin1Char('='));
        env.insert(variable.left(eq), variable.mid(eq + 1));
    }
    env.insert(QStringLiteral("LYTEST_CHILD"), QString::fromLatin1(mode));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return {QStringLiteral("child failed")};
    return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
}
}

void tst_TranslationState::environment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("fromVariables");

    QTest::newRow("nothing set") << QStringList() << QString();
    QTest::newRow("empty LANGUAGE parts dropped") << QStringList{QStringLiteral("LANGUAGE=::fr::")}
                                                  << QStringLiteral("fr");
    // Only LANGUAGE is a list. LC_ALL is one locale name that ends at the colon, so fr is missing
    // from the result.
    QTest::newRow("LC_ALL is not split") << QStringList{QStringLiteral("LC_ALL=de_DE:fr")}
                                         << QStringLiteral("de_DE de");
    // de appears twice, once from LANGUAGE and once as the short form of de_DE, and is not
    // removed.
    QTest::newRow("LANGUAGE then LANG, duplicates stay")
        << QStringList{QStringLiteral("LANGUAGE=de:fr_FR"), QStringLiteral("LANG=de_DE.UTF-8")}
        << QStringLiteral("de fr_FR fr de_DE de");
    // The variables are given in a different order than expected, so the result shows the fixed
    // precedence.
    QTest::newRow("order LC_ALL LC_MESSAGES LANG")
        << QStringList{QStringLiteral("LANG=pt_BR"), QStringLiteral("LC_MESSAGES=sr_RS.UTF-8@latin"),
                       QStringLiteral("LC_ALL=it")}
        << QStringLiteral("it sr_RS@latin sr@latin sr_RS sr pt_BR pt");
}

void tst_TranslationState::environment()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, fromVariables);

    const QStringList lines = runWithEnvironment(variables);
    QCOMPARE(lines.size(), 2);
    // The variables' entries come first, then the system locale's, in Qt's order.
    QString expected = fromVariables;
    // The space is needed only between two non-empty parts. The second line was computed by the
    // child in the same environment, so the test assumes nothing about the machine's locale.
    if (!lines.at(1).isEmpty())
        expected += (expected.isEmpty() ? QString() : QStringLiteral(" ")) + lines.at(1);
    QCOMPARE(lines.at(0), expected);
}

void tst_TranslationState::clearRestoresCreationList()
{
    const QStringList lines = runWithEnvironment({QStringLiteral("LANGUAGE=de:fr")}, "clear");
    QCOMPARE(lines.size(), 3);
    // Only the start is compared, as entries of the system locale may follow.
    QVERIFY(lines.at(0).startsWith(QStringLiteral("de fr")));
    QCOMPARE(lines.at(2), lines.at(0));
}

void tst_TranslationState::catalogsAreKept()
{
    TranslationState *state = TranslationState::instance();
    QCOMPARE(TranslationState::instance(), state);
    LyCatalog *first = &state->getCatalog("some-domain", QStringLiteral("de"));
    LyLocalizedString::setLanguages({QStringLiteral("fr")});
    QCOMPARE(&state->getCatalog("some-domain", QStringLiteral("de")), first);
    QVERIFY(&state->getCatalog("some-domain", QStringLiteral("fr")) != first);
}

void tst_TranslationState::anyLocale_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("translations");
    QTest::addColumn<QString>("locale");

    // Containers and service units start programs without LANG: the process locale is
    // "C", in which the gettext runtime ignores LANGUAGE. The library does not.
    const QString german = QStringLiteral("Birne Apfel");
    QTest::newRow("LANGUAGE alone") << QByteArray("translate") << QStringList{QStringLiteral("LANGUAGE=de")} << german << QString();
    QTest::newRow("setLanguages with nothing set") << QByteArray("set") << QStringList{QStringLiteral("LYTEST_LANGUAGES=de")}
                                                   << german << QString();
    QTest::newRow("POSIX locale") << QByteArray("translate")
                                  << QStringList{QStringLiteral("LC_ALL=POSIX"), QStringLiteral("LANGUAGE=de")} << german << QString();
    QTest::newRow("LANG naming a locale this machine lacks")
        << QByteArray("translate") << QStringList{QStringLiteral("LANG=de_DE.UTF-8")} << german << QString();
    // A regional catalog without a message: the base language's catalog answers, in
    // whatever order the two are first used.
    QTest::newRow("de_CH:de") << QByteArray("translate") << QStringList{QStringLiteral("LANGUAGE=de_CH:de")}
                              << QStringLiteral("Birne Öpfel") << QString();
    QTest::newRow("LANG=de_CH.UTF-8") << QByteArray("translate") << QStringList{QStringLiteral("LANG=de_CH.UTF-8")}
                                      << QStringLiteral("Birne Öpfel") << QString();
    QTest::newRow("setLanguages de_CH, de") << QByteArray("set")
                                            << QStringList{QStringLiteral("LYTEST_LANGUAGES=de_CH:de")}
                                            << QStringLiteral("Birne Öpfel") << QString();
    QTest::newRow("pt_BR:pt") << QByteArray("translate") << QStringList{QStringLiteral("LANGUAGE=pt_BR:pt")}
                              << QStringLiteral("Pera Maçã (BR)") << QString();
    // The same under a UTF-8 locale, where the base language's catalog was once found
    // only if it had been opened before the regional one.
    QTest::newRow("de_CH:de under C.UTF-8")
        << QByteArray("translate") << QStringList{QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANGUAGE=de_CH:de")}
        << QStringLiteral("Birne Öpfel") << QStringLiteral("C.UTF-8");
    QTest::newRow("pt_BR:pt under C.UTF-8")
        << QByteArray("translate") << QStringList{QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANGUAGE=pt_BR:pt")}
        << QStringLiteral("Pera Maçã (BR)") << QStringLiteral("C.UTF-8");
}

void tst_TranslationState::anyLocale()
{
    QFETCH(QByteArray, mode);
    QFETCH(QStringList, variables);
    QFETCH(QString, translations);
    QFETCH(QString, locale);
    const QStringList lines = runWithEnvironment(variables, mode, true);
    QCOMPARE(lines.size(), 2);
    if (locale.isEmpty())
        QVERIFY2(lines.at(0) == QLatin1String("C") || lines.at(0) == QLatin1String("POSIX"), qPrintable(lines.at(0)));
    else
        QCOMPARE(lines.at(0), locale);
    QCOMPARE(lines.at(1), translations);
}

// Markup patterns kept by a renderer give the same text after the application changes
// the process locale: „x“ in German, never the English ‘x’ (once kept from a conversion
// under "C" and shown after the locale was set back).
void tst_TranslationState::patternsIgnoreSetlocale()
{
    const QStringList lines =
        runWithEnvironment({QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("LANGUAGE=de")}, "setlocale", true);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.mid(2), QStringList(3, QStringLiteral("„x“")));
}

// The child branch returns before Qt Test starts, so its standard output holds nothing but the
// lines to compare.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("LYTEST_CHILD"))
        return runChild();
    tst_TranslationState test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translationstate.moc"
