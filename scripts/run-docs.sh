#!/usr/bin/env bash
# The docs step: builds the API reference (Doxygen, into build/docs/api/html) and fails
# when a public class, namespace or function of the installed headers is undocumented.
# Installs doxygen with apt-get when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

"$PWD/scripts/setup-deps.sh"
if ! command -v doxygen > /dev/null; then
    echo "Installing: doxygen"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends doxygen
fi

# Doxygen lists a header's free functions, and warns when they are undocumented, only
# when the header itself is documented: every installed header needs a \file comment.
status=0
for header in core/*/ly*.h localedata/ly*.h layoutcheck/ly*.h; do
    case "$header" in *_p.h) continue ;; esac
    if ! grep -q '\\file' "$header"; then
        echo "$header:1: error: no \\file comment, so its free functions go unchecked" >&2
        status=1
    fi
done

# Configure only (the reference needs no compiled code); an existing build tree is
# configured again so that it finds doxygen if it was installed just now.
build_dir=build
if [ -f "$build_dir/CMakeCache.txt" ]; then
    cmake "$build_dir" > /dev/null
else
    cmake -S . -B "$build_dir" -G Ninja -DLYI18N_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_INSTALL_PREFIX="$PWD/$build_dir/install" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build_dir" --target docs || status=1

if [ "$status" -eq 0 ]; then
    echo "API reference: $build_dir/docs/api/html/index.html"
fi
exit "$status"
