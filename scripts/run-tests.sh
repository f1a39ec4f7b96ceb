#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/run-tests.sh [--sanitize | --arm64]
# With --sanitize the suite runs built with AddressSanitizer and UndefinedBehaviorSanitizer;
# with --arm64 it is cross-compiled for 64-bit ARM and runs under qemu-aarch64.
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/build.sh" "$@"

build_dir=build
if [ "${1:-}" = "--sanitize" ]; then
    build_dir=build-asan
    # Leaks are errors (LeakSanitizer, at the exit of every test program and of the
    # programs the tests start), with the suppressions of scripts/lsan-suppressions.txt.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--arm64" ]; then
    build_dir=build-arm64
fi

rc=0
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 || rc=$?

# Tests that skipped themselves (QSKIP: a package, an X server or a system feature
# missing) pass in CTest's eyes; each is listed with its reason, so that a machine
# without one of them cannot hide a whole area behind a green summary. CTest keeps the
# output of every test of the run in LastTest.log.
log="$build_dir/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
    skipped=$(awk '
        /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; next }
        /^SKIP   : / { sub(/^SKIP   : /, ""); print "  " test ": " $0 }
    ' "$log")
    if [ -n "$skipped" ]; then
        echo
        echo "Skipped (QSKIP), $(wc -l <<<"$skipped") in all:"
        echo "$skipped"
    else
        echo
        echo "Skipped (QSKIP): none"
    fi
fi
exit "$rc"
