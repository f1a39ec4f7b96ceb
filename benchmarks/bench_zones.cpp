// links: LyI18nLocaleData
// The coordinate lookups over 100,000 random points and the zone lists, beside a bare
// binary search over the same cell codes held as aligned 32-bit words (the floor).
//
// With LYI18N_ZONE_POINTS=<file> set, the program first writes the points and its own
// zone answers there, one "latitude<TAB>longitude<TAB>zone" line each, for the peer
// script in peers/ to time and compare against (see peers/run-zone-peers.sh).
#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyTimeZone>

#ifdef LYI18N_BUILD_AUTOTESTS
#include "lyzonelookup_p.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
struct Point {
    float latitude;
    float longitude;
};

constexpr int pointCount = 100000;

// Uniform over the covered area, fixed seed: every run and the peers see the same points.
const std::vector<Point> &points()
{
    static const std::vector<Point> all = [] {
        std::mt19937 generator(20240611);
        std::uniform_real_distribution<float> latitude(-60.0f, 80.0f);
        std::uniform_real_distribution<float> longitude(-180.0f, 180.0f);
        std::vector<Point> result;
        result.reserve(pointCount);
        for (int i = 0; i < pointCount; ++i)
            result.push_back({latitude(generator), longitude(generator)});
        return result;
    }();
    return all;
}

void BM_TimeZoneFromLocation(benchmark::State &state)
{
    const std::vector<Point> &all = points();
    size_t i = 0;
    for (auto _ : state) {
        const Point &p = all[i];
        benchmark::DoNotOptimize(LyTimeZone::fromLocation(p.latitude, p.longitude));
        i = i + 1 == all.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimeZoneFromLocation);

void BM_SubdivisionFromLocation(benchmark::State &state)
{
    const std::vector<Point> &all = points();
    size_t i = 0;
    for (auto _ : state) {
        const Point &p = all[i];
        benchmark::DoNotOptimize(LyCountrySubdivision::fromLocation(p.latitude, p.longitude));
        i = i + 1 == all.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SubdivisionFromLocation);

#ifdef LYI18N_BUILD_AUTOTESTS
// The floor: std::upper_bound over the index's cell codes copied into aligned words,
// with the cell code of each point computed beforehand.
void BM_FloorUpperBound(benchmark::State &state)
{
    std::vector<quint32> codes(LyZoneLookup::indexCount());
    for (quint32 i = 0; i < codes.size(); ++i)
        codes[i] = LyZoneLookup::indexCellCode(i);
    std::vector<quint32> cells;
    cells.reserve(points().size());
    for (const Point &p : points()) {
        const auto row = std::min(quint32((p.latitude + 60.0f) / 140.0f * 2048.0f), 2047u);
        const auto column = std::min(quint32((p.longitude + 180.0f) / 360.0f * 2048.0f), 2047u);
        quint32 code = 0;
        for (int bit = 10; bit >= 0; --bit)
            code = (code << 2) | (((row >> bit) & 1) << 1) | ((column >> bit) & 1);
        cells.push_back(code);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::upper_bound(codes.begin(), codes.end(), cells[i]));
        i = i + 1 == cells.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorUpperBound);
#endif

// The US: 29 zones gathered from its states' records, most shared by several, each listed once.
void BM_CountryTimeZoneIdsUS(benchmark::State &state)
{
    const LyCountry country = LyCountry::fromAlpha2("US");
    if (country.timeZoneIds().isEmpty())
        state.SkipWithError("US has no zones: iso-codes missing?");
    for (auto _ : state)
        benchmark::DoNotOptimize(country.timeZoneIds());
}
BENCHMARK(BM_CountryTimeZoneIdsUS);

void BM_SubdivisionTimeZoneIdsNSW(benchmark::State &state)
{
    const LyCountrySubdivision subdivision = LyCountrySubdivision::fromCode("AU-NSW");
    if (subdivision.timeZoneIds().size() != 3)
        state.SkipWithError("AU-NSW does not have three zones: iso-codes missing?");
    for (auto _ : state)
        benchmark::DoNotOptimize(subdivision.timeZoneIds());
}
BENCHMARK(BM_SubdivisionTimeZoneIdsNSW);

bool writePoints(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    char line[160];
    for (const Point &p : points()) {
        // Nine significant digits give back the same single-precision value.
        const int length = std::snprintf(line, sizeof line, "%.9g\t%.9g\t%s\n", double(p.latitude),
                                         double(p.longitude), LyTimeZone::fromLocation(p.latitude, p.longitude));
        file.write(line, length);
    }
    return file.commit();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The zone lists look their codes up in the ISO cache: keep it private.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QLatin1String("/cache")));

    const QString pointsFile = qEnvironmentVariable("LYI18N_ZONE_POINTS");
    if (!pointsFile.isEmpty() && !writePoints(pointsFile)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pointsFile));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
