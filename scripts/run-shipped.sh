#!/usr/bin/env bash
# The package as a distribution or an application ships it: configured without tests,
# examples or benchmarks (-DBUILD_TESTING=OFF), built, installed into a prefix, and
# then checked from the outside:
#  - the installed libraries export no name that no installed header declares, except
#    in the namespace LyI18nPrivate (the internals the tool calls);
#  - the tool's tests (autotests/tools) run against the installed lyi18n, and every
#    installed header compiles on its own with strict flags (autotests/installed).
# Builds into build-shipped/. Usage: scripts/run-shipped.sh
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/setup-deps.sh"

build_dir=build-shipped
prefix="$PWD/$build_dir/prefix"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DLYI18N_BUILD_EXAMPLES=OFF -DLYI18N_BUILD_BENCHMARKS=OFF -DLYI18N_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_INSTALL_PREFIX="$prefix"
fi
cmake --build "$build_dir" --parallel ${CMAKE_BUILD_PARALLEL_LEVEL:-}
rm -rf "$prefix"
cmake --install "$build_dir" >/dev/null

# Exported names, demangled, with what the compiler and Qt's templates add taken out
# (vtables and type information of exported classes, guard variables and static data
# of Qt's templates instantiated for the library's types, the standard library's
# templates), each reduced to its outermost name: a class, a namespace or a function
# (the return type of a template function's name dropped).
#
# Internals of the catalog and message areas that are still global names, until those
# areas move them into LyI18nPrivate too: the validator and the packaged-asset reader
# the tool calls, and the scripted-text syntax check.
known_global_internals=" "
headers=$(cat "$prefix"/include/LyI18n/* 2>/dev/null || true)
if [ -z "$headers" ]; then
    echo "run-shipped: no installed headers under $prefix/include" >&2
    exit 1
fi
undeclared=()
libraries=$(find "$prefix" -name libLyI18n.so -o -name libLyI18nLocaleData.so)
if [ "$(wc -w <<<"$libraries")" -ne 2 ]; then
    echo "run-shipped: the two libraries are not both installed under $prefix: $libraries" >&2
    exit 1
fi
for library in $libraries; do
    while read -r name; do
        case " $known_global_internals " in *" $name "*) continue ;; esac
        if ! grep -qw -- "$name" <<<"$headers"; then
            undeclared+=("$(basename "$library"): $name")
        fi
    done < <(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBRVW]$/ { print $3 }' | c++filt \
                 | sed -E 's/^([^ (<]+ )+//' | grep -v -e '^typeinfo' -e '^vtable' -e '^guard variable' -e '^QMetaType::' \
                           -e '^QMetaSequence' -e '^std::' -e '^LyI18nPrivate::' -e '^_' \
                 | sed -E 's/[(<].*//; s/::.*//' | sort -u)
done
if [ ${#undeclared[@]} -gt 0 ]; then
    echo "run-shipped: exported names that no installed header declares (put them in LyI18nPrivate):" >&2
    printf '  %s\n' "${undeclared[@]}" >&2
    exit 1
fi

outside="$build_dir/installed-tests"
rm -rf "$outside"
cmake -S autotests/installed -B "$outside" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
cmake --build "$outside" --parallel ${CMAKE_BUILD_PARALLEL_LEVEL:-}
ctest --test-dir "$outside" --output-on-failure --parallel "$(nproc)" --timeout 300
