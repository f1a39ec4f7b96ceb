/*
 * Checks the answers of LyCatalog against MO files: some come ready-made from directories named by
 * build macros, others are built during the run by msgfmt (compile()) or by writeMoCatalog(). A
 * typical test puts a file under <dir>/<language>/LC_MESSAGES, registers <dir> for a domain, makes
 * a catalog of that domain and language, and compares translations, where a null QString means no
 * translation. Registrations and the environment belong to the whole process, so the tests use
 * separate domain names or register again before they rely on a directory. The first slot prepares
 * the locale and the environment, and the last one checks that the temporary directory is still
 * empty.
 */
#include "lycatalog.h"

#include "lymowriter.h"
#include "lytestutil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cinttypes>
#include <clocale>

// No QCoreApplication on purpose: the catalog reads its files itself and needs none.
// The process runs under the "C" locale, in which the gettext runtime would translate
// nothing: the catalog's answers do not depend on the locale.

namespace
{
// Registered once in initTestCase() and used by the tests that only read ready-made catalogs; the
// tests that build files use names of their own.
const QByteArray domain("lycat");

// Compiles a .po text with msgfmt and the given options into <dir>/<language>/LC_MESSAGES/<name>.mo.
bool compile(const QString &dir, const QString &language, const QByteArray &name, const QByteArray &po,
             const QStringList &options = {})
{
    // The language is part of the source name, so one domain can be compiled for several languages
    // in one directory. With name "lylayout1l" and language "de" the source is
    // <dir>/lylayout1l-de.po and the target <dir>/de/LC_MESSAGES/lylayout1l.mo.
    const QString source = dir + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('-') + language
        + QLatin1String(".po");
    const QString target = dir + QLatin1Char('/') + language + QLatin1String("/LC_MESSAGES/")
        + QString::fromLatin1(name) + QLatin1String(".mo");
    // writeFile() creates only the directory of the source; the one for the target needs its own
    // mkpath(), as msgfmt creates none.
    if (!LyTest::writeFile(source, po) || !QDir().mkpath(QFileInfo(target).path()))
        return false;
    QProcess msgfmt;
    msgfmt.start(QStringLiteral(LYTEST_MSGFMT), QStringList(options) << QStringLiteral("-o") << target << source);
    // waitForFinished() is also false when msgfmt could not be started. The exit status is checked
    // before the code, because the code means nothing after a crash.
    return msgfmt.waitForFinished() && msgfmt.exitStatus() == QProcess::NormalExit && msgfmt.exitCode() == 0;
}

// The entries are deliberately not in key order; msgfmt sorts them. By bytes the keys run: the
// empty header key, "%1 file", "Apple", "Hello", "Zebra" and last "menu", byte 4, "File", since
// lower case sorts after upper case. The misses in fileLayouts() are chosen to fall between these.
const QByteArray germanPo = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                            "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                            "msgid \"Hello\"\nmsgstr \"Hallo\"\n\n"
                            "msgctxt \"menu\"\nmsgid \"File\"\nmsgstr \"Datei\"\n\n"
                            "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n\n"
                            "msgid \"Zebra\"\nmsgstr \"Zebra (de)\"\n\n"
                            "msgid \"Apple\"\nmsgstr \"Apfel\"\n";

// The text of the entry with the empty msgid, from which a catalog's charset and plural rule are
// read. Each field must end in a newline.
QByteArray header(const QByteArray &charset, const QByteArray &pluralForms = "nplurals=2; plural=(n != 1);")
{
    return "Content-Type: text/plain; charset=" + charset + "\nPlural-Forms: " + pluralForms + "\n";
}
}

// Qt Test runs the slots in the order they are declared, each _data() slot before its test, with
// initTestCase() first and cleanupTestCase() last. The test function is called once for each row
// of its data.
class tst_LyCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void missingCatalog();
    void lookups_data();
    void lookups();
    void longContexts();
    void locating();
    void availableLanguages();
    void brokenCatalogs_data();
    void brokenCatalogs();
    void fileLayouts_data();
    void fileLayouts();
    void charsets_data();
    void charsets();
    void systemDependentStrings();
    void pluralFormMissing();
    void environmentUntouched();
    void concurrentLookups();
    void cleanupTestCase();

private:
    // Made under FIXTURE_ROOT and not in the default temporary directory, which cleanupTestCase()
    // requires to be empty. It is removed with the test object.
    QTemporaryDir m_fixtures{QStringLiteral(FIXTURE_ROOT "/lycatalog-XXXXXX")};
};

void tst_LyCatalog::initTestCase()
{
    QVERIFY(m_fixtures.isValid());
    // An inherited value would make environmentUntouched() fail, as it expects the variable to be
    // unset after its first lookup.
    qunsetenv("LANGUAGE");
    // The runtime would answer nothing in this locale; the catalogs must not care.
    QVERIFY(std::setlocale(LC_ALL, "C"));
    // This has to come before the first catalog of the domain is made, because a catalog keeps the
    // file it found at construction.
    LyCatalog::addDomainLocaleDir(domain, QStringLiteral(REGISTERED_DIR));
}

void tst_LyCatalog::missingCatalog()
{
    // Installed before the catalog, so that messages from its constructor are caught too. A
    // language without a catalog is an ordinary case and must log nothing, in any category or at
    // any level.
    LogCapture log;
    const LyCatalog catalog("no-such-domain", QStringLiteral("de"));
    QVERIFY(catalog.translate("Hello").isNull());
    QVERIFY(catalog.translate("ctx", "Hello").isNull());
    QVERIFY(catalog.translate("%1 file", "%1 files", 2).isNull());
    QVERIFY(catalog.translate("ctx", "%1 file", "%1 files", 1).isNull());
    QVERIFY(log.entries().isEmpty());
}

void tst_LyCatalog::lookups_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("msgid");
    QTest::addColumn<QByteArray>("plural");
    QTest::addColumn<qulonglong>("n");
    QTest::addColumn<QString>("expected");

    const QString de = QStringLiteral("de"), fr = QStringLiteral("fr");
    // A null array, which lookups() reads as "argument not given". It differs from the empty but
    // not null QByteArray("") used for the empty msgid.
    const QByteArray none;
    QTest::newRow("plain") << de << none << QByteArray("Hello") << none << 0ULL << QStringLiteral("Hallo");
    QTest::newRow("plain missing") << de << none << QByteArray("Bye") << none << 0ULL << QString();
    QTest::newRow("context") << de << QByteArray("menu") << QByteArray("File") << none << 0ULL
                             << QStringLiteral("Datei");
    QTest::newRow("context wrong") << de << QByteArray("edit") << QByteArray("File") << none << 0ULL << QString();
    QTest::newRow("no context given for a context entry")
        << de << none << QByteArray("File") << none << 0ULL << QString();
    QTest::newRow("plural 1") << de << none << QByteArray("%1 file") << QByteArray("%1 files") << 1ULL
                              << QStringLiteral("%1 Datei");
    QTest::newRow("plural 0") << de << none << QByteArray("%1 file") << QByteArray("%1 files") << 0ULL
                              << QStringLiteral("%1 Dateien");
    // The same number as in the row above gives the singular here: in French 0 takes the singular
    // form, so the rule has to come from the catalog in use.
    QTest::newRow("plural 0 fr") << fr << none << QByteArray("%1 file") << QByteArray("%1 files") << 0ULL
                                 << QStringLiteral("%1 fichier");
    // The low 32 bits of this number are 1. Cut to 32 bits it would pick "%1 Datei"; in full it is
    // 4294967297, which is not 1, so the plural is right.
    QTest::newRow("plural 64-bit n") << de << none << QByteArray("%1 file") << QByteArray("%1 files")
                                     << 0x100000001ULL << QStringLiteral("%1 Dateien");
    // A plural entry is stored under its singular msgid, so a lookup without a number finds it and
    // gets the first form.
    QTest::newRow("singular lookup of a plural entry") << de << none << QByteArray("%1 file") << none << 0ULL
                                                       << QStringLiteral("%1 Datei");
    // A miss stays null for both numbers; the catalog does not fall back to the msgid or its
    // plural as gettext's ngettext() does.
    QTest::newRow("plural missing n=1") << de << none << QByteArray("%1 cat") << QByteArray("%1 cats") << 1ULL
                                        << QString();
    QTest::newRow("plural missing n=2") << de << none << QByteArray("%1 cat") << QByteArray("%1 cats") << 2ULL
                                        << QString();
    QTest::newRow("context plural") << de << QByteArray("status") << QByteArray("%1 item")
                                    << QByteArray("%1 items") << 5ULL << QStringLiteral("%1 Einträge");
    QTest::newRow("context plural missing") << de << QByteArray("menu") << QByteArray("%1 item")
                                            << QByteArray("%1 items") << 1ULL << QString();
    // The empty msgid is the key of the header entry, whose text must not come out as a
    // translation.
    QTest::newRow("empty msgid") << de << none << QByteArray("") << none << 0ULL << QString();
    // The length is given because the constructor would otherwise stop at the zero byte: 5 + 1 + 4
    // = 10 bytes.
    QTest::newRow("identifier ends at a zero byte")
        << de << none << QByteArray("Hello\0junk", 10) << none << 0ULL << QStringLiteral("Hallo");
}

void tst_LyCatalog::lookups()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, msgid);
    QFETCH(QByteArray, plural);
    QFETCH(qulonglong, n);
    QFETCH(QString, expected);

    const LyCatalog catalog(domain, language);
    QString result;
    // Null, not emptiness, selects among the four overloads, so each row reaches exactly the one
    // its columns describe.
    if (context.isNull())
        result = plural.isNull() ? catalog.translate(msgid) : catalog.translate(msgid, plural, n);
    else
        result = plural.isNull() ? catalog.translate(context, msgid) : catalog.translate(context, msgid, plural, n);
    QCOMPARE(result, expected);
    // Needed besides the comparison above, since a null QString equals an empty one: a missing
    // entry answered with "" would pass there and fails here.
    QCOMPARE(result.isNull(), expected.isNull());
}

void tst_LyCatalog::longContexts()
{
    // Keys around the size where a fixed buffer would end, and far beyond.
    const LyCatalog catalog(domain, QStringLiteral("de"));
    // The key is the context, a separator byte and the msgid: 1018 + 1 + 4 = 1023 bytes, or 1024
    // with a closing zero.
    QCOMPARE(catalog.translate(QByteArray(1018, 'c'), "fits"), QStringLiteral("passt"));
    // One byte more makes 1024, or 1025 with the closing zero. The two entries have different
    // translations, so a key cut short cannot pass for the other.
    QCOMPARE(catalog.translate(QByteArray(1019, 'c'), "fits"), QStringLiteral("passt auch"));
    QCOMPARE(catalog.translate(QByteArray(1019, 'c'), "fits", "fit", 1), QStringLiteral("passt auch"));
    // No entry has this context; the answer must be null and not the entry of a shorter one.
    QVERIFY(catalog.translate(QByteArray(5000, 'c'), "fits").isNull());
}

void tst_LyCatalog::locating()
{
    // Both directories are laid out differently: the registered one holds the language directories
    // itself, the system one holds them under "locale". The paths compared below are those of the
    // .mo files, not of directories.
    const QString registered = QStringLiteral(REGISTERED_DIR);
    const QString system = QStringLiteral(SYSTEM_DIR);

    // Found in the system's locale directories without any registration.
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("it")),
             system + QStringLiteral("/locale/it/LC_MESSAGES/lysys.mo"));
    // Empty stands for "no file found". The German catalog of this domain exists only in the
    // registered directory, as availableLanguages() shows.
    QVERIFY(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("de")).isEmpty());
    QCOMPARE(LyCatalog(QByteArray("lysys"), QStringLiteral("it")).translate("Hello"), QStringLiteral("Ciao"));

    // The registered directory wins where it has the file, and is skipped where not.
    LyCatalog::addDomainLocaleDir("lysys", registered);
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("fr")),
             registered + QStringLiteral("/fr/LC_MESSAGES/lysys.mo"));
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("it")),
             system + QStringLiteral("/locale/it/LC_MESSAGES/lysys.mo"));
    // Kept until the end of the test, to be asked again after the registration has changed.
    const LyCatalog registeredFrench(QByteArray("lysys"), QStringLiteral("fr"));
    QCOMPARE(registeredFrench.translate("Hello"), QStringLiteral("Bonjour"));

    // A directory that does not exist falls through as well. A catalog keeps the file it
    // was made with: two catalogs of one domain and language answer from their own files.
    LyCatalog::addDomainLocaleDir("lysys", QStringLiteral("/nonexistent/locale"));
    // The new registration takes the place of the earlier one for this domain: the French file
    // there is no longer found, although it still exists.
    QCOMPARE(LyCatalog::catalogLocaleDir("lysys", QStringLiteral("fr")),
             system + QStringLiteral("/locale/fr/LC_MESSAGES/lysys.mo"));
    const LyCatalog systemFrench(QByteArray("lysys"), QStringLiteral("fr"));
    QCOMPARE(systemFrench.translate("Hello"), QStringLiteral("Salut (système)"));
    QCOMPARE(registeredFrench.translate("Hello"), QStringLiteral("Bonjour"));
}

void tst_LyCatalog::availableLanguages()
{
    // Registered again because locating() leaves the domain pointing at a directory that does not
    // exist.
    LyCatalog::addDomainLocaleDir("lysys", QStringLiteral(REGISTERED_DIR));
    // The union of both places: "de" comes from the registered directory and "it" from the
    // system's, while "fr" is in both and is listed once.
    const QSet<QString> expected{QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it")};
    QCOMPARE(LyCatalog::availableCatalogLanguages("lysys"), expected);
    QCOMPARE(LyCatalog::availableCatalogLanguages("no-such-domain"), QSet<QString>());
}

void tst_LyCatalog::brokenCatalogs_data()
{
    QTest::addColumn<QString>("language");
    // The end of the warning, compared word for word in brokenCatalogs(). Each row has a language,
    // and so a file, of its own, which lets every row expect a first warning.
    QTest::addColumn<QString>("fault");
    QTest::newRow("not a catalog") << QStringLiteral("xx") << QStringLiteral("unknown major revision 65535");
    QTest::newRow("truncated catalog") << QStringLiteral("yy") << QStringLiteral("original string table out of range");
    QTest::newRow("empty file") << QStringLiteral("zz") << QStringLiteral("empty file");
}

void tst_LyCatalog::brokenCatalogs()
{
    QFETCH(QString, language);
    QFETCH(QString, fault);
    LyCatalog::addDomainLocaleDir("lybroken", QStringLiteral(BROKEN_DIR));
    const QString location = LyCatalog::catalogLocaleDir("lybroken", language);
    // Locating a file does not judge its content: a damaged one is still found, and only reading
    // it fails.
    QVERIFY(!location.isEmpty());
    LogCapture log;
    const LyCatalog catalog("lybroken", language);
    // A second catalog of the same file, which must not repeat the warning. Two catalogs and four
    // lookups together leave one message in the log.
    const LyCatalog again("lybroken", language);
    QVERIFY(catalog.translate("Hello").isNull());
    QVERIFY(catalog.translate("menu", "File").isNull());
    QVERIFY(again.translate("%1 file", "%1 files", 3).isNull());
    QVERIFY(again.translate("status", "%1 item", "%1 items", 1).isNull());
    // Warned about once, when the file is first met.
    QCOMPARE(log.texts(LyTest::coreCategory),
             QStringList{QStringLiteral("The catalog \"%1\" is damaged and is not used: %2").arg(location, fault)});
}

void tst_LyCatalog::fileLayouts_data()
{
    QTest::addColumn<QStringList>("options");
    // msgfmt writes a hash table unless told otherwise, so only the rows without one need an
    // option for it. The byte order must stay the last option, since fileLayouts() reads it from
    // there.
    QTest::newRow("hash table, little-endian") << QStringList{QStringLiteral("--endianness=little")};
    QTest::newRow("hash table, big-endian") << QStringList{QStringLiteral("--endianness=big")};
    QTest::newRow("sorted originals, little-endian")
        << QStringList{QStringLiteral("--no-hash"), QStringLiteral("--endianness=little")};
    QTest::newRow("sorted originals, big-endian")
        << QStringList{QStringLiteral("--no-hash"), QStringLiteral("--endianness=big")};
}

void tst_LyCatalog::fileLayouts()
{
    QFETCH(QStringList, options);
    // Gives each row its own domain, so none meets the file of another. The row "sorted originals,
    // big-endian" starts with 's' and its last option ends in "big", which makes "lylayout2b".
    const QByteArray name = "lylayout" + QByteArray::number(QTest::currentDataTag()[0] == 'h' ? 1 : 2)
        + (options.last().endsWith(QLatin1String("big")) ? "b" : "l");
    QVERIFY(compile(m_fixtures.path(), QStringLiteral("de"), name, germanPo, options));
    LyCatalog::addDomainLocaleDir(name, m_fixtures.path());
    const LyCatalog catalog(name, QStringLiteral("de"));
    QCOMPARE(catalog.translate("Hello"), QStringLiteral("Hallo"));
    QCOMPARE(catalog.translate("Apple"), QStringLiteral("Apfel"));
    QCOMPARE(catalog.translate("Zebra"), QStringLiteral("Zebra (de)"));
    QCOMPARE(catalog.translate("menu", "File"), QStringLiteral("Datei"));
    QCOMPARE(catalog.translate("%1 file", "%1 files", 7), QStringLiteral("%1 Dateien"));
    // "File" exists only with the context "menu", so the plain msgid must miss.
    QVERIFY(catalog.translate("File").isNull());
    // This and the next miss lie between neighbouring keys: "Aardvark" after "%1 file" and before
    // "Apple", "Zzz" after "Zebra" and before the "menu" key.
    QVERIFY(catalog.translate("Aardvark").isNull());
    QVERIFY(catalog.translate("Zzz").isNull());
    // One byte longer than a key, and below one byte shorter: a comparison that stops at the
    // shorter length would wrongly match "Hello".
    QVERIFY(catalog.translate("Hello!").isNull());
    QVERIFY(catalog.translate("Hell").isNull());
}

void tst_LyCatalog::charsets_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("translation");
    // A null value expects the message to be untranslated, which charsets() tells apart from an
    // empty translation.
    QTest::addColumn<QString>("expected");

    // As the runtime converts them: a charset it cannot convert from, or a byte it
    // cannot convert, leaves the message untranslated.
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    QTest::newRow("utf8 spelt otherwise") << QByteArray("utf8") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    // Unlike the EUC-JP and ASCII rows with a bad byte, this one keeps its message: "a" stays and
    // the byte 0xFF becomes U+FFFD.
    QTest::newRow("UTF-8, invalid bytes are kept as the runtime gives them")
        << QByteArray("UTF-8") << QByteArray("a\xff") << QStringLiteral("a\uFFFD");
    QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QByteArray("caf\xe9") << QStringLiteral("café");
    QTest::newRow("latin1 alias") << QByteArray("latin1") << QByteArray("\xc4pfel") << QStringLiteral("Äpfel");
    QTest::newRow("ISO-8859-2") << QByteArray("ISO-8859-2") << QByteArray("\xb1") << QStringLiteral("ą");
    QTest::newRow("EUC-JP") << QByteArray("EUC-JP") << QByteArray("\xc6\xfc\xcb\xdc") << QStringLiteral("日本");
    QTest::newRow("EUC-JP, a byte cut off") << QByteArray("EUC-JP") << QByteArray("\xc6") << QString();
    QTest::newRow("ASCII, a byte beyond it") << QByteArray("ASCII") << QByteArray("caf\xe9") << QString();
    QTest::newRow("unknown charset") << QByteArray("CHARSET") << QByteArray("Hallo") << QString();
    // Text with zero bytes in it: read to the length the file gives, never beyond.
    QTest::newRow("UTF-16") << QByteArray("UTF-16") << QByteArray("\xff\xfeH\0i\0", 6) << QStringLiteral("Hi");
}

void tst_LyCatalog::charsets()
{
    QFETCH(QByteArray, charset);
    // May hold zero bytes: the UTF-16 row is six bytes, FF FE followed by H, 0, i, 0.
    // writeMoCatalog() records the size of the array, so they reach the file whole.
    QFETCH(QByteArray, translation);
    QFETCH(QString, expected);

    // Static, to go on counting from row to row: each row gets a fresh domain and file, and no
    // answer can come from an earlier row's catalog.
    static int count = 0;
    const QByteArray name = "lycharset" + QByteArray::number(++count);
    QVERIFY(LyTest::writeFile(m_fixtures.path() + QLatin1String("/de/LC_MESSAGES/") + QString::fromLatin1(name) + QLatin1String(".mo"),
                              LyTest::writeMoCatalog({{"", header(charset)}, {"word", translation}})));
    LyCatalog::addDomainLocaleDir(name, m_fixtures.path());
    const LyCatalog catalog(name, QStringLiteral("de"));
    const QString result = catalog.translate("word");
    QCOMPARE(result, expected);
    QCOMPARE(result.isNull(), expected.isNull());
}

void tst_LyCatalog::systemDependentStrings()
{
    // msgfmt writes C format strings with <inttypes.h> macros as system-dependent
    // strings; they are spelt for this platform when the file is read.
    const QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          "#, c-format\nmsgid \"%<PRIu64> files\"\nmsgstr \"%<PRIu64> Dateien\"\n\n"
                          "#, c-format\nmsgid \"%Id apples\"\nmsgstr \"%Id Äpfel\"\n\n"
                          "msgid \"plain\"\nmsgstr \"schlicht\"\n";
    QVERIFY(compile(m_fixtures.path(), QStringLiteral("de"), "lysysdep", po));
    LyCatalog::addDomainLocaleDir("lysysdep", m_fixtures.path());
    const LyCatalog catalog("lysysdep", QStringLiteral("de"));
    // The macro is spelt by the platform. Where it is "lu", the key is "%lu files" and the answer
    // "%lu Dateien": both sides of the entry have to be expanded alike.
    QCOMPARE(catalog.translate(QByteArray("%") + PRIu64 + " files"), QStringLiteral("%") + QLatin1String(PRIu64) + QStringLiteral(" Dateien"));
    QCOMPARE(catalog.translate("%Id apples"), QStringLiteral("%Id Äpfel"));
    QCOMPARE(catalog.translate("plain"), QStringLiteral("schlicht"));
    // The spelling used in the .po file is not a key of the catalog.
    QVERIFY(catalog.translate("%<PRIu64> files").isNull());
}

void tst_LyCatalog::pluralFormMissing()
{
    // A rule that picks a form the entry does not have gets the first form, as the
    // runtime gives it.
    QVERIFY(LyTest::writeFile(m_fixtures.path() + QLatin1String("/de/LC_MESSAGES/lyforms.mo"),
                              LyTest::writeMoCatalog({{"", header("UTF-8", "nplurals=3; plural=n > 5 ? 2 : n != 1;")},
                                                      {QByteArray("%1 file\0%1 files", 16), QByteArray("%1 Datei\0%1 Dateien", 19)},
                                                      {QByteArray("c\x04%1 file\0%1 files", 18), QByteArray("%1 D\0%1 Ds", 10)}})));
    // The strings above are given with their lengths because zero bytes separate the forms: "%1
    // file", a zero and "%1 files" are 7 + 1 + 8 = 16 bytes. The byte 4 after "c" separates
    // context and msgid.
    LyCatalog::addDomainLocaleDir("lyforms", m_fixtures.path());
    const LyCatalog catalog("lyforms", QStringLiteral("de"));
    // The rule gives form 0 for 1 and form 1 for 3. For 9, which is above 5, it gives form 2, but
    // the entry has only forms 0 and 1, so form 0 is the answer.
    QCOMPARE(catalog.translate("%1 file", "%1 files", 1), QStringLiteral("%1 Datei"));
    QCOMPARE(catalog.translate("%1 file", "%1 files", 3), QStringLiteral("%1 Dateien"));
    QCOMPARE(catalog.translate("%1 file", "%1 files", 9), QStringLiteral("%1 Datei"));
    QCOMPARE(catalog.translate("c", "%1 file", "%1 files", 3), QStringLiteral("%1 Ds"));
    QCOMPARE(catalog.translate("c", "%1 file", "%1 files", 9), QStringLiteral("%1 D"));
}

void tst_LyCatalog::environmentUntouched()
{
    // Lookups never write LANGUAGE, whatever it holds, and make no files: the
    // temporary directory of this test (TMPDIR) stays empty to the end.
    const LyCatalog de(domain, QStringLiteral("de"));
    // Both catalogs are made before LANGUAGE is set, and each must go on answering in its own
    // language afterwards.
    const LyCatalog fr(domain, QStringLiteral("fr"));
    QCOMPARE(de.translate("Hello"), QStringLiteral("Hallo"));
    QVERIFY(!qEnvironmentVariableIsSet("LANGUAGE"));
    // A value that names no language and is easy to recognise: a lookup that overwrote, shortened
    // or removed it would show in the comparison below.
    qputenv("LANGUAGE", QByteArray(80, 'x'));
    QCOMPARE(fr.translate("Hello"), QStringLiteral("Bonjour"));
    QCOMPARE(de.translate("menu", "File"), QStringLiteral("Datei"));
    QCOMPARE(qgetenv("LANGUAGE"), QByteArray(80, 'x'));
    // Leaves the variable unset again for the tests that follow.
    qunsetenv("LANGUAGE");
}

void tst_LyCatalog::concurrentLookups()
{
    // Threads alternating between two languages of one domain: every answer stays the
    // one of its own catalog.
    const LyCatalog de(domain, QStringLiteral("de"));
    const LyCatalog fr(domain, QStringLiteral("fr"));
    // The threads count wrong answers instead of using QCOMPARE, which on failure would only
    // return from the lambda. The one check is made after all of them have ended.
    QAtomicInt wrong;
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop variable is gone by the time the threads run. The
        // references to de, fr and wrong stay valid because this function waits for the threads
        // before it returns.
        threads.append(QThread::create([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // Each thread changes language at every step, and at the same step threads with
                // neighbouring numbers ask for different ones.
                const bool german = (i + t) % 2 == 0;
                const QString hello = (german ? de : fr).translate("Hello");
                const QString files = (german ? de : fr).translate("%1 file", "%1 files", qulonglong(i % 200));
                // The rules differ at 0: German takes the plural there and French the singular. As
                // 200 is even, a thread with an even t asks German only for even numbers and
                // French only for odd ones; the threads with an odd t cover the rest.
                const bool plural = german ? i % 200 != 1 : i % 200 > 1;
                const QString expectedFiles = german
                    ? (plural ? QStringLiteral("%1 Dateien") : QStringLiteral("%1 Datei"))
                    : (plural ? QStringLiteral("%1 fichiers") : QStringLiteral("%1 fichier"));
                if (hello != (german ? QStringLiteral("Hallo") : QStringLiteral("Bonjour")) || files != expectedFiles)
                    wrong.ref();
            }
        }));
    }
    // Started only once all are created, so that their lookups overlap as much as possible.
    for (QThread *thread : std::as_const(threads))
        thread->start();
    // Every thread must have ended before qDeleteAll(), since destroying a running QThread aborts
    // the program.
    for (QThread *thread : std::as_const(threads))
        thread->wait();
    qDeleteAll(threads);
    QCOMPARE(wrong.loadRelaxed(), 0);
}

void tst_LyCatalog::cleanupTestCase()
{
    const QDir temporary(QDir::tempPath());
    // Checked first, because an empty listing proves something only for the directory set aside
    // for this test.
    QVERIFY2(temporary.absolutePath() == QDir(QStringLiteral(EMPTY_TMPDIR)).absolutePath(), "TMPDIR not set");
    // Hidden entries are listed too, so a leftover dot file also fails the test.
    QCOMPARE(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The variant of the test main that creates no application object, as this test requires.
QTEST_APPLESS_MAIN(tst_LyCatalog)
#include "tst_lycatalog.moc"
