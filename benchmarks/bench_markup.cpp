// Conversion of markup-aware messages: three tags to plain and to rich text, a message
// without any tag, and the fallback after a markup error, beside the plain translated
// message of the core benchmark (the reference of the ratios) and the floor (Qt's XML
// reader alone on the three-tag message), all in one run.
#include <LyLocalizedString>

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <clocale>
#include <malloc.h>
#include <vector>

#ifdef LYI18N_BUILD_AUTOTESTS
#include "lyuitrenderer_p.h"
#endif

namespace
{
const char domain[] = "lyi18n-example";
const QStringList german{QStringLiteral("de")};

// Converts once before timing: the first conversion creates catalogs, renderer and setup.
void warmUp(benchmark::State &state, const LyLocalizedString &message, const QString &expected,
            Lyuit::VisualFormat format = Lyuit::FormatUndefined)
{
    LyLocalizedString::setLanguages(german);
    if (message.toString(format) != expected)
        state.SkipWithError(qPrintable(QStringLiteral("unexpected result: ") + message.toString(format)));
}

// The reference: a plain message translated from the German example catalog.
void BM_PlainTranslated(benchmark::State &state)
{
    const LyLocalizedString message = lyi18nd(domain, "Language");
    warmUp(state, message, QStringLiteral("Sprache"));
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
}
BENCHMARK(BM_PlainTranslated);

const LyLocalizedString &threeTags()
{
    static const LyLocalizedString message =
        lyxi18nd(domain, "<para>Copy <filename>%1</filename> to <filename>%2</filename> with "
                         "<shortcut>ctrl+c</shortcut>.</para>")
            .subs(QStringLiteral("/tmp/a.txt"))
            .subs(QStringLiteral("/home/b"));
    return message;
}

void BM_ThreeTagsPlain(benchmark::State &state)
{
    warmUp(state, threeTags(), QStringLiteral("Copy „/tmp/a.txt“ to „/home/b“ with Strg+c."), Lyuit::FormatPlain);
    for (auto _ : state)
        benchmark::DoNotOptimize(threeTags().toString(Lyuit::FormatPlain));
}
BENCHMARK(BM_ThreeTagsPlain);

void BM_ThreeTagsRich(benchmark::State &state)
{
    warmUp(state, threeTags(),
           QStringLiteral("<html><p>Copy „<tt>/tmp/a.txt</tt>“ to „<tt>/home/b</tt>“ with <b>Strg+c</b>.</p></html>"),
           Lyuit::FormatRich);
    for (auto _ : state)
        benchmark::DoNotOptimize(threeTags().toString(Lyuit::FormatRich));
}
BENCHMARK(BM_ThreeTagsRich);

// The floor of the three-tag conversion: Qt's XML reader alone, reused as the renderer
// reuses it, reading the wrapped message the renderer hands it.
void BM_XmlReaderFloor(benchmark::State &state)
{
    const QString wrapped = QStringLiteral(
        "<__lyuit_internal_top__><para>Copy <filename>/tmp/a.txt</filename> to <filename>/home/b</filename> with "
        "<shortcut>ctrl+c</shortcut>.</para></__lyuit_internal_top__>");
    QXmlStreamReader reader;
    for (auto _ : state) {
        reader.clear();
        reader.addData(wrapped);
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd())
            benchmark::DoNotOptimize(reader.readNext());
    }
}
BENCHMARK(BM_XmlReaderFloor);

// Markup-aware, translated, without "<": no XML reader is built.
void BM_NoTags(benchmark::State &state)
{
    const LyLocalizedString message = lyxi18nd(domain, "Language");
    warmUp(state, message, QStringLiteral("Sprache"));
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
}
BENCHMARK(BM_NoTags);

// Unclosed emphasis: the parse fails, the warning is logged, the fallback renders.
void BM_Fallback(benchmark::State &state)
{
    const LyLocalizedString message =
        lyxi18nd(domain, "<para>Copy <filename>a.txt</filename> with <shortcut>ctrl+c</shortcut> <emphasis>now</para>");
    warmUp(state, message, QStringLiteral("Copy „a.txt“ with Strg+c <emphasis>now"), Lyuit::FormatPlain);
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString(Lyuit::FormatPlain));
}
BENCHMARK(BM_Fallback);

#ifdef LYI18N_BUILD_AUTOTESTS
// The three-tag message to rich text with the kept structures and resolved patterns
// switched off: every conversion reads the text with the XML reader and converts each
// pattern, key name and delimiter, as before they were kept. The same run thus shows
// both sides.
void BM_ThreeTagsRichNothingKept(benchmark::State &state)
{
    setLyuitCachesEnabled(false);
    warmUp(state, threeTags(),
           QStringLiteral("<html><p>Copy „<tt>/tmp/a.txt</tt>“ to „<tt>/home/b</tt>“ with <b>Strg+c</b>.</p></html>"),
           Lyuit::FormatRich);
    for (auto _ : state)
        benchmark::DoNotOptimize(threeTags().toString(Lyuit::FormatRich));
    setLyuitCachesEnabled(true);
}
BENCHMARK(BM_ThreeTagsRichNothingKept);
#endif

// Translations not seen before, the three-tag message with a number of its own, each
// converted \a conversions times in one iteration: once notes the translation (what a
// window built once costs), twice also reads and keeps its structure. The heap grows
// by one entry per iteration; the counter is the growth divided by the iterations.
void convertNewTranslations(benchmark::State &state, int conversions)
{
    static int serial = 0;
    LyLocalizedString::setLanguages(german);
    std::vector<QByteArray> texts;
    texts.reserve(state.max_iterations);
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) {
        texts.push_back(QByteArrayLiteral("<para>Copy <filename>%1</filename> to <filename>%2</filename> with "
                                          "<shortcut>ctrl+c</shortcut> ")
                        + QByteArray::number(++serial) + QByteArrayLiteral(".</para>"));
    }
    const size_t before = mallinfo2().uordblks;
    std::size_t index = 0;
    for (auto _ : state) {
        const LyLocalizedString message = lyxi18nd(domain, texts[index++].constData())
                                              .subs(QStringLiteral("/tmp/a.txt"))
                                              .subs(QStringLiteral("/home/b"));
        for (int i = 0; i < conversions; ++i)
            benchmark::DoNotOptimize(message.toString(Lyuit::FormatRich));
    }
    const size_t after = mallinfo2().uordblks;
    state.counters["bytes_per_entry"] = double(after - before) / double(state.iterations());
}

void BM_FirstConversion(benchmark::State &state)
{
    convertNewTranslations(state, 1);
}
BENCHMARK(BM_FirstConversion);

void BM_KeptStructureMemory(benchmark::State &state)
{
    convertNewTranslations(state, 2);
}
BENCHMARK(BM_KeptStructureMemory);

// The fallback's warnings would flood the output and time the terminal.
void dropMarkupWarnings(QtMsgType, const QMessageLogContext &, const QString &)
{
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(&dropMarkupWarnings);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    LyLocalizedString::setApplicationDomain(domain);
    // Repetitions of the benchmarks take turns, so that a change in the machine's load
    // falls on all of them alike; the command line can still say otherwise.
    std::vector<char *> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
