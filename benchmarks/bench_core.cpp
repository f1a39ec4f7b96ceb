// Message building and conversion, side by side with the floor (a raw dgettext call)
// and the peer (Qt's own translate() through an installed QTranslator loaded from a
// .qm made from the same .po file).
#include <LyLocalizedString>


#include <QCoreApplication>
#include <QLocale>
#include <QHash>
#include <QTranslator>

#include <benchmark/benchmark.h>

#ifdef LYI18N_BENCH_HAVE_BOOST_LOCALE
#include <boost/locale.hpp>
#endif

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <vector>

extern char **environ;

namespace
{
const char domain[] = "lyi18n-example";
const QStringList german{QStringLiteral("de")};
const char pluralSingular[] = "%1 file was copied to %2.";
const char pluralPlural[] = "%1 files were copied to %2.";

// The peers' translators, one installed at a time: Qt asks every installed translator
// in turn, so each benchmark installs exactly the one its messages come from.
bool usePeerTranslator(const char *file)
{
    static QTranslator *installed = nullptr;
    static QHash<QByteArray, QTranslator *> loaded;
    QTranslator *&translator = loaded[QByteArray(file)];
    if (!translator) {
        translator = new QTranslator;
        if (!translator->load(QStringLiteral(LYI18N_BENCH_DATA_DIR "/") + QLatin1String(file)))
            return false;
    }
    if (installed != translator) {
        if (installed)
            QCoreApplication::removeTranslator(installed);
        QCoreApplication::installTranslator(translator);
        installed = translator;
    }
    return true;
}

bool installPeerTranslator()
{
    return usePeerTranslator("lyi18n-example_de.qm");
}

void BM_BuildWithTwoSubs(benchmark::State &state)
{
    const QString where = QStringLiteral("/tmp");
    for (auto _ : state) {
        LyLocalizedString message =
            lyi18ndp(domain, "%1 file was copied to %2.", "%1 files were copied to %2.").subs(3).subs(where);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_BuildWithTwoSubs);

// The same without a number: what the integer formatting of the default locale costs.
void BM_BuildWithTwoStringSubs(benchmark::State &state)
{
    const QString who = QStringLiteral("Alice");
    const QString where = QStringLiteral("/tmp");
    for (auto _ : state) {
        LyLocalizedString message = lyi18nd(domain, "%1 copied the files to %2.").subs(who).subs(where);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_BuildWithTwoStringSubs);

// The integer formatting alone, as Qt does it for the default (system) locale.
void BM_QtLocaleIntegerFormatting(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QLocale().toString(qlonglong(3)));
}
BENCHMARK(BM_QtLocaleIntegerFormatting);

void BM_ToStringTranslated(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const LyLocalizedString message = lyi18nd(domain, "Language");
    if (message.toString() != QStringLiteral("Sprache"))
        state.SkipWithError("catalog not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
}
BENCHMARK(BM_ToStringTranslated);

void BM_ToStringSourceLanguage(benchmark::State &state)
{
    LyLocalizedString::setLanguages({QStringLiteral("en_US"), QStringLiteral("de")});
    const LyLocalizedString message = lyi18nd(domain, "Language");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
    LyLocalizedString::setLanguages(german);
}
BENCHMARK(BM_ToStringSourceLanguage);

void BM_ToStringPlural(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const LyLocalizedString message =
        lyi18ndp(domain, "%1 file was copied to %2.", "%1 files were copied to %2.").subs(3).subs(QStringLiteral("/tmp"));
    if (!message.toString().startsWith(QStringLiteral("3 Dateien")))
        state.SkipWithError("catalog not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
}
BENCHMARK(BM_ToStringPlural);

// The floor: the gettext runtime alone, bound once, LANGUAGE fixed.
void BM_RawDgettext(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dgettext(domain, "Language"));
}
BENCHMARK(BM_RawDgettext);

// The floor plus the decoding every caller needs.
void BM_RawDgettextToQString(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(dgettext(domain, "Language")));
}
BENCHMARK(BM_RawDgettextToQString);

// The peer: Qt's translate() for the same text from a .qm of the same .po file.
void BM_QtTranslate(benchmark::State &state)
{
    if (!installPeerTranslator())
        state.SkipWithError("qm file not found");
    if (QCoreApplication::translate("", "Language") != QStringLiteral("Sprache"))
        state.SkipWithError("peer translation missing");
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoreApplication::translate("", "Language"));
}
BENCHMARK(BM_QtTranslate);

// Plural, number and string, whole: building the message and converting it.
void BM_PluralWhole(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const QString where = QStringLiteral("/tmp");
    if (lyi18ndp(domain, pluralSingular, pluralPlural).subs(3).subs(where).toString()
        != QStringLiteral("3 Dateien wurden nach /tmp kopiert."))
        state.SkipWithError("catalog not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(lyi18ndp(domain, pluralSingular, pluralPlural).subs(3).subs(where).toString());
}
BENCHMARK(BM_PluralWhole);

// Its peer: Qt's plural translate() of the same entry, then the number and the string.
void BM_QtTranslatePluralArg(benchmark::State &state)
{
    if (!installPeerTranslator())
        state.SkipWithError("qm file not found");
    const QString where = QStringLiteral("/tmp");
    const int n = 3;
    if (QCoreApplication::translate("", pluralSingular, nullptr, n).arg(n).arg(where)
        != QStringLiteral("3 Dateien wurden nach /tmp kopiert."))
        state.SkipWithError("peer translation missing");
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoreApplication::translate("", pluralSingular, nullptr, n).arg(n).arg(where));
}
BENCHMARK(BM_QtTranslatePluralArg);

// ---------------------------------------------------------------------------------
// Many distinct messages: a catalog of 1,000 numbered messages (lyi18n-bench), the same
// as a .qm for Qt and read by Boost.Locale's own MO reader; the floor is the gettext
// runtime bound to the same file.

const char benchDomain[] = "lyi18n-bench";
const char largeDomain[] = "lyi18n-bench-large";
constexpr int benchMessages = 1000;
constexpr int largeMessages = 100000;

std::vector<QByteArray> makeKeys(int count)
{
    std::vector<QByteArray> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back("Benchmark message " + QByteArray::number(i));
    return keys;
}

// Made once, by whichever thread of a threaded benchmark comes first.
const std::vector<QByteArray> &messageKeys(int count)
{
    static const std::vector<QByteArray> small = makeKeys(benchMessages);
    static const std::vector<QByteArray> large = makeKeys(largeMessages);
    return count == benchMessages ? small : large;
}

// Every thread starts at another message, as threads of a program showing different
// windows would.
int startIndex(const benchmark::State &state)
{
    return (state.thread_index() * 97) % benchMessages;
}

void BM_Plain1000(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const std::vector<QByteArray> &keys = messageKeys(benchMessages);
    std::vector<LyLocalizedString> messages;
    for (const QByteArray &key : keys)
        messages.push_back(lyi18nd(benchDomain, key.constData()));
    if (messages[7].toString() != QStringLiteral("Benchmarknachricht 7"))
        state.SkipWithError("catalog not found");
    int i = startIndex(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(messages[size_t(i)].toString());
        if (++i == benchMessages)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Plain1000);
BENCHMARK(BM_Plain1000)->Name("BM_Plain1000Threads")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(14)->UseRealTime();

// The same with the message built each time, as lyi18n("...").toString() in a program.
void BM_Plain1000Built(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const std::vector<QByteArray> &keys = messageKeys(benchMessages);
    int i = startIndex(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(lyi18nd(benchDomain, keys[size_t(i)].constData()).toString());
        if (++i == benchMessages)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Plain1000Built);

void BM_QtPlain1000(benchmark::State &state)
{
    if (state.thread_index() == 0 && !usePeerTranslator("lyi18n-bench_de.qm"))
        state.SkipWithError("qm file not found");
    const std::vector<QByteArray> &keys = messageKeys(benchMessages);
    int i = startIndex(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoreApplication::translate("", keys[size_t(i)].constData()));
        if (++i == benchMessages)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtPlain1000);
BENCHMARK(BM_QtPlain1000)->Name("BM_QtPlain1000Threads")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(14)->UseRealTime();

// The floor: the runtime bound to the file, LANGUAGE fixed, and the decoding.
void BM_DgettextPlain1000(benchmark::State &state)
{
    const std::vector<QByteArray> &keys = messageKeys(benchMessages);
    int i = startIndex(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(QString::fromUtf8(dgettext(benchDomain, keys[size_t(i)].constData())));
        if (++i == benchMessages)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DgettextPlain1000);
BENCHMARK(BM_DgettextPlain1000)->Name("BM_DgettextPlain1000Threads")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(14)->UseRealTime();

#ifdef LYI18N_BENCH_HAVE_BOOST_LOCALE
const std::locale &boostLocale()
{
    static const std::locale locale = [] {
        boost::locale::generator generator;
        generator.add_messages_path(LYI18N_BENCH_DATA_DIR "/locale");
        generator.add_messages_domain(benchDomain);
        return generator("de_DE.UTF-8");
    }();
    return locale;
}

// Boost.Locale's gettext: its own reader of the same MO file, answering std::string.
void BM_BoostPlain1000(benchmark::State &state)
{
    const std::locale &locale = boostLocale();
    const std::vector<QByteArray> &keys = messageKeys(benchMessages);
    if (boost::locale::gettext(keys[7].constData(), locale) != "Benchmarknachricht 7")
        state.SkipWithError("Boost.Locale found no catalog");
    int i = startIndex(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(boost::locale::gettext(keys[size_t(i)].constData(), locale));
        if (++i == benchMessages)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoostPlain1000);
BENCHMARK(BM_BoostPlain1000)->Name("BM_BoostPlain1000Threads")->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(14)->UseRealTime();
#endif

// A mix that takes every step: a plural message with a number and a string, built and
// converted, and a markup message with two file names, rendered as plain text.
void BM_PluralMarkupMixThreads(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const QString where = QStringLiteral("/tmp");
    const QString file = QStringLiteral("a.txt");
    if (lyxi18ndc(benchDomain, "@info", "Copy <filename>%1</filename> to <filename>%2</filename>.")
            .subs(file)
            .subs(where)
            .toString(Lyuit::FormatPlain)
            .isEmpty())
        state.SkipWithError("no rendering");
    qulonglong n = qulonglong(state.thread_index());
    for (auto _ : state) {
        benchmark::DoNotOptimize(lyi18ndp(benchDomain, pluralSingular, pluralPlural).subs(++n % 20).subs(where).toString());
        benchmark::DoNotOptimize(
            lyxi18ndc(benchDomain, "@info", "Copy <filename>%1</filename> to <filename>%2</filename>.")
                .subs(file)
                .subs(where)
                .toString(Lyuit::FormatPlain));
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_PluralMarkupMixThreads)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->Threads(14)->UseRealTime();

// The first conversion of a message: each iteration converts a message of a catalog of
// 100,000 that no iteration converted before. The first 80,000 are taken in turn by
// this benchmark and the heap measurement (4,000 a repetition each, nine repetitions of
// scripts/run-benchmarks.sh included); the last 10,000 are the repeated ones.
constexpr int newMessagesPerRun = 4000;
constexpr int repeatedMessagesFrom = 90000;
std::atomic<int> nextNewMessage{0};

void BM_FirstConversion(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const std::vector<QByteArray> &keys = messageKeys(largeMessages);
    for (auto _ : state) {
        const int i = nextNewMessage++;
        if (i >= repeatedMessagesFrom) {
            state.SkipWithError("no message left that was never converted");
            break;
        }
        benchmark::DoNotOptimize(lyi18nd(largeDomain, keys[size_t(i)].constData()).toString());
    }
}
BENCHMARK(BM_FirstConversion)->Iterations(newMessagesPerRun);

// The same message converted again (10,000 of them, each converted once before the
// timing starts): what the kept answers save, with a working set larger than the caches.
void BM_RepeatedConversion(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const std::vector<QByteArray> &keys = messageKeys(largeMessages);
    static const bool warm = [&keys] {
        for (int i = repeatedMessagesFrom; i < largeMessages; ++i)
            benchmark::DoNotOptimize(lyi18nd(largeDomain, keys[size_t(i)].constData()).toString());
        return true;
    }();
    Q_UNUSED(warm);
    int i = repeatedMessagesFrom;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lyi18nd(largeDomain, keys[size_t(i)].constData()).toString());
        if (++i == largeMessages)
            i = repeatedMessagesFrom;
    }
}
BENCHMARK(BM_RepeatedConversion)->Iterations(10000);

// Qt and Boost.Locale keep no answers: each conversion is a first one.
void BM_QtFirstConversion(benchmark::State &state)
{
    if (!usePeerTranslator("lyi18n-bench-large_de.qm"))
        state.SkipWithError("qm file not found");
    const std::vector<QByteArray> &keys = messageKeys(largeMessages);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoreApplication::translate("", keys[size_t(i++ % largeMessages)].constData()));
}
BENCHMARK(BM_QtFirstConversion)->Iterations(newMessagesPerRun);

#ifdef LYI18N_BENCH_HAVE_BOOST_LOCALE
void BM_BoostFirstConversion(benchmark::State &state)
{
    static const std::locale locale = [] {
        boost::locale::generator generator;
        generator.add_messages_path(LYI18N_BENCH_DATA_DIR "/locale");
        generator.add_messages_domain(largeDomain);
        return generator("de_DE.UTF-8");
    }();
    const std::vector<QByteArray> &keys = messageKeys(largeMessages);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::locale::gettext(keys[size_t(i++ % largeMessages)].constData(), locale));
}
BENCHMARK(BM_BoostFirstConversion)->Iterations(newMessagesPerRun);
#endif

// Heap kept per remembered answer: heap in use after converting 4,000 messages of the
// large catalog for the first time (the strings themselves dropped), divided by 4,000.
void BM_HeapPerAnswer(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const std::vector<QByteArray> &keys = messageKeys(largeMessages);
    double perAnswer = 0;
    for (auto _ : state) {
        const int first = nextNewMessage.fetch_add(newMessagesPerRun);
        if (first + newMessagesPerRun > repeatedMessagesFrom) {
            state.SkipWithError("no messages left that were never converted");
            break;
        }
        const size_t before = mallinfo2().uordblks;
        for (int i = first; i < first + newMessagesPerRun; ++i)
            benchmark::DoNotOptimize(lyi18nd(largeDomain, keys[size_t(i)].constData()).toString());
        perAnswer = double(mallinfo2().uordblks - before) / newMessagesPerRun;
    }
    state.counters["heap_bytes_per_answer"] = perAnswer;
}
BENCHMARK(BM_HeapPerAnswer)->Iterations(1);

// ---------------------------------------------------------------------------------
// Whole processes, from the spawn to the exit, so the dynamic linking of Qt and the
// library is in the figure as it is for a user: a program with the library (the first
// translated string, or some work and then a normal exit or _exit), beside the same
// program built with Qt alone (a bare application, and one that loads a QTranslator
// from the .qm of the same catalog).

void spawnChild(benchmark::State &state, const char *program, const char *mode)
{
    char *argv[] = {const_cast<char *>(program), const_cast<char *>(mode), nullptr};
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the child");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            break;
        }
    }
}

void BM_ProcessBareApplication(benchmark::State &state)
{
    spawnChild(state, LYI18N_BENCH_START_QT, "bare");
}
BENCHMARK(BM_ProcessBareApplication)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProcessQtFirstString(benchmark::State &state)
{
    spawnChild(state, LYI18N_BENCH_START_QT, "first-string");
}
BENCHMARK(BM_ProcessQtFirstString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProcessFirstString(benchmark::State &state)
{
    spawnChild(state, LYI18N_BENCH_START_LYI18N, "first-string");
}
BENCHMARK(BM_ProcessFirstString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProcessWorkNormalExit(benchmark::State &state)
{
    spawnChild(state, LYI18N_BENCH_START_LYI18N, "work-exit");
}
BENCHMARK(BM_ProcessWorkNormalExit)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ProcessWorkUnderscoreExit(benchmark::State &state)
{
    spawnChild(state, LYI18N_BENCH_START_LYI18N, "work-_exit");
}
BENCHMARK(BM_ProcessWorkUnderscoreExit)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    qputenv("LANGUAGE", "de");
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    LyLocalizedString::addDomainLocaleDir(benchDomain, QStringLiteral(LYI18N_BENCH_DATA_DIR "/locale"));
    LyLocalizedString::addDomainLocaleDir(largeDomain, QStringLiteral(LYI18N_BENCH_DATA_DIR "/locale"));
    LyLocalizedString::setApplicationDomain(domain);
    // The floor's runtime, bound once to the same files.
    for (const char *bound : {domain, benchDomain}) {
        bindtextdomain(bound, bound == domain ? LYI18N_EXAMPLE_LOCALE_DIR : LYI18N_BENCH_DATA_DIR "/locale");
        bind_textdomain_codeset(bound, "UTF-8");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
