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
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--arm64" ]; then
    build_dir=build-arm64
fi

ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300
