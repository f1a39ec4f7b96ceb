/*
 * Checks that damaged catalogs are refused with the right message and that sound ones still work,
 * at three levels: the validator on bytes in memory, lookups through the library in this process,
 * and lookups by a command line tool in a process of its own. One table of catalogs and expected
 * faults feeds the first two levels, so a new row is tested in both. The rows come from helpers
 * that copy a compiled catalog and change words at offsets read from its own header. Their
 * hard-coded string and slot numbers rest on the layout that initTestCase() confirms first.
 */
#include "lycatalog.h"
#include "lylocalizedstring.h"
#include "lymovalidator_p.h"

#include "lytestutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Damaged catalogs are made here from sound ones that msgfmt compiled: base.po (four
// strings, a five-slot hash table with one free slot) and sysdep.po (revision 1, two
// system-dependent strings). Each row is checked by the validator alone and then, as a
// file registered with addDomainLocaleDir, through the real gettext runtime.

namespace
{
const QString validatorDir = QStringLiteral(VALIDATOR_CATALOGS);

QByteArray catalog(const char *name)
{
    return LyTest::readFile(validatorDir + QLatin1Char('/') + QLatin1String(name)
                            + QStringLiteral("/LC_MESSAGES/lymo.mo"));
}

// msgfmt writes the byte order of the machine it runs on; the tests build the catalogs
// where they run.
quint32 word(const QByteArray &bytes, quint32 offset)
{
    // There is no range check, so offset + 4 must lie within the bytes. The unaligned read is
    // needed because an offset taken from a catalog need not be a multiple of four.
    return qFromUnaligned<quint32>(bytes.constData() + offset);
}

QByteArray withWord(QByteArray bytes, quint32 offset, quint32 value)
{
    qToUnaligned(value, bytes.data() + offset);
    return bytes;
}

// The header entry replaced by a new one appended to the file.
QByteArray withHeader(QByteArray bytes, const QByteArray &header)
{
    // Word 16 holds the offset of the translation table, whose entry 0 belongs to the empty msgid,
    // the header. An entry is a length without the final zero and an offset. For a file of 500
    // bytes and a header of 60, entry 0 becomes 60 and 500, and the file grows to 561 bytes; the
    // old header text stays behind, unreferenced.
    const quint32 translations = word(bytes, 16);
    const quint32 offset = quint32(bytes.size());
    bytes.append(header).append('\0');
    bytes = withWord(bytes, translations, quint32(header.size()));
    return withWord(bytes, translations + 4, offset);
}

QByteArray withPluralForms(const QByteArray &bytes, const QByteArray &pluralForms)
{
    return withHeader(bytes, "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + pluralForms + "\n");
}

// Every word of a revision 0 catalog swapped: the same catalog written on a machine of
// the other byte order.
QByteArray byteSwapped(QByteArray bytes)
{
    // All fields are read before the first swap, because word() would read them wrongly
    // afterwards. For base that makes 7 header words, 16 table words and 5 hash slots to swap; the
    // text itself has no byte order.
    const quint32 count = word(bytes, 8), originals = word(bytes, 12), translations = word(bytes, 16);
    const quint32 hashSize = word(bytes, 20), hashOffset = word(bytes, 24);
    const auto swap = [&](quint32 offset) { bytes = withWord(bytes, offset, qbswap(word(bytes, offset))); };
    for (quint32 i = 0; i < 7; ++i)
        swap(4 * i);
    for (quint32 i = 0; i < 2 * count; ++i) {
        swap(originals + 4 * i);
        swap(translations + 4 * i);
    }
    for (quint32 i = 0; i < hashSize; ++i)
        swap(hashOffset + 4 * i);
    return bytes;
}

// The hash table words of a catalog.
QByteArray withHashEntries(QByteArray bytes, const QList<quint32> &entries)
{
    // A slot holds 0 when free, otherwise a string number plus one. The new entries overwrite the
    // old table in place, so there must be no more of them than it had slots.
    bytes = withWord(bytes, 20, quint32(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        bytes = withWord(bytes, word(bytes, 24) + 4 * quint32(i), entries[i]);
    return bytes;
}

// Offset of the description of the first original system-dependent string.
quint32 firstSysdepDescription(const QByteArray &bytes)
{
    // Two steps: word 40 is the offset of a table, and its first entry is the offset of the
    // description. The description starts with the offset of the static text, followed by pairs of
    // a segment length and a segment reference.
    return word(bytes, word(bytes, 40));
}

QString damagedWarning(const QString &path, const QString &fault)
{
    // Must match the library's message word for word. Both values go into one arg() call, so that
    // a %2 in the path is not taken for a place marker.
    return QStringLiteral("The catalog \"%1\" is damaged and is not used: %2").arg(path, fault);
}
}

class tst_LyMoValidator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void validate_data();
    void validate();
    void lookups_data();
    void lookups();
    void systemCatalogsAccepted();
    void freshProcess_data();
    void freshProcess();

private:
    QTemporaryDir m_dir;
    // A member, because QtTest calls lookups() once per row and the number must go on rising.
    int m_row = 0;
};

void tst_LyMoValidator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray base = catalog("base");
    QVERIFY(!base.isEmpty());
    // Rows below name string 2, translation string 3 or the slot at hash + 16 outright, which
    // depends on these counts. If a fixture no longer has them, this function fails and QtTest
    // runs none of the tests.
    QCOMPARE(word(base, 0), 0x950412deU);
    QCOMPARE(word(base, 8), 4U);
    QCOMPARE(word(base, 20), 5U);
    const QByteArray sysdep = catalog("sysdep");
    QCOMPARE(word(sysdep, 4), 1U);
    QCOMPARE(word(sysdep, 36), 2U);
}

void tst_LyMoValidator::validate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");

    const QByteArray base = catalog("base");
    const QByteArray sysdep = catalog("sysdep");
    const quint32 size = quint32(base.size());
    const quint32 originals = word(base, 12), translations = word(base, 16), hash = word(base, 24);
    const QString sound;
#define ROW(tag, bytes, fault) QTest::newRow(tag) << QByteArray(bytes) << QString(fault)

    // sound
    ROW("msgfmt output", base, sound);
    ROW("other byte order", byteSwapped(base), sound);
    ROW("no hash table: binary search", withWord(base, 20, 0), sound);
    // The runtime probes with a step of 1 + hash % (size - 2), so with 4 slots a step of 2 visits
    // slots 0 and 2, or 1 and 3. Here slots 1 and 2 are free, one on each of these cycles.
    ROW("composite hash size, a free slot on every probe cycle", withHashEntries(base, {1, 0, 0, 3}), sound);
    ROW("revision 1 with system-dependent strings", sysdep, sound);
    ROW("six plural forms",
        withPluralForms(base, "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
                              "n%100>=11 ? 4 : 5;"),
        sound);
    ROW("misspelt nplurals, ignored by the runtime", withPluralForms(base, "nplural=1; plural=0;"), sound);
    ROW("expression ends at the line break", withPluralForms(base, "nplurals=2; plural=(n > 1)"), sound);
    ROW("fields in the other order", withPluralForms(base, "plural=n != 1; nplurals=2;"), sound);
    // Together with the rows of 120 further down this fixes that 32 levels pass and 120 do not;
    // the exact limit is left open.
    ROW("32 nested parentheses",
        withPluralForms(base, "nplurals=2; plural=" + QByteArray(32, '(') + "n != 1" + QByteArray(32, ')') + ";"), sound);
    ROW("a constant beyond 32 bits", withPluralForms(base, "nplurals=2; plural=n != 10000000000;"), sound);
    // The library evaluates the rule itself and never traps: a division by zero picks
    // the first form, so it is no reason to refuse the file.
    ROW("division by zero", withPluralForms(base, "nplurals=2; plural=n / 0;"), sound);
    ROW("modulo by a value of n", withPluralForms(base, "nplurals=2; plural=n % (n - 1);"), sound);

    // truncated header
    const char *const fields[] = {"magic number", "revision", "string count", "original string table offset",
                                  "translation string table offset", "hash table size", "hash table offset"};
    ROW("empty file", QByteArray(), QStringLiteral("empty file"));
    ROW("two bytes", base.left(2), QStringLiteral("header ends before the magic number"));
    // Cutting at 4 * i leaves i whole fields: 12 bytes hold the first three, and the fourth is
    // named as missing. Counting starts at 1, as cutting at 0 gives the empty file, which has a
    // message of its own.
    for (int i = 1; i < 7; ++i) {
        QTest::addRow("truncated before the %s", fields[i])
            << base.left(4 * i) << QStringLiteral("header ends before the %1").arg(QLatin1String(fields[i]));
    }
    // 28 bytes are a whole revision 0 header, but revision 1 has five more words and ends at 48.
    ROW("revision 1 truncated before its segment count", sysdep.left(28),
        QStringLiteral("header ends before the system-dependent segment count"));
    ROW("revision 1 truncated before its last field", sysdep.left(44),
        QStringLiteral("header ends before the translation system-dependent string table offset"));
    ROW("truncated in the string table", base.left(40), QStringLiteral("original string table out of range"));
    ROW("last zero cut off", base.chopped(1), QStringLiteral("translation string 3 out of range"));

    // header fields out of range
    ROW("bad magic", withWord(base, 0, 0x12345678), QStringLiteral("not a catalog (unknown magic number)"));
    // The upper 16 bits are the major revision and the lower 16 the minor one, so 0x20000 is 2.0
    // and the 2 of the next row is 0.2.
    ROW("major revision 2", withWord(base, 4, 0x20000), QStringLiteral("unknown major revision 2"));
    ROW("minor revision 2", withWord(base, 4, 2), QStringLiteral("unknown minor revision 2"));
    ROW("absurd string count", withWord(base, 8, 0x7fffffff),
        QStringLiteral("string count 2147483647 too large for the file size"));
    ROW("original table past the end", withWord(base, 12, size),
        QStringLiteral("original string table out of range"));
    // Four entries take 32 bytes, and 0xfffffff8 + 32 is 24 in 32 bits, which would pass for an
    // offset inside the file. The row holds the validator to arithmetic that does not wrap.
    ROW("original table offset wrapping around", withWord(base, 12, 0xfffffff8),
        QStringLiteral("original string table out of range"));
    ROW("translation table past the end", withWord(base, 16, size - 4),
        QStringLiteral("translation string table out of range"));
    // 0x40000000 slots of 4 bytes come to 2^32, which is 0 in 32 bits.
    ROW("absurd hash table size", withWord(base, 20, 0x40000000), QStringLiteral("hash table out of range"));
    ROW("hash table offset wrapping around", withWord(base, 24, 0xfffffffc), QStringLiteral("hash table out of range"));

    // strings
    ROW("original length past the end", withWord(base, originals + 16, 0xffffffff),
        QStringLiteral("original string 2 out of range"));
    ROW("original offset past the end", withWord(base, originals + 20, size),
        QStringLiteral("original string 2 out of range"));
    // With the length one short, the byte expected to be the final zero is the last letter of the
    // string.
    ROW("original not terminated", withWord(base, originals + 16, word(base, originals + 16) - 1),
        QStringLiteral("original string 2 not terminated"));
    ROW("header entry not terminated", withWord(base, translations, word(base, translations) - 1),
        QStringLiteral("translation string 0 not terminated"));
    ROW("plural translation not terminated", withWord(base, translations + 8, word(base, translations + 8) - 1),
        QStringLiteral("translation string 1 not terminated"));

    // hash table
    ROW("hash entry past the string count", withWord(base, hash, 5), QStringLiteral("hash table entry 0 out of range"));
    // hash + 16 is slot 4, the free one of the five. Looking up a missing string ends at a free
    // slot, so with none left it would go round for ever. With a prime size any step reaches every
    // slot, so one free slot is enough there.
    ROW("hash table without a free slot: endless lookups", withWord(base, hash + 16, 1),
        QStringLiteral("hash table too full for lookups to end"));
    // Slot 1 is free, but a step of 2 from slot 0 sees just slots 0 and 2, which are both taken.
    // Counting free slots is therefore not enough.
    ROW("composite hash size, a probe cycle without a free slot", withHashEntries(base, {1, 0, 2, 3}),
        QStringLiteral("hash table too full for lookups to end"));

    // system-dependent strings
    const quint32 description = firstSysdepDescription(sysdep);
    ROW("too many system-dependent segments", withWord(sysdep, 28, 100000),
        QStringLiteral("too many system-dependent segments (100000)"));
    ROW("segment table past the end", withWord(sysdep, 32, quint32(sysdep.size())),
        QStringLiteral("system-dependent segment table out of range"));
    ROW("segment name not terminated", withWord(sysdep, word(sysdep, 32), word(sysdep, word(sysdep, 32)) - 1),
        QStringLiteral("system-dependent segment 0 not terminated"));
    ROW("absurd system-dependent string count", withWord(sysdep, 36, 0x40000000),
        QStringLiteral("system-dependent string count 1073741824 too large for the file size"));
    ROW("reference to an unknown segment", withWord(sysdep, description + 8, 7),
        QStringLiteral("original system-dependent string 0 refers to an unknown segment"));
    ROW("static segments past the end", withWord(sysdep, description, quint32(sysdep.size())),
        QStringLiteral("original system-dependent string 0 out of range"));
    ROW("static segments not terminated", withWord(sysdep, description + 12, word(sysdep, description + 12) - 1),
        QStringLiteral("original system-dependent string 0 not terminated"));
    // The runtime adds the two system-dependent strings to the hash table as it loads the file. A
    // free slot has to be left after that, so taking slot 1 beforehand is already too much.
    ROW("no free slot left after the system-dependent strings", withWord(sysdep, word(sysdep, 24) + 4, 1),
        QStringLiteral("hash table too full for lookups to end"));
    // Strings added at load time can be found through the hash table alone, not by binary search
    // in the sorted tables.
    ROW("revision 1 without a hash table", withWord(sysdep, 20, 0),
        QStringLiteral("revision 1 catalog without a hash table"));

    // header entry
    ROW("charset name too long for the stack",
        withHeader(base, "Content-Type: text/plain; charset=" + QByteArray(300, 'x') + "\n"),
        QStringLiteral("charset in the header entry too long"));

    // Plural-Forms
    const QString notPositive = QStringLiteral("nplurals in Plural-Forms is not a positive number");
    const QString malformed = QStringLiteral("malformed plural expression in Plural-Forms");
    const QString tooDeep = QStringLiteral("plural expression in Plural-Forms nested too deeply");
    ROW("nplurals=0", withPluralForms(base, "nplurals=0; plural=0;"), notPositive);
    ROW("nplurals not a number", withPluralForms(base, "nplurals=two; plural=n != 1;"), notPositive);
    ROW("operand missing", withPluralForms(base, "nplurals=2; plural=n != ;"), malformed);
    ROW("unclosed parenthesis", withPluralForms(base, "nplurals=2; plural=(n != 1;"), malformed);
    ROW("single =", withPluralForms(base, "nplurals=2; plural=n = 1;"), malformed);
    ROW("single &", withPluralForms(base, "nplurals=2; plural=n & 1;"), malformed);
    ROW("? without :", withPluralForms(base, "nplurals=2; plural=n ? 1;"), malformed);
    ROW("trailing word", withPluralForms(base, "nplurals=2; plural=n != 1 x;"), malformed);
    ROW("parentheses nested too deeply",
        withPluralForms(base, "nplurals=2; plural=" + QByteArray(120, '(') + "n" + QByteArray(120, ')') + ";"), tooDeep);
    ROW("negations nested too deeply", withPluralForms(base, "nplurals=2; plural=" + QByteArray(120, '!') + "n;"),
        tooDeep);
    // There are no parentheses, but additions group to the left, so 150 of them make a tree 150
    // levels deep that evaluation has to descend.
    ROW("a chain too deep to evaluate",
        withPluralForms(base, "nplurals=2; plural=n" + QByteArray("+n").repeated(150) + ";"), tooDeep);
#undef ROW
}

void tst_LyMoValidator::validate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    const QString verdict = lyValidateMoCatalog(bytes);
    QCOMPARE(verdict, fault);
    // QCOMPARE takes a null and an empty string as equal, yet null is what marks a catalog as
    // accepted.
    QCOMPARE(verdict.isNull(), fault.isNull());
}

void tst_LyMoValidator::lookups_data()
{
    validate_data();
}

void tst_LyMoValidator::lookups()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);

    // A domain of its own per row: the translation state keeps its catalogs.
    const QByteArray domain = "lymo" + QByteArray::number(++m_row);
    const QString dir = m_dir.path() + QLatin1Char('/') + QString::fromLatin1(domain);
    const QString damaged = dir + QStringLiteral("/xx/LC_MESSAGES/") + QString::fromLatin1(domain) + QStringLiteral(".mo");
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/xx/LC_MESSAGES")));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/de/LC_MESSAGES")));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // The sound German catalog is renamed to the row's domain, since a catalog is looked up under
    // the file name of its domain.
    QVERIFY(QFile::copy(validatorDir + QStringLiteral("/de/LC_MESSAGES/lymo.mo"),
                        dir + QStringLiteral("/de/LC_MESSAGES/") + QString::fromLatin1(domain) + QStringLiteral(".mo")));
    LyLocalizedString::addDomainLocaleDir(domain, dir);

    LogCapture log;
    const QStringList withFallback{QStringLiteral("xx"), QStringLiteral("de")};
    const QStringList alone{QStringLiteral("xx")};
    const LyLocalizedString hello = lyi18nd(domain.constData(), "Hello");
    const LyLocalizedString files = lyi18ndp(domain.constData(), "%1 file", "%1 files").subs(3);
    const LyLocalizedString missing = lyi18nd(domain.constData(), "Missing");
    if (fault.isNull()) {
        // xx answers "Servus" and de "Hallo", so the word tells which file was used.
        QCOMPARE(hello.withLanguages(withFallback).toString(), QStringLiteral("Servus"));
        QCOMPARE(missing.withLanguages(alone).toString(), QStringLiteral("Missing"));
        QCOMPARE(log.texts(LyTest::coreCategory), QStringList());
        return;
    }
    QCOMPARE(hello.withLanguages(withFallback).toString(), QStringLiteral("Hallo"));
    QCOMPARE(files.withLanguages(withFallback).toString(), QStringLiteral("3 Dateien"));
    QCOMPARE(hello.withLanguages(alone).toString(), QStringLiteral("Hello"));
    QCOMPARE(missing.withLanguages(alone).toString(), QStringLiteral("Missing"));
    // Once per file: another catalog of the same file says nothing more.
    const LyCatalog again(domain, QStringLiteral("xx"));
    QVERIFY(again.translate("Hello").isNull());
    QVERIFY(again.translate("Missing").isNull());
    QCOMPARE(log.texts(LyTest::coreCategory), QStringList{damagedWarning(damaged, fault)});
}

void tst_LyMoValidator::systemCatalogsAccepted()
{
    QStringList rejected;
    int count = 0;
    QDirIterator it(QStringLiteral("/usr/share/locale"), {QStringLiteral("*.mo")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++count;
        const QString fault = lyValidateMoCatalogFile(path);
        if (!fault.isNull())
            rejected.append(path + QStringLiteral(": ") + fault);
    }
    if (count == 0)
        QSKIP("no catalogs installed in /usr/share/locale");
    qInfo("%d catalogs checked", count);
    QCOMPARE(rejected, QStringList());
}

void tst_LyMoValidator::freshProcess_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("files");
    // An empty value means that the tool must print nothing to standard error.
    QTest::addColumn<QString>("warned");

    // The damaged files have a hash table without a free slot: the runtime never returns
    // from a lookup of a message they lack. Bound to a base directory with
    // LANGUAGE=de_DE, the runtime also tries de/ for a message that de_DE/ lacks.
    QTest::newRow("damaged catalog of the language")
        << QStringLiteral("xx") << QStringList{QStringLiteral("xx")} << QStringLiteral("xx");
    QTest::newRow("damaged catalog of a shorter spelling beside a sound one")
        << QStringLiteral("de_DE") << QStringList{QStringLiteral("de"), QStringLiteral("de_DE")} << QString();
}

void tst_LyMoValidator::freshProcess()
{
    QFETCH(QString, requested);
    QFETCH(QStringList, files);
    QFETCH(QString, warned);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray base = catalog("base");
    const QByteArray endless = withWord(base, word(base, 24) + 16, 1);
    for (const QString &language : std::as_const(files)) {
        const QString path = dir.path() + QLatin1Char('/') + language + QStringLiteral("/LC_MESSAGES/lymo.mo");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // de and xx get the endless table, de_DE the sound catalog. Both lack "Missing", so a
        // lookup has to search until it meets a free slot.
        const QByteArray bytes = language == QLatin1String("de") || language == QLatin1String("xx") ? endless : base;
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A lookup that does not end cannot be broken off inside the test, but a child process can be
    // killed. It also starts without any catalog loaded by the rows above.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QString());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(LYTEST_TOOL), {QStringLiteral("translate"), QStringLiteral("-d"), QStringLiteral("lymo"),
                                            QStringLiteral("--locale-dir"), dir.path(), QStringLiteral("-l"),
                                            requested, QStringLiteral("Missing")});
    QVERIFY(tool.waitForStarted());
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        // Waits for the killed process to be gone before QFAIL returns and tool is destroyed.
        tool.waitForFinished();
        QFAIL("the lookup did not end");
    }
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(tool.readAllStandardOutput(), QByteArray("Missing\n"));
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    if (warned.isEmpty()) {
        QCOMPARE(errors, QString());
    } else {
        const QString path = dir.path() + QLatin1Char('/') + warned + QStringLiteral("/LC_MESSAGES/lymo.mo");
        // contains() leaves room for what the logging puts around the message.
        QVERIFY2(errors.contains(damagedWarning(path, QStringLiteral("hash table too full for lookups to end"))),
                 qPrintable(errors));
    }
}

QTEST_GUILESS_MAIN(tst_LyMoValidator)
#include "tst_lymovalidator.moc"
