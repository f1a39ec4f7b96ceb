// Message building and conversion, side by side with the floor (a raw dgettext call)
// and the peer (Qt's own translate() through an installed QTranslator loaded from a
// .qm made from the same .po file).
#include <LyLocalizedString>


#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace
{
const char domain[] = "lyi18n-example";
const QStringList german{QStringLiteral("de")};
const char pluralSingular[] = "%1 file was copied to %2.";
const char pluralPlural[] = "%1 files were copied to %2.";

// The peer's translator, installed once for all peer benchmarks.
bool installPeerTranslator()
{
    static QTranslator translator;
    static const bool loaded = [] {
        if (!translator.load(QStringLiteral(LYI18N_BENCH_DATA_DIR "/lyi18n-example_de.qm")))
            return false;
        QCoreApplication::installTranslator(&translator);
        return true;
    }();
    return loaded;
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

// The floor binds the example domain itself; putting the library's binding back
// afterwards keeps the benchmarks that follow (in interleaved order) on their fast path.
class FloorBinding
{
public:
    FloorBinding()
        : m_saved(bindtextdomain(domain, nullptr))
        , m_language(qgetenv("LANGUAGE"))
    {
        qputenv("LANGUAGE", "de");
        bindtextdomain(domain, LYI18N_EXAMPLE_LOCALE_DIR);
    }
    ~FloorBinding()
    {
        bindtextdomain(domain, m_saved.constData());
        qputenv("LANGUAGE", m_language);
    }
    Q_DISABLE_COPY(FloorBinding)

private:
    const QByteArray m_saved;
    const QByteArray m_language;
};

// The floor: the gettext runtime alone, bound once, LANGUAGE fixed.
void BM_RawDgettext(benchmark::State &state)
{
    const FloorBinding binding;
    for (auto _ : state)
        benchmark::DoNotOptimize(dgettext(domain, "Language"));
}
BENCHMARK(BM_RawDgettext);

// The floor plus the decoding every caller needs.
void BM_RawDgettextToQString(benchmark::State &state)
{
    const FloorBinding binding;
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

// Threads converting at once: throughput over all threads.
void BM_ToStringThreads(benchmark::State &state)
{
    if (state.thread_index() == 0)
        LyLocalizedString::setLanguages(german);
    const LyLocalizedString message = lyi18nd(domain, "Language");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToStringThreads)->ThreadRange(1, 8)->UseRealTime();

// The same with the plural message, number and string, built and converted.
void BM_PluralWholeThreads(benchmark::State &state)
{
    if (state.thread_index() == 0)
        LyLocalizedString::setLanguages(german);
    const QString where = QStringLiteral("/tmp");
    for (auto _ : state)
        benchmark::DoNotOptimize(lyi18ndp(domain, pluralSingular, pluralPlural).subs(3).subs(where).toString());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PluralWholeThreads)->ThreadRange(1, 8)->UseRealTime();

// The peer under the same load: Qt's translate() takes only a read lock.
void BM_QtTranslateThreads(benchmark::State &state)
{
    if (!installPeerTranslator())
        state.SkipWithError("qm file not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoreApplication::translate("", "Language"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtTranslateThreads)->ThreadRange(1, 8)->UseRealTime();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    LyLocalizedString::setApplicationDomain(domain);
    bind_textdomain_codeset(domain, "UTF-8");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
