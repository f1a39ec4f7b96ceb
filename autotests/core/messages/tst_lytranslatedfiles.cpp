/*
 * Checks which translated variant of a file is chosen and which languages a domain or the
 * application counts as translated into, through the library and through the command line tool.
 * initTestCase() builds a tree of variants in a temporary directory and registers the compiled
 * catalogs, and the later tests rely on both. Languages, application domain and current directory
 * are process-wide, so the tests that change them set them back. When run as root, the executable
 * starts itself again as an unprivileged child for the permission check, and main() picks that
 * role from the environment.
 */
#include <LyLocalizedString>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

// Translated files and the languages a domain is available in. The catalogs of the
// domain "lyfiles" (de, fr) are compiled into LYTEST_LOCALE_DIR; XDG_DATA_DIRS points
// nowhere, so no catalog installed on the machine is seen.

namespace
{
const QByteArray domain = QByteArrayLiteral("lyfiles");

// The tree of translated variants, relative to the test's temporary directory. A name
// ending in '/' is a directory.
const char *const tree[] = {
    "plain/help.txt",
    "doc/help.txt",
    "doc/l10n/de/help.txt",
    "doc/l10n/de_DE/help.txt",
    "doc/l10n/en_US/help.txt",
    "doc/l10n/fr/help.txt/",
    "doc/l10n/it/help.txt",
    "doc/l10n/pt/other.txt",
};

// Builds the expected sets; the order of the languages given has no influence on a comparison.
QSet<QString> set(std::initializer_list<const char *> languages)
{
    QSet<QString> result;
    for (const char *language : languages)
        result.insert(QString::fromLatin1(language));
    return result;
}

// Runs as the unprivileged user "nobody", where a file without read permission is
// really unreadable (for root every file is).
int runUnreadableChild()
{
    // The group goes first: once the user is no longer root, the process may not change its group
    // any more.
    if (setgid(65534) != 0 || setuid(65534) != 0) {
        // Written to standard output because the parent compares that with the expected path, so
        // the reason appears in its failure message.
        std::fputs("cannot drop privileges", stdout);
        return 1;
    }
    LyLocalizedString::setLanguages({QStringLiteral("it"), QStringLiteral("de")});
    const QString path = QString::fromLocal8Bit(qgetenv("LYTEST_CHILD_FILE"));
    // No newline is added, since the parent compares the whole output with the path.
    std::fputs(qPrintable(LyLocalizedString::localizedFilePath(path)), stdout);
    return 0;
}
}

class tst_LyTranslatedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void localizedFilePath_data();
    void localizedFilePath();
    void unreadableCandidate();
    void availableDomainTranslations_data();
    void availableDomainTranslations();
    void applicationTranslations();
    void toolCheck_data();
    void toolCheck();

private:
    // The directory and its contents are removed with the test object.
    QTemporaryDir m_root;
};

void tst_LyTranslatedFiles::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The unprivileged child must be able to walk the tree.
    QVERIFY(QFile::setPermissions(m_root.path(), QFile::permissions(m_root.path()) | QFile::ReadOther
                                                     | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const QDir root(m_root.path());
    for (const char *entry : tree) {
        const QString path = QString::fromLatin1(entry);
        // Used for "doc/l10n/fr/help.txt/", which creates a directory with the name of the wanted
        // file.
        if (path.endsWith(QLatin1Char('/'))) {
            QVERIFY(root.mkpath(path));
            continue;
        }
        // Opening a file for writing does not create missing directories, so they are made first.
        QVERIFY(root.mkpath(QFileInfo(path).path()));
        QFile file(root.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry);
    }
    // Done after the loop, because a file without permissions could not be opened for writing by
    // an ordinary user.
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("doc/l10n/it/help.txt")), QFileDevice::Permissions()));
    // Holds for this process only; toolCheck() has to pass the same directory on the command line.
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYTEST_LOCALE_DIR));
}

void tst_LyTranslatedFiles::localizedFilePath_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString root = m_root.path() + QLatin1Char('/');
    const QStringList de_DE{QStringLiteral("de_DE"), QStringLiteral("de")};
    const QString help = root + QStringLiteral("doc/help.txt");
    QTest::newRow("no l10n directory") << de_DE << root + QStringLiteral("plain/help.txt")
                                       << root + QStringLiteral("plain/help.txt");
    // The order of the language list decides: both de_DE and de have a variant, and the first
    // listed is taken.
    QTest::newRow("most specific language wins") << de_DE << help << root + QStringLiteral("doc/l10n/de_DE/help.txt");
    // There is no directory for de_AT, so the search goes on to de.
    QTest::newRow("later language") << QStringList{QStringLiteral("de_AT"), QStringLiteral("de")} << help
                                    << root + QStringLiteral("doc/l10n/de/help.txt");
    // The French entry exists under the right name but is a directory, which does not count as a
    // translated file.
    QTest::newRow("directory candidate skipped") << QStringList{QStringLiteral("fr"), QStringLiteral("de")} << help
                                                 << root + QStringLiteral("doc/l10n/de/help.txt");
    QTest::newRow("source language searched like any other")
        << QStringList{QStringLiteral("en_US"), QStringLiteral("de")} << help
        << root + QStringLiteral("doc/l10n/en_US/help.txt");
    // The directory for pt exists but holds only other.txt, so the original path comes back.
    QTest::newRow("only another file translated") << QStringList{QStringLiteral("pt")} << help << help;
    QTest::newRow("no language has a variant") << QStringList{QStringLiteral("es")} << help << help;
    QTest::newRow("empty language list") << QStringList() << help << help;
    // Relative paths, resolved against the current directory doc/.
    QTest::newRow("relative path") << de_DE << QStringLiteral("../doc/help.txt")
                                   << QStringLiteral("../doc/l10n/de_DE/help.txt");
    // A name without a directory is looked up beside itself, and the variant found is returned
    // with a leading "./".
    QTest::newRow("bare file name") << de_DE << QStringLiteral("help.txt") << QStringLiteral("./l10n/de_DE/help.txt");
}

void tst_LyTranslatedFiles::localizedFilePath()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_root.filePath(QStringLiteral("doc"))));
    LyLocalizedString::setLanguages(languages);
    // Only stored here and compared at the very end: a failing QCOMPARE leaves the function at
    // once, and languages and current directory would then stay changed for the following rows.
    const QString result = LyLocalizedString::localizedFilePath(path);
    LyLocalizedString::clearLanguages();
    QDir::setCurrent(previous);
    QCOMPARE(result, expected);
}

void tst_LyTranslatedFiles::unreadableCandidate()
{
    // doc/l10n/it/help.txt exists without read permission: with languages it, de the
    // German variant is taken. Root can read every file, so there the check runs in a
    // child that has dropped to the unprivileged user.
    const QString help = m_root.filePath(QStringLiteral("doc/help.txt"));
    const QString expected = m_root.filePath(QStringLiteral("doc/l10n/de/help.txt"));
    // An ordinary user is stopped by the missing permission already, so the check can run in this
    // process.
    if (geteuid() != 0) {
        LyLocalizedString::setLanguages({QStringLiteral("it"), QStringLiteral("de")});
        const QString result = LyLocalizedString::localizedFilePath(help);
        LyLocalizedString::clearLanguages();
        QCOMPARE(result, expected);
        return;
    }
    // Starts from the parent's environment, so the child sees the same data directories and
    // differs only in the two added variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LYTEST_CHILD"), QStringLiteral("unreadable"));
    env.insert(QStringLiteral("LYTEST_CHILD_FILE"), help);
    QProcess child;
    child.setProcessEnvironment(env);
    // The same executable again; LYTEST_CHILD makes its main() run runUnreadableChild() instead of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    // Output before exit code: if the child could not change its user, the comparison shows its
    // message and not just a number.
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()), expected);
    QCOMPARE(child.exitCode(), 0);
}

void tst_LyTranslatedFiles::availableDomainTranslations_data()
{
    QTest::addColumn<QByteArray>("domain");
    QTest::addColumn<QSet<QString>>("expected");
    // en_US is the source language and is listed although the domain has catalogs only for de and
    // fr.
    QTest::newRow("with catalogs") << domain << set({"de", "fr", "en_US"});
    // With no catalog at all the source language alone remains.
    QTest::newRow("without catalogs") << QByteArray("lynocatalogs") << set({"en_US"});
    // An empty domain gives an empty set, without even the source language.
    QTest::newRow("empty domain") << QByteArray() << QSet<QString>();
}

void tst_LyTranslatedFiles::availableDomainTranslations()
{
    // This local variable hides the file's constant of the same name, so the rows can use other
    // domains.
    QFETCH(QByteArray, domain);
    QFETCH(QSet<QString>, expected);
    QCOMPARE(LyLocalizedString::availableDomainTranslations(domain), expected);
}

void tst_LyTranslatedFiles::applicationTranslations()
{
    LyLocalizedString::setLanguages({QStringLiteral("de")});

    LyLocalizedString::setApplicationDomain(QByteArray());
    QCOMPARE(LyLocalizedString::availableApplicationTranslations(), QSet<QString>());
    // Without an application domain the set of translations is empty, yet the source language
    // still counts as translated.
    QVERIFY(LyLocalizedString::isApplicationTranslatedInto(QStringLiteral("en_US")));
    QVERIFY(!LyLocalizedString::isApplicationTranslatedInto(QStringLiteral("de")));

    LyLocalizedString::setApplicationDomain(domain);
    QCOMPARE(LyLocalizedString::availableApplicationTranslations(), set({"de", "fr", "en_US"}));
    QVERIFY(LyLocalizedString::isApplicationTranslatedInto(QStringLiteral("de")));
    // Not in the language list, but there is a catalog.
    QVERIFY(LyLocalizedString::isApplicationTranslatedInto(QStringLiteral("fr")));
    QVERIFY(LyLocalizedString::isApplicationTranslatedInto(QStringLiteral("en_US")));
    // Neither a catalog nor the source language.
    QVERIFY(!LyLocalizedString::isApplicationTranslatedInto(QStringLiteral("it")));

    // Takes back the two process-wide settings made above.
    LyLocalizedString::setApplicationDomain(QByteArray());
    LyLocalizedString::clearLanguages();
}

void tst_LyTranslatedFiles::toolCheck_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    // Adjacent literals are joined by the compiler, so LYTEST_LOCALE_DIR has to be a string
    // literal.
    const QString localeDir = QStringLiteral("--locale-dir=" LYTEST_LOCALE_DIR);
    const QString lyfiles = QString::fromLatin1(domain);
    // The languages are expected in sorted order, one per line, so the output can be compared as a
    // whole.
    QTest::newRow("list") << QStringList{lyfiles, localeDir} << QStringLiteral("de\nen_US\nfr\n") << 0;
    QTest::newRow("translated") << QStringList{lyfiles, localeDir, QStringLiteral("--check"), QStringLiteral("fr")}
                                << QStringLiteral("fr: translated\n") << 0;
    // Needs no locale directory, as the source language counts as translated even for a domain
    // without catalogs.
    QTest::newRow("source language") << QStringList{QStringLiteral("lynocatalogs"), QStringLiteral("--check"),
                                                    QStringLiteral("en_US")}
                                     << QStringLiteral("en_US: translated\n") << 0;
    // Both languages are reported in the order given. One missing translation is enough for exit
    // code 2, even when a later check succeeds.
    QTest::newRow("one of two not translated")
        << QStringList{lyfiles, localeDir, QStringLiteral("--check"), QStringLiteral("it"), QStringLiteral("--check"),
                       QStringLiteral("de")}
        << QStringLiteral("it: not translated\nde: translated\n") << 2;
}

void tst_LyTranslatedFiles::toolCheck()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QProcess tool;
    // The row's arguments follow the subcommand "languages".
    tool.start(QStringLiteral(LYTEST_TOOL), QStringList{QStringLiteral("languages")} + arguments);
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), output);
    // Standard error stays empty in each row, also in the one that ends with code 2.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), QString());
    QCOMPARE(tool.exitCode(), exitCode);
}

// Written out instead of using a Qt Test macro, because the child role has to be chosen before any
// test runs. The test object is created after that choice, so a child makes no temporary
// directory.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("LYTEST_CHILD"))
        return runUnreadableChild();
    tst_LyTranslatedFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lytranslatedfiles.moc"
