#!/usr/bin/env bash
# Builds and runs the Google Benchmark programs. Usage: scripts/run-benchmarks.sh [area...]
# Without arguments every program in build/benchmarks runs; with arguments only
# lyi18n_bench_<area> for each area given (core, markup, localedata, zones, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/build.sh" > /dev/null

export LC_ALL=C.UTF-8
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
    for program in build/benchmarks/lyi18n_bench_*; do
        [ -x "$program" ] && areas+=("${program##*/lyi18n_bench_}")
    done
fi
for area in "${areas[@]}"; do
    echo "== $area"
    "build/benchmarks/lyi18n_bench_$area" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
