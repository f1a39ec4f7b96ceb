// links: LyI18nLocaleData
// The coordinate lookups over 100,000 random points and the zone lists, beside a bare
// binary search over the same cell codes held as aligned 32-bit words (the floor), and
// LyLocation::fromCoordinate over real places (every eighth place of the generator's
// city list, benchmarks/data/zone-places.tsv), random land points and random points
// within 2 km of a border between two countries, beside the grid's look-up on the same
// points.
//
// With LYI18N_ZONE_POINTS=<file> set, the program first writes the points and its own
// zone answers there, one "latitude<TAB>longitude<TAB>zone" line each, for the peer
// script in peers/ to time and compare against (see peers/run-zone-peers.sh); with
// LYI18N_ZONE_POINTS_PRECISE=1 as well, the answers are LyLocation's.
#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyLocation>
#include <LyTimeZone>

#ifdef LYI18N_BUILD_AUTOTESTS
#include "lyzonelookup_p.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <numeric>
#include <cmath>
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

// Land: random points where LyLocation finds a country. Border: random points with a
// country whose circle of 2 km radius reaches another country (eight points on it
// tested), the points where the precise layer does its work.
const std::vector<Point> &landPoints()
{
    static const std::vector<Point> land = [] {
        std::vector<Point> result;
        for (const Point &p : points()) {
            if (LyLocation::fromCoordinate(p.latitude, p.longitude).country().isValid())
                result.push_back(p);
        }
        return result;
    }();
    return land;
}

const std::vector<Point> &borderPoints()
{
    static const std::vector<Point> border = [] {
        std::mt19937 generator(20240612);
        std::uniform_real_distribution<double> latitude(-60.0, 80.0);
        std::uniform_real_distribution<double> longitude(-180.0, 180.0);
        std::vector<Point> result;
        constexpr double radius = 2.0 / 111.2; // degrees of latitude
        while (result.size() < 20000) {
            const double lat = latitude(generator);
            const double lon = longitude(generator);
            const LyCountry here = LyLocation::fromCoordinate(lat, lon).country();
            // Far from land: skip cheaply; the grid is right about that.
            if (!here.isValid())
                continue;
            bool near = false;
            for (int k = 0; k < 8 && !near; ++k) {
                const double angle = k * 3.14159265358979 / 4;
                const LyCountry there = LyLocation::fromCoordinate(
                    lat + radius * std::sin(angle), lon + radius * std::cos(angle) / std::cos(lat * 3.14159265358979 / 180))
                                            .country();
                near = there.isValid() && there != here;
            }
            if (near)
                result.push_back({float(lat), float(lon)});
        }
        return result;
    }();
    return border;
}

// Real places, as the generator wrote them: "latitude<TAB>longitude" lines after the
// comment lines of its header. Empty when the file is missing.
const std::vector<Point> &placePoints()
{
    static const std::vector<Point> places = [] {
        std::vector<Point> result;
        QFile file(QStringLiteral(LYI18N_ZONE_PLACES_FILE));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return result;
        QTextStream in(&file);
        QString line;
        while (in.readLineInto(&line)) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            bool latitudeOk = false;
            bool longitudeOk = false;
            const float latitude = line.left(tab).toFloat(&latitudeOk);
            const float longitude = line.mid(tab + 1).toFloat(&longitudeOk);
            if (tab > 0 && latitudeOk && longitudeOk)
                result.push_back({latitude, longitude});
        }
        return result;
    }();
    return places;
}

template<typename Lookup>
void runOver(benchmark::State &state, const std::vector<Point> &all, Lookup lookup)
{
    size_t i = 0;
    for (auto _ : state) {
        const Point &p = all[i];
        benchmark::DoNotOptimize(lookup(p));
        i = i + 1 == all.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LocationPlaces(benchmark::State &state)
{
    if (placePoints().empty()) {
        state.SkipWithError("no places: benchmarks/data/zone-places.tsv missing");
        return;
    }
    runOver(state, placePoints(), [](const Point &p) { return LyLocation::fromCoordinate(p.latitude, p.longitude); });
}
BENCHMARK(BM_LocationPlaces);

void BM_GridPlaces(benchmark::State &state)
{
    if (placePoints().empty()) {
        state.SkipWithError("no places: benchmarks/data/zone-places.tsv missing");
        return;
    }
    runOver(state, placePoints(), [](const Point &p) { return LyCountrySubdivision::fromLocation(p.latitude, p.longitude); });
}
BENCHMARK(BM_GridPlaces);

void BM_LocationLand(benchmark::State &state)
{
    runOver(state, landPoints(), [](const Point &p) { return LyLocation::fromCoordinate(p.latitude, p.longitude); });
}
BENCHMARK(BM_LocationLand);

void BM_GridLand(benchmark::State &state)
{
    runOver(state, landPoints(), [](const Point &p) { return LyCountrySubdivision::fromLocation(p.latitude, p.longitude); });
}
BENCHMARK(BM_GridLand);

void BM_LocationBorder(benchmark::State &state)
{
    runOver(state, borderPoints(), [](const Point &p) { return LyLocation::fromCoordinate(p.latitude, p.longitude); });
}
BENCHMARK(BM_LocationBorder);

void BM_GridBorder(benchmark::State &state)
{
    runOver(state, borderPoints(), [](const Point &p) { return LyCountrySubdivision::fromLocation(p.latitude, p.longitude); });
}
BENCHMARK(BM_GridBorder);

#if defined(__x86_64__) || defined(__i386__)
// The median time of one look-up over a set of points: each point is timed on its own
// with the time-stamp counter (serialised reads, the cost of an empty measurement taken
// off), in a shuffled order so that its data is rarely in the cache, and the counter's
// ticks are converted to nanoseconds against the steady clock over the same run
// (counter "step_ns": how far the counter moves at a time). The benchmark's own time is that
// of the whole pass and means nothing here; the counters "median_ns" and "p90_ns" are
// the figures.
inline quint64 ticks()
{
    unsigned aux;
    return __rdtscp(&aux);
}

// The q-quantile of sorted tick counts read as grouped data: where the counter moves in
// steps of `step` ticks, a count k stands for the interval [k - step / 2, k + step / 2),
// and the quantile is interpolated within the interval that holds it. On the shared
// (virtual) machine the counter moves in steps of 26 ticks, 10 ns, so that the plain
// sample quantile is a multiple of 10 ns and jumps a whole step between runs; with a
// counter that moves by single ticks the two are the same to within a tick.
double groupedQuantile(const std::vector<qint64> &sorted, double q, qint64 step)
{
    const double rank = q * double(sorted.size());
    const size_t i = std::min(size_t(rank), sorted.size() - 1);
    const auto range = std::equal_range(sorted.begin(), sorted.end(), sorted[i]);
    const double below = double(range.first - sorted.begin());
    const double at = double(range.second - range.first);
    return double(sorted[i]) + double(step) * ((rank - below) / at - 0.5);
}

// The step the counter moves in: the greatest common divisor of the counts seen.
qint64 counterStep(const std::vector<qint64> &a, const std::vector<qint64> &b)
{
    qint64 step = 0;
    for (const std::vector<qint64> *counts : {&a, &b}) {
        for (const qint64 t : *counts)
            step = std::gcd(step, t);
    }
    return std::max<qint64>(step, 1);
}

template<typename Lookup>
void medianOver(benchmark::State &state, const std::vector<Point> &all, Lookup lookup)
{
    std::vector<Point> shuffled = all;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    std::vector<qint64> empty(1000);
    for (qint64 &t : empty) {
        const quint64 t0 = ticks();
        t = qint64(ticks() - t0);
    }
    std::sort(empty.begin(), empty.end());
    std::vector<qint64> times;
    times.reserve(shuffled.size());
    double nanosecondsPerTick = 0;
    for (auto _ : state) {
        times.clear();
        const auto clock0 = std::chrono::steady_clock::now();
        const quint64 start = ticks();
        for (const Point &p : shuffled) {
            const quint64 t0 = ticks();
            benchmark::DoNotOptimize(lookup(p));
            const quint64 t1 = ticks();
            times.push_back(qint64(t1 - t0));
        }
        const quint64 end = ticks();
        const auto clock1 = std::chrono::steady_clock::now();
        nanosecondsPerTick = std::chrono::duration<double, std::nano>(clock1 - clock0).count() / double(end - start);
    }
    std::sort(times.begin(), times.end());
    const qint64 step = counterStep(times, empty);
    const double overhead = groupedQuantile(empty, 0.5, step);
    state.counters["median_ns"] = std::max(groupedQuantile(times, 0.5, step) - overhead, 0.0) * nanosecondsPerTick;
    state.counters["p90_ns"] = std::max(groupedQuantile(times, 0.9, step) - overhead, 0.0) * nanosecondsPerTick;
    state.counters["step_ns"] = double(step) * nanosecondsPerTick;
}

void BM_LocationPlacesMedian(benchmark::State &state)
{
    if (placePoints().empty()) {
        state.SkipWithError("no places: benchmarks/data/zone-places.tsv missing");
        return;
    }
    medianOver(state, placePoints(), [](const Point &p) { return LyLocation::fromCoordinate(p.latitude, p.longitude); });
}
BENCHMARK(BM_LocationPlacesMedian)->Iterations(3);

void BM_GridPlacesMedian(benchmark::State &state)
{
    if (placePoints().empty()) {
        state.SkipWithError("no places: benchmarks/data/zone-places.tsv missing");
        return;
    }
    medianOver(state, placePoints(), [](const Point &p) { return LyCountrySubdivision::fromLocation(p.latitude, p.longitude); });
}
BENCHMARK(BM_GridPlacesMedian)->Iterations(3);

void BM_LocationLandMedian(benchmark::State &state)
{
    medianOver(state, landPoints(), [](const Point &p) { return LyLocation::fromCoordinate(p.latitude, p.longitude); });
}
BENCHMARK(BM_LocationLandMedian)->Iterations(3);

void BM_GridLandMedian(benchmark::State &state)
{
    medianOver(state, landPoints(), [](const Point &p) { return LyCountrySubdivision::fromLocation(p.latitude, p.longitude); });
}
BENCHMARK(BM_GridLandMedian)->Iterations(3);

void BM_LocationBorderMedian(benchmark::State &state)
{
    medianOver(state, borderPoints(), [](const Point &p) { return LyLocation::fromCoordinate(p.latitude, p.longitude); });
}
BENCHMARK(BM_LocationBorderMedian)->Iterations(3);

void BM_GridBorderMedian(benchmark::State &state)
{
    medianOver(state, borderPoints(), [](const Point &p) { return LyCountrySubdivision::fromLocation(p.latitude, p.longitude); });
}
BENCHMARK(BM_GridBorderMedian)->Iterations(3);
#endif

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

// With LYI18N_ZONE_POINTS_PRECISE=1 the answers written are LyLocation's, so that the
// peer script compares the precise look-up instead of the grid.
bool writePoints(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool precise = qEnvironmentVariableIntValue("LYI18N_ZONE_POINTS_PRECISE") == 1;
    char line[160];
    for (const Point &p : points()) {
        const char *zone = precise ? LyLocation::fromCoordinate(p.latitude, p.longitude).timeZoneId()
                                   : LyTimeZone::fromLocation(p.latitude, p.longitude);
        // Nine significant digits give back the same single-precision value.
        const int length = std::snprintf(line, sizeof line, "%.9g\t%.9g\t%s\n", double(p.latitude),
                                         double(p.longitude), zone);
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
