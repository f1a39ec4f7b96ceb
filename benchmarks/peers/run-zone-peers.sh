#!/usr/bin/env bash
# Our coordinate lookups and the two npm peers on the same 100,000 points, in one run:
# the C++ benchmark writes the points with its answers, then the peers are timed on
# them and compared with those answers.
# Usage: benchmarks/peers/run-zone-peers.sh [build directory, default build]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
bench="$build/benchmarks/lyi18n_bench_zones"
if [ ! -x "$bench" ]; then
    echo "run-zone-peers: $bench is missing; build the target lyi18n_bench_zones first" >&2
    exit 1
fi

(cd "$here" && npm ci --no-audit --no-fund --silent)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
LC_ALL=C.UTF-8 LYI18N_ZONE_POINTS="$work/points.tsv" "$bench" \
    --benchmark_filter=FromLocation --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/ours.json" --benchmark_out_format=json
echo
node "$here/zone-peers.mjs" "$work/points.tsv" "$work/ours.json"
