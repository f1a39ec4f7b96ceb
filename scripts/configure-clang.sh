#!/usr/bin/env bash
# Configures (once) an instrumented clang build of the libraries and the autotests for
# the fuzz and ThreadSanitizer stages, without benchmarks and examples.
# Usage: scripts/configure-clang.sh BUILD_DIR "COMPILE FLAGS" "LINK FLAGS" [CMAKE ARGUMENTS...]
set -euo pipefail
build_dir=$1
compile_flags=$2
link_flags=$3
shift 3
[ -f "$build_dir/CMakeCache.txt" ] && exit 0
cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE= -DCMAKE_C_FLAGS="$compile_flags" -DCMAKE_CXX_FLAGS="$compile_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link_flags" -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" \
    -DBUILD_TESTING=ON -DLYI18N_BUILD_BENCHMARKS=OFF -DLYI18N_BUILD_EXAMPLES=OFF "$@" > /dev/null
