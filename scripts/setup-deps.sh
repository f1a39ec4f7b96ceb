#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tool need, when missing.
# Quick when everything is there already: it only asks dpkg.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-declarative-dev qt6-l10n-tools qt6-translations-l10n libgl-dev
    qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
    qml6-module-qtquick-layouts qml6-module-qtquick-templates qml6-module-qtqml-workerscript
    qml6-module-qtqml-models
    gettext libgettextpo-dev iso-codes tzdata libbenchmark-dev
    # The second peer of the conversion benchmarks, with a gettext reader of its own.
    libboost-locale-dev
    # The examples in real windows: an X server, its software OpenGL, and fonts for
    # the texts and the emoji flags.
    xvfb libgl1-mesa-dri fonts-dejavu-core fonts-noto-color-emoji
    android-platform-frameworks-native-headers android-libnativehelper-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
