// Countries and subdivisions on the real iso-codes data: building and mapping the
// caches, the by-code lookups beside a bare binary search (the floor), names, and
// fromName over every installed iso_3166-1 catalog.
#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyCatalog>
#include <LyLocalizedString>

#ifdef LYI18N_BUILD_AUTOTESTS
#include "lyisocodecache_p.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <vector>

namespace
{
QString g_cacheDir;

#ifdef LYI18N_BUILD_AUTOTESTS
void removeCaches()
{
    QDir(g_cacheDir).removeRecursively();
}

// First use with no cache file: parse the JSON, write both caches, map them.
void BM_RebuildBothCaches(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeCaches();
        state.ResumeTiming();
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        cache.ensureSubdivisionCacheLoaded();
        if (!cache.countryCount() || !cache.subdivisionCount())
            state.SkipWithError("no iso-codes data");
    }
}
BENCHMARK(BM_RebuildBothCaches)->Unit(benchmark::kMillisecond);

// What a later process does: open, check against the JSON, map and validate.
void BM_MapExistingCaches(benchmark::State &state)
{
    Iso3166Cache().ensureSubdivisionCacheLoaded();
    Iso3166Cache().ensureCountryCacheLoaded();
    for (auto _ : state) {
        Iso3166Cache cache;
        cache.ensureCountryCacheLoaded();
        cache.ensureSubdivisionCacheLoaded();
        benchmark::DoNotOptimize(cache.subdivisionCount());
    }
}
BENCHMARK(BM_MapExistingCaches)->Unit(benchmark::kMicrosecond);
#endif

// Fresh processes: one looking up a country and a subdivision with the caches in place,
// and, for the floor, one that only starts.
void runChild(benchmark::State &state, const char *mode)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            state.SkipWithError("child process failed");
    }
}

void BM_ProcessStartOnly(benchmark::State &state)
{
    runChild(state, "--child-idle");
}
BENCHMARK(BM_ProcessStartOnly)->Unit(benchmark::kMillisecond);

void BM_ProcessMappingExistingCaches(benchmark::State &state)
{
    benchmark::DoNotOptimize(LyCountrySubdivision::fromCode("DE-BY"));
    runChild(state, "--child-lookup");
}
BENCHMARK(BM_ProcessMappingExistingCaches)->Unit(benchmark::kMillisecond);

// The floor of a by-code lookup: std::lower_bound over the same number of keys.
void BM_FloorBinarySearch(benchmark::State &state)
{
    std::vector<quint16> keys;
    for (const LyCountry &country : LyCountry::allCountries()) {
        const QString code = country.alpha2();
        keys.push_back(quint16(code.at(0).unicode() << 8 | code.at(1).unicode()));
    }
    const quint16 wanted = 0x4445;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::lower_bound(keys.begin(), keys.end(), wanted));
    }
}
BENCHMARK(BM_FloorBinarySearch);

void BM_FromAlpha2(benchmark::State &state)
{
    const QString code = QStringLiteral("DE");
    benchmark::DoNotOptimize(LyCountry::fromAlpha2(code));
    for (auto _ : state)
        benchmark::DoNotOptimize(LyCountry::fromAlpha2(code));
}
BENCHMARK(BM_FromAlpha2);

void BM_FromAlpha2Latin1(benchmark::State &state)
{
    benchmark::DoNotOptimize(LyCountry::fromAlpha2("DE"));
    for (auto _ : state)
        benchmark::DoNotOptimize(LyCountry::fromAlpha2("DE"));
}
BENCHMARK(BM_FromAlpha2Latin1);

void BM_FromAlpha3(benchmark::State &state)
{
    const QString code = QStringLiteral("DEU");
    for (auto _ : state)
        benchmark::DoNotOptimize(LyCountry::fromAlpha3(code));
}
BENCHMARK(BM_FromAlpha3);

void BM_FromCode(benchmark::State &state)
{
    const QString code = QStringLiteral("DE-BY");
    benchmark::DoNotOptimize(LyCountrySubdivision::fromCode(code));
    for (auto _ : state)
        benchmark::DoNotOptimize(LyCountrySubdivision::fromCode(code));
}
BENCHMARK(BM_FromCode);

void BM_Alpha3(benchmark::State &state)
{
    const LyCountry country = LyCountry::fromAlpha2("ZW");
    for (auto _ : state)
        benchmark::DoNotOptimize(country.alpha3());
}
BENCHMARK(BM_Alpha3);

void nameIn(benchmark::State &state, const QString &language, const QString &expected)
{
    LyLocalizedString::setLanguages({language});
    const LyCountry country = LyCountry::fromAlpha2("DE");
    if (country.name() != expected)
        state.SkipWithError("unexpected name");
    for (auto _ : state)
        benchmark::DoNotOptimize(country.name());
    LyLocalizedString::clearLanguages();
}

void BM_NameEnglish(benchmark::State &state)
{
    nameIn(state, QStringLiteral("en_US"), QStringLiteral("Germany"));
}
BENCHMARK(BM_NameEnglish);

void BM_NameFrench(benchmark::State &state)
{
    nameIn(state, QStringLiteral("fr"), QStringLiteral("Allemagne"));
}
BENCHMARK(BM_NameFrench);

// GB has the most subdivisions in the data, SI the most at the top level.
void BM_Subdivisions(benchmark::State &state)
{
    const LyCountry country = LyCountry::fromAlpha2(state.range(0) ? "SI" : "GB");
    state.SetLabel(QStringLiteral("%1, %2 top-level").arg(country.alpha2()).arg(country.subdivisions().size()).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(country.subdivisions());
}
BENCHMARK(BM_Subdivisions)->Arg(0)->Arg(1);

void fromName(benchmark::State &state, const QString &name, const char *alpha2)
{
    if (LyCountry::fromName(name) != LyCountry::fromAlpha2(alpha2))
        state.SkipWithError("wrong country");
    state.SetLabel(std::to_string(LyCatalog::availableCatalogLanguages("iso_3166-1").size()) + " catalogs");
    for (auto _ : state)
        benchmark::DoNotOptimize(LyCountry::fromName(name));
}

// English names are matched before any catalog is opened.
void BM_FromNameEnglish(benchmark::State &state)
{
    fromName(state, QStringLiteral("Germany"), "DE");
}
BENCHMARK(BM_FromNameEnglish)->Unit(benchmark::kMicrosecond);

void BM_FromNameEnglishLast(benchmark::State &state)
{
    fromName(state, QStringLiteral("Zimbabwe"), "ZW");
}
BENCHMARK(BM_FromNameEnglishLast)->Unit(benchmark::kMicrosecond);

void BM_FromNameFrench(benchmark::State &state)
{
    fromName(state, QStringLiteral("Allemagne"), "DE");
}
BENCHMARK(BM_FromNameFrench)->Unit(benchmark::kMillisecond);

// No name matches: every catalog is asked for every country.
void BM_FromNameNoMatch(benchmark::State &state)
{
    fromName(state, QStringLiteral("Atlantis"), "");
}
BENCHMARK(BM_FromNameNoMatch)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    if (argc > 1 && std::strcmp(argv[1], "--child-idle") == 0)
        return 0;
    if (argc > 1 && std::strcmp(argv[1], "--child-lookup") == 0)
        return LyCountry::fromAlpha2("DE").isValid() && LyCountrySubdivision::fromCode("DE-BY").isValid() ? 0 : 1;

    // A private cache directory, shared with the child processes.
    QTemporaryDir home;
    g_cacheDir = home.path() + QLatin1String("/cache");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_cacheDir));
    if (!QFile::exists(QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json")))
        std::fprintf(stderr, "the iso-codes data is not installed: nothing to measure\n");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
