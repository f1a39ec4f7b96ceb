#!/usr/bin/env bash
# Configures (once) and builds the project. Usage: scripts/build.sh [--sanitize]
# Builds into build/ or, with --sanitize, into build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/setup-deps.sh"

build_dir=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
    build_dir=build-asan
    extra=(-DLYI18N_SANITIZE=ON -DLYI18N_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug)
else
    extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DLYI18N_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_INSTALL_PREFIX="$PWD/$build_dir/install" "${extra[@]}"
fi
cmake --build "$build_dir" --parallel
