#!/usr/bin/env bash
# Builds and runs the Google Benchmark programs. Usage:
#   scripts/run-benchmarks.sh [area...]         times, medians of interleaved repetitions
#   scripts/run-benchmarks.sh --callgrind [area...]   instructions per iteration (callgrind)
# Without areas every program in build/benchmarks runs; with areas only
# lyi18n_bench_<area> for each area given (core, markup, localedata, zones, ...).
# The callgrind figures are the stable ones on a shared machine; they cover the
# benchmarks listed in callgrind_targets below.
set -euo pipefail
cd "$(dirname "$0")/.."

callgrind=0
if [ "${1:-}" = "--callgrind" ]; then
    callgrind=1
    shift
fi

"$PWD/scripts/build.sh" > /dev/null

export LC_ALL=C.UTF-8
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
    for program in build/benchmarks/lyi18n_bench_*; do
        [ -x "$program" ] && areas+=("${program##*/lyi18n_bench_}")
    done
fi

if [ $callgrind -eq 0 ]; then
    for area in "${areas[@]}"; do
        echo "== $area"
        # Interleaved repetitions: a burst of load on the shared machine then spreads
        # over all benchmarks instead of falling on one.
        "build/benchmarks/lyi18n_bench_$area" --benchmark_repetitions=9 \
            --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
    done
    exit 0
fi

# area:benchmark:function whose calls count the iterations (called once per iteration).
callgrind_targets=(
    core:BM_ToStringTranslated:LyLocalizedString::toString
    core:BM_ToStringSourceLanguage:LyLocalizedString::toString
    core:BM_QtTranslate:QCoreApplication::translate
    core:BM_ToStringPlural:LyLocalizedString::toString
    core:BM_PluralWhole:lyi18ndp
    core:BM_QtTranslatePluralArg:QCoreApplication::translate
    core:BM_BuildWithTwoSubs:lyi18ndp
    core:BM_BuildWithTwoStringSubs:lyi18nd
    core:BM_QtLocaleIntegerFormatting:QLocale::QLocale
    markup:BM_PlainTranslated:LyLocalizedString::toString
    markup:BM_ThreeTagsPlain:LyLocalizedString::toString
    markup:BM_ThreeTagsRich:LyLocalizedString::toString
)
if ! command -v valgrind > /dev/null; then
    echo "Installing valgrind"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends valgrind
fi
out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT
for target in "${callgrind_targets[@]}"; do
    IFS=: read -r area bench counted <<< "${target//::/@@}"
    counted=${counted//@@/::}
    selected=0
    for a in "${areas[@]}"; do [ "$a" = "$area" ] && selected=1; done
    [ $selected -eq 1 ] || continue
    program="$PWD/build/benchmarks/lyi18n_bench_$area"
    [ -x "$program" ] || continue
    valgrind --tool=callgrind --callgrind-out-file="$out_dir/$bench.out" "--toggle-collect=*$bench(*" \
        "$program" "--benchmark_filter=^$bench\$" --benchmark_min_time=0.05 > /dev/null 2>&1
    # The benchmark function's inclusive cost over the calls of the counted function in it.
    # Run outside the source tree: where it finds the sources, callgrind_annotate leaves
    # out the calls made from them.
    (cd "$out_dir" && callgrind_annotate --auto=no --inclusive=yes --tree=calling "$bench.out" 2> /dev/null) |
        awk -v bench="$bench" -v counted="$counted" '
            index($0, "*  ") && index($0, bench "(") && !total { total = $1; gsub(",", "", total); inside = 1; next }
            inside && /^[[:space:]]*$/ { inside = 0 }
            inside && index($0, counted) && match($0, /\([0-9,]+x\)/) {
                n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); if (n + 0 > calls) calls = n + 0
            }
            END {
                if (total && calls) printf "%-32s %8.0f instructions per iteration\n", bench, total / calls
                else printf "%-32s (not measured)\n", bench
            }'
done
