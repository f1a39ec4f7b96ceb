#!/usr/bin/env bash
# Installs what the 64-bit ARM build and its emulated test run need, when missing:
# the arm64 architecture for dpkg, Debian's cross toolchain, the arm64 Qt libraries and
# headers (co-installed beside the amd64 ones: they are Multi-Arch: same, while the Qt
# tool packages are Multi-Arch: foreign, so the host's moc, rcc and qmltyperegistrar
# serve both), the arm64 QML modules the tests import, and qemu-user to run the
# results, with its binfmt_misc entry. gettext's tools, iso-codes and tzdata are the host's: their data is the same
# for every architecture. Quick when everything is there already.
# With --check it exits with status 3 (after a line saying why) when this machine cannot
# run arm64 programs that way.
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then check=1; fi

packages=(
    crossbuild-essential-arm64 qemu-user qemu-user-binfmt
    qt6-base-dev:arm64 qt6-declarative-dev:arm64
    qml6-module-qtquick:arm64 qml6-module-qtquick-window:arm64 qml6-module-qtqml-workerscript:arm64
    qml6-module-qtqml-models:arm64 libgettextpo-dev:arm64
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

added=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg"
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
    added=1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ] || [ "$added" = 1 ]; then
    if [ ${#missing[@]} -gt 0 ]; then echo "Installing: ${missing[*]}"; fi
    "${sudo_cmd[@]}" apt-get update -qq
    # Multi-Arch: same packages must have one version for both architectures, so the
    # host's copies (the C library among them) move to the version of the arm64 ones.
    if [ ${#missing[@]} -gt 0 ]; then
        "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
fi

# The tests start programs of their own (themselves, the tool) as child processes, so
# the kernel must hand arm64 executables to qemu too, not only CTest's emulator: the
# binfmt_misc entry of qemu-user-binfmt, registered here where no service manager runs.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/qemu-aarch64" ]; then
    if [ ! -e "$binfmt/register" ]; then
        "${sudo_cmd[@]}" mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
    fi
    if [ -e "$binfmt/register" ]; then
        grep -v '^#' /usr/lib/binfmt.d/qemu-aarch64.conf | "${sudo_cmd[@]}" tee "$binfmt/register" >/dev/null 2>&1 || true
    fi
fi
if ! grep -qx enabled "$binfmt/qemu-aarch64" 2>/dev/null; then
    echo "This machine cannot run arm64 programs: binfmt_misc is not available for qemu-aarch64" >&2
    if [ "$check" = 1 ]; then exit 3; fi
    exit 1
fi
