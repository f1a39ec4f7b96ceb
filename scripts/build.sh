#!/usr/bin/env bash
# Configures (once) and builds the project. Usage: scripts/build.sh [--sanitize | --arm64]
# Builds into build/ or, with --sanitize, into build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer, or, with --arm64, cross-compiles for 64-bit ARM Linux into
# build-arm64/ (libraries, tool, plug-ins and autotests; no benchmarks or example
# applications), its programs run under qemu-aarch64. Warnings are errors in all.
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/setup-deps.sh"
if [ "${1:-}" = "--arm64" ]; then
    "$PWD/scripts/setup-deps-arm64.sh"
fi

build_dir=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
    build_dir=build-asan
    extra=(-DLYI18N_SANITIZE=ON -DLYI18N_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
elif [ "${1:-}" = "--arm64" ]; then
    build_dir=build-arm64
    extra=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake"
           -DLYI18N_BUILD_BENCHMARKS=OFF -DLYI18N_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
else
    extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DLYI18N_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_INSTALL_PREFIX="$PWD/$build_dir/install" "${extra[@]}"
fi
cmake --build "$build_dir" --parallel ${CMAKE_BUILD_PARALLEL_LEVEL:-}
