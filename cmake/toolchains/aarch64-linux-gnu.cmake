# Cross-compiling for 64-bit ARM Linux on a Debian amd64 machine, with Debian's cross
# toolchain (crossbuild-essential-arm64) and the multiarch arm64 Qt packages
# (dpkg --add-architecture arm64; qt6-base-dev:arm64, qt6-declarative-dev:arm64).
#
# Debian's arm64 Qt packages install their CMake files in /usr/lib/aarch64-linux-gnu/cmake
# and point the tool targets (moc, rcc, qmltyperegistrar...) at the shared tool
# directory, where the host's amd64 tools are: the tool packages are Multi-Arch:
# foreign, so no QT_HOST_PATH is needed. Programs built here run under
# qemu-aarch64, which is also how CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# A compiler given on the command line (a full path, say) is kept.
if(NOT CMAKE_C_COMPILER)
    set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
endif()
if(NOT CMAKE_CXX_COMPILER)
    set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
endif()

# Libraries and package files of the target come from the multiarch directories;
# programs (msgfmt, the Qt tools) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The arm64 C library of the multiarch packages (libc6:arm64) provides the dynamic
# loader at its usual place, so the emulator needs no prefix; QEMU_LD_PREFIX, when
# set, still takes precedence for machines that only have the cross toolchain's copy.
find_program(LYI18N_QEMU_AARCH64 qemu-aarch64 qemu-aarch64-static)
if(LYI18N_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${LYI18N_QEMU_AARCH64}")
endif()
