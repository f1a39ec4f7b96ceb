#!/usr/bin/env bash
# Builds the libFuzzer harnesses of autotests/fuzz with clang into build-fuzz/ (the
# libraries instrumented for coverage, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for a bounded time, starting from its seed corpus.
#
# Usage: scripts/run-fuzz.sh [--time SECONDS] [NAME...]
#   --time SECONDS   run time of each harness (default 60, or $LYI18N_FUZZ_SECONDS)
#   NAME             run only fuzz_NAME (markup, substitution, isocache, scripted, ...)
#
# Inputs found along the way are kept in build-fuzz/fuzz/corpus/NAME/, never in the
# tree. A finding (crash, sanitizer report, leak, timeout, out of memory) fails the run:
# the reproducer's path and its bytes (hex and base64) are printed, and
#   build-fuzz/autotests/fuzz/fuzz_NAME <reproducer>
# replays it. Exit code 0 with a "skipped" line when clang cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${LYI18N_FUZZ_SECONDS:-60}
names=()
while [ $# -gt 0 ]; do
    case "$1" in
        --time) seconds=$2; shift 2 ;;
        --time=*) seconds=${1#--time=}; shift ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) names+=("$1"); shift ;;
    esac
done

"$root/scripts/setup-deps.sh"
if ! "$root/scripts/setup-clang.sh"; then
    echo "fuzz stage skipped: clang and libclang-rt-14-dev cannot be installed on this machine"
    exit 0
fi

build_dir=build-fuzz
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
"$root/scripts/configure-clang.sh" "$build_dir" "$flags" "-fsanitize=address,undefined" -DLYI18N_BUILD_FUZZERS=ON
cmake --build "$build_dir" --target lyi18n_fuzzers

if [ ${#names[@]} -eq 0 ]; then
    for source in autotests/fuzz/fuzz_*.cpp; do
        name=${source##*/fuzz_}
        names+=("${name%.cpp}")
    done
fi

export LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE=
# Leaks count as findings; a report that is not one stops at once with its stack.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
for name in "${names[@]}"; do
    program="$build_dir/autotests/fuzz/fuzz_$name"
    seed="autotests/fuzz/corpus/$name"
    work="$build_dir/fuzz/corpus/$name"
    findings="$build_dir/fuzz/findings/$name"
    log="$build_dir/fuzz/fuzz_$name.log"
    rm -rf "$findings"
    mkdir -p "$work" "$findings"
    seeds=()
    [ -d "$seed" ] && seeds=("$seed")
    echo "== fuzz_$name: ${seconds} s"
    started=$(date +%s)
    status=0
    "$program" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "${seeds[@]}" > "$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "   $(( $(date +%s) - started )) s, ${runs:-?} inputs, corpus $(ls "$work" | wc -l) files, exit $status"
    if [ "$status" -ne 0 ]; then
        failed+=("$name")
        echo "   FINDING in fuzz_$name (log: $log):"
        grep -E 'ERROR: |SUMMARY: |runtime error:|==ERROR|deadly signal|Test unit written' "$log" | head -20 | sed 's/^/   /'
        for artifact in "$findings"/*; do
            [ -f "$artifact" ] || continue
            echo "   reproducer: $artifact ($(stat -c %s "$artifact") bytes)"
            echo "   hex:    $(od -An -v -tx1 "$artifact" | tr -d ' \n' | head -c 8192)"
            echo "   base64: $(base64 -w0 "$artifact" | head -c 8192)"
            echo "   replay: $program $artifact"
        done
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz stage FAILED: findings in ${failed[*]}"
    exit 1
fi
echo "fuzz stage passed: ${names[*]}"
