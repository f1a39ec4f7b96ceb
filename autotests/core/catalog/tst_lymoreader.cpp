// The catalog reader against the gettext runtime: every entry of every catalog file of
// this machine and of the project's fixtures, looked up through LyCatalog and through
// the runtime bound to that one file, must give the same answer.

#include "lycatalog.h"
#include "lymoreader_p.h"
#include "lymovalidator_p.h"
#include "lymowriter.h"
#include "lytestutil.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <libintl.h>

using LyI18nPrivate::MoReader;
using LyI18nPrivate::PluralForms;

// The single test slot takes its share of the list from catalogFiles() and stops at the first
// answer that differs. initTestCase() has to set the locale and LANGUAGE first, since the runtime
// picks its catalog by them.
class tst_LyMoReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void agreesWithRuntime();

private:
    QStringList catalogFiles();
    // Holds the made variants and one link tree per compared file, and is removed with the test
    // object. The name must keep its lymoreader- prefix, by which catalogFiles() leaves out the
    // directories of shards running at the same time.
    QTemporaryDir m_links{QStringLiteral(FIXTURE_ROOT "/lymoreader-XXXXXX")};
};

namespace
{
// The numbers beyond msgfmt's own range of 0 to 1000 that every plural entry is asked for.
const quint64 largeNumbers[] = {1001, 65535, 2147483647ull, 4294967295ull, 4294967296ull, 4294967297ull,
                                1ull << 63, ~quint64(0)};

// The runtime's answer as LyCatalog reports it: a null string where the runtime hands
// back the caller's own text.
QString runtimePlain(const char *domain, const QByteArray &msgid)
{
    // On a miss dgettext returns the very pointer it was given, so the addresses are compared and
    // not the texts. A translation that reads the same as its msgid still counts as a translation.
    const char *answer = dgettext(domain, msgid.constData());
    return answer == msgid.constData() ? QString() : QString::fromUtf8(answer);
}

QString runtimeContext(const char *domain, const QByteArray &context, const QByteArray &msgid)
{
    // The key needs a name of its own: the pointer that comes back on a miss is compared with it,
    // so it must outlive the call. Context "menu" and msgid "Open" give "menu\x04Open", the form
    // in which msgfmt stores them.
    const QByteArray key = context + '\x04' + msgid;
    const char *answer = dgettext(domain, key.constData());
    return answer == key.constData() || answer == msgid.constData() ? QString() : QString::fromUtf8(answer);
}

QString runtimePlural(const char *domain, const QByteArray &msgid, const QByteArray &plural, quint64 n)
{
    // Without a translation dngettext returns msgid for n = 1 and the plural text for any other n,
    // so the comparison has to pick the same one.
    const char *answer = dngettext(domain, msgid.constData(), plural.constData(), static_cast<unsigned long>(n));
    return answer == (n == 1 ? msgid.constData() : plural.constData()) ? QString() : QString::fromUtf8(answer);
}

QString runtimeContextPlural(const char *domain, const QByteArray &context, const QByteArray &msgid,
                             const QByteArray &plural, quint64 n)
{
    const QByteArray key = context + '\x04' + msgid;
    const char *answer = dngettext(domain, key.constData(), plural.constData(), static_cast<unsigned long>(n));
    // A miss for n = 1 returns the joined key, not msgid. It is replaced by msgid here, so that
    // the comparison below turns it into a null string as in runtimePlural().
    if (answer == key.constData() || answer == plural.constData())
        answer = n == 1 ? msgid.constData() : plural.constData();
    return answer == (n == 1 ? msgid.constData() : plural.constData()) ? QString() : QString::fromUtf8(answer);
}

struct Counts {
    int files = 0;
    int refused = 0;
    qint64 entries = 0;
    qint64 lookups = 0;
};

bool compile(const QString &po, const QString &mo, const QStringList &options)
{
    QDir().mkpath(QFileInfo(mo).path());
    QProcess msgfmt;
    msgfmt.start(QStringLiteral(LYTEST_MSGFMT), QStringList(options) << QStringLiteral("-o") << mo << po);
    return msgfmt.waitForFinished() && msgfmt.exitCode() == 0;
}
}

void tst_LyMoReader::initTestCase()
{
    QVERIFY(m_links.isValid());
    // The runtime ignores LANGUAGE under the "C" locale; the reader never looks at either.
    QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
    qputenv("LANGUAGE", "xx");
}

// Every catalog of the system and the fixtures, and variants the fixtures do not have:
// both byte orders, no hash table, system-dependent strings, other charsets.
QStringList tst_LyMoReader::catalogFiles()
{
    QStringList files;
    // Under emulation (the arm64 stage) every stride-th system catalog is enough to show
    // the reader works there as here; the host stage compares all of them.
    const int stride = qMax(1, qEnvironmentVariableIntValue("LYTEST_SYSTEM_CATALOG_STRIDE"));
    for (const QString &root : {QStringLiteral("/usr/share/locale"), QStringLiteral(FIXTURES_DIR)}) {
        QStringList found;
        QDirIterator it(root, {QStringLiteral("*.mo")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Not the files other tests make while they run (this one's shards among them).
            if (!file.contains(QLatin1String("/lymoreader-")) && !file.contains(QLatin1String("/lycatalog-")))
                found.append(file);
        }
        // QDirIterator promises no order. Sorting first makes the stride pick the same files in
        // each shard, which builds this list for itself.
        found.sort();
        // Only the system catalogs are thinned out: with a stride of 3, seven of them leave
        // indexes 0, 3 and 6. Unset, the variable reads as 0 and qMax makes that 1, which keeps
        // every file.
        for (qsizetype i = 0; i < found.size(); ++i) {
            if (root != QLatin1String("/usr/share/locale") || i % stride == 0)
                files.append(found.at(i));
        }
    }
    const QString variants = m_links.filePath(QStringLiteral("variants"));
    int made = 0;
    QDirIterator po(QStringLiteral(SOURCE_FIXTURES_DIR), {QStringLiteral("*.po")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (po.hasNext()) {
        const QString source = po.next();
        for (const QStringList &options : {QStringList{QStringLiteral("--endianness=big")},
                                           QStringList{QStringLiteral("--no-hash")},
                                           QStringList{QStringLiteral("--no-hash"), QStringLiteral("--endianness=big")}}) {
            const QString mo = variants + QStringLiteral("/v%1.mo").arg(++made);
            if (compile(source, mo, options))
                files.append(mo);
        }
    }
    const QByteArray sysdep = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                              "\"Plural-Forms: nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\\n\"\n\n"
                              "#, c-format\nmsgid \"%<PRIu64> of %<PRId32>\"\nmsgstr \"%<PRIu64> von %<PRId32>\"\n\n"
                              "#, c-format\nmsgid \"%<PRIu64> file\"\nmsgid_plural \"%<PRIu64> files\"\n"
                              "msgstr[0] \"%<PRIu64> plik\"\nmsgstr[1] \"%<PRIu64> pliki\"\nmsgstr[2] \"%<PRIu64> plików\"\n\n"
                              "#, c-format\nmsgctxt \"c\"\nmsgid \"%Id x\"\nmsgstr \"%Id y\"\n\n"
                              "msgid \"plain\"\nmsgstr \"zwykły\"\n";
    const QString sysdepPo = variants + QStringLiteral("/sysdep.po");
    LyTest::writeFile(sysdepPo, sysdep);
    for (const QStringList &options : {QStringList(), QStringList{QStringLiteral("--endianness=big")}}) {
        const QString mo = variants + QStringLiteral("/v%1.mo").arg(++made);
        if (compile(sysdepPo, mo, options))
            files.append(mo);
    }
    // Charsets as found in real catalogs, in files msgfmt would convert to UTF-8.
    const QList<std::pair<QByteArray, QByteArray>> charsets{
        {"ISO-8859-1", "caf\xe9 na\xefve"}, {"ISO-8859-15", "\xa4 \xbd"}, {"ISO-8859-2", "\xb1\xe6\xea"},
        {"ISO-8859-7", "\xe1\xe2\xe3 \xae"}, {"ISO-8859-8", "\xe0\xe1"}, {"EUC-JP", "\xc6\xfc\xcb\xdc \xc6"},
        {"EUC-KR", "\xc7\xd1\xb1\xb9"}, {"US-ASCII", "plain \xe9"}, {"CHARSET", "anything"}, {"utf-8", "a\xff\xc3"}};
    // Some texts are not valid in the charset they claim, such as the lone \xc6 at the end of the
    // EUC-JP one or \xe9 under US-ASCII. The two sides must agree on those as well.
    for (const auto &[charset, text] : charsets) {
        const QString mo = variants + QStringLiteral("/v%1.mo").arg(++made);
        // Lengths are passed because a literal would otherwise end at its first zero: "one", the
        // zero and "many" make 8 bytes. With no Plural-Forms in the header the runtime applies its
        // default rule, form 0 for n = 1 and form 1 for the rest.
        LyTest::writeFile(mo, LyTest::writeMoCatalog({{"", "Content-Type: text/plain; charset=" + charset + "\n"},
                                                      {"word", text},
                                                      {"ascii", "plain"},
                                                      {QByteArray("one\0many", 8), QByteArray("\xe9\0\xe8", 3)}}));
        files.append(mo);
    }
    // Shards pick files by index, so the list must not be left in the order of the searches above.
    files.sort();
    return files;
}

void tst_LyMoReader::agreesWithRuntime()
{
    // The files are shared out among the shards the suite runs side by side.
    int shard = 0, shards = 1;
    // The form is index/count: "1/4" takes files 1, 5, 9 and so on, and no setting takes them all.
    // The count is the step of the loop below, so it must be at least 1.
    const QByteArray shardSetting = qgetenv("LYTEST_SHARD");
    if (!shardSetting.isEmpty()) {
        const QList<QByteArray> parts = shardSetting.split('/');
        QCOMPARE(parts.size(), 2);
        shard = parts[0].toInt();
        shards = parts[1].toInt();
    }
    const QStringList files = catalogFiles();
    QVERIFY(files.size() > 100);

    Counts counts;
    for (qsizetype index = shard; index < files.size(); index += shards) {
        const QString &path = files.at(index);
        // This has to come before the runtime sees the file: a hash table without a free slot, for
        // one, would keep a lookup there searching for ever.
        if (!lyValidateMoCatalogFile(path).isNull()) {
            // Refused by the validator: LyCatalog has no file then.
            ++counts.refused;
            continue;
        }
        ++counts.files;
        // The runtime bound to this one file: a directory of its own with nothing but a
        // link to it, under a domain of its own.
        const QByteArray domain = "d" + QByteArray::number(index);
        const QString base = m_links.filePath(QString::fromLatin1(domain));
        const QString link = base + QStringLiteral("/xx/LC_MESSAGES/") + QString::fromLatin1(domain) + QStringLiteral(".mo");
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(path, link));
        bindtextdomain(domain.constData(), QFile::encodeName(base).constData());
        bind_textdomain_codeset(domain.constData(), "UTF-8");
        LyCatalog::addDomainLocaleDir(domain, base);
        const LyCatalog catalog(domain, QStringLiteral("xx"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The reader only lists the keys and evaluates the plural rule here; the answers compared
        // come from catalog. It hands out entries as views, so bytes stays in scope for the whole
        // loop.
        const MoReader reader(bytes);
        const PluralForms &forms = reader.pluralForms();

        const auto fail = [&](const char *kind, const QByteArray &key, quint64 n, const QString &ours,
                              const QString &theirs) {
            // QFAIL returns from the function it stands in, which is this lambda. The caller must
            // leave the test itself.
            QFAIL(qPrintable(QStringLiteral("%1: %2 lookup of \"%3\" (n = %4): the library gives %5 \"%6\", the runtime %7 \"%8\"")
                                 .arg(path, QLatin1String(kind), QString::fromUtf8(key).replace(QChar(4), QLatin1String("\\x04")))
                                 .arg(n)
                                 .arg(ours.isNull() ? QStringLiteral("null") : QStringLiteral("text"), ours,
                                      theirs.isNull() ? QStringLiteral("null") : QStringLiteral("text"), theirs)));
        };
// A macro, because its return has to end the test. A null and an empty QString compare equal, so
// isNull() is compared too: an empty translation is not the same answer as none.
#define COMPARE_ANSWER(kind, key, n, ours, theirs)                                                                     \
    do {                                                                                                               \
        const QString a = (ours), b = (theirs);                                                                        \
        ++counts.lookups;                                                                                              \
        if (a != b || a.isNull() != b.isNull()) {                                                                      \
            fail(kind, key, n, a, b);                                                                                  \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

        for (quint32 entry = 0; entry < reader.entryCount(); ++entry) {
            const QByteArrayView original = reader.original(entry);
            // An original with a plural is stored as msgid, a zero and the plural text; the lookup
            // key ends at the first zero. The header entry has an empty key and is skipped below.
            const qsizetype zero = original.indexOf('\0');
            const QByteArray key = (zero < 0 ? original : original.first(zero)).toByteArray();
            if (key.isEmpty())
                continue;
            ++counts.entries;
            // Null means that the entry has no plural. The tests below use isNull() and not
            // isEmpty(), so an empty plural or context still counts as present.
            const QByteArray plural = zero < 0 ? QByteArray() : original.sliced(zero + 1).toByteArray();
            const qsizetype separator = key.indexOf('\x04');
            const QByteArray context = separator < 0 ? QByteArray() : key.left(separator);
            const QByteArray msgid = separator < 0 ? key : key.mid(separator + 1);
            if (msgid.isEmpty())
                continue;
            const char *d = domain.constData();

            // Without context: the entry itself, or for a context entry its bare identifier.
            COMPARE_ANSWER("plain", msgid, 0, catalog.translate(msgid), runtimePlain(d, msgid));
            if (!context.isNull())
                COMPARE_ANSWER("context", key, 0, catalog.translate(context, msgid), runtimeContext(d, context, msgid));
            if (plural.isNull())
                continue;
            QList<quint64> numbers;
            for (quint64 n = 0; n <= 1000; ++n)
                numbers.append(n);
            for (const quint64 n : largeNumbers)
                numbers.append(n);
            for (const quint64 n : std::as_const(numbers)) {
                // The rule is evaluated for this flag alone, before the runtime is asked. With the
                // rule n % (n - 1) just n = 1 is left out; for n = 0 the unsigned divisor wraps to
                // the largest number and divides normally.
                bool divides = false;
                forms.value(n, &divides);
                if (divides)
                    continue; // the runtime traps there
                if (context.isNull()) {
                    COMPARE_ANSWER("plural", msgid, n, catalog.translate(msgid, plural, n),
                                   runtimePlural(d, msgid, plural, n));
                } else {
                    COMPARE_ANSWER("context plural", key, n, catalog.translate(context, msgid, plural, n),
                                   runtimeContextPlural(d, context, msgid, plural, n));
                }
            }
        }
#undef COMPARE_ANSWER
    }
    // Reached only when all answers of the shard agreed, as the first difference returns earlier.
    qInfo("shard %d/%d: %d files compared (%d refused by the validator), %lld entries, %lld lookups", shard, shards,
          counts.files, counts.refused, counts.entries, counts.lookups);
}

QTEST_GUILESS_MAIN(tst_LyMoReader)
#include "tst_lymoreader.moc"
