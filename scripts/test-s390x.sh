#!/bin/sh
# Builds Testamero for s390x, a big-endian architecture, with Debian's cross compiler, warnings
# as errors, and runs its unit tests under qemu:
#   scripts/test-s390x.sh [CTEST ARGUMENTS]
# Needs g++-s390x-linux-gnu, qemu-user and googletest (scripts/install-dependencies.sh s390x).
# The s390x libraries are downloaded with apt-get into build-s390x/ and unpacked there, not
# installed: Debian 12's security archive no longer carries s390x, so they cannot be installed
# beside the machine's own, whose versions are newer. GoogleTest is built from Debian's sources.
set -eu
source=$(cd "$(dirname "$0")/.." && pwd -P)
build=$source/build-s390x
sysroot=$build/sysroot
fail() {
    echo "$0: $*" >&2
    exit 1
}
for tool in s390x-linux-gnu-g++ qemu-s390x; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-dependencies.sh s390x"
done
[ -d /usr/src/googletest ] || fail "googletest is missing: scripts/install-dependencies.sh s390x"

# apt-get with package lists of its own, for s390x alone.
apt="$build/apt"
mkdir -p "$apt/lists/partial" "$apt/archives/partial"
s390x_apt() {
    "$@" -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt" \
        -o Dir::Cache::archives="$apt/archives" -o Dir::State::status=/dev/null \
        -o APT::Architecture=s390x -o APT::Architectures::=s390x
}
if [ ! -e "$sysroot/.unpacked-fonts" ]; then
    s390x_apt apt-get update >"$build/apt.log" 2>&1 ||
        fail "apt-get update: $(tail -n 5 "$build/apt.log")"
    # The run-time libraries of the libraries linked, and the two whose links and headers the
    # build needs; the C library and libstdc++ as Debian ships them for s390x, for qemu to load,
    # and libc-bin for its C.UTF-8 locale, whose files are written for the byte order. fontconfig
    # and HarfBuzz are found by pkg-config, which reads their development packages and those of
    # the libraries they name.
    packages=$(s390x_apt apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
        --no-breaks --no-replaces --no-enhances libcups2 libpaper1 libstdc++6 libfontconfig-dev \
        libharfbuzz-dev |
        grep -E '^(lib|zlib)' | sort -u)
    rm -rf "$sysroot"
    mkdir -p "$sysroot"
    # shellcheck disable=SC2086 # one word for each package
    (cd "$apt/archives" &&
        s390x_apt apt-get download $packages libcups2-dev libpaper-dev libc-bin) \
        >>"$build/apt.log" 2>&1 || fail "apt-get download: $(tail -n 5 "$build/apt.log")"
    for deb in "$apt"/archives/*.deb; do
        dpkg-deb -x "$deb" "$sysroot"
    done
    # The Latin-1 locale of the tests of letters, made here in s390x's byte order.
    localedef --big-endian -i en_US -f ISO-8859-1 "$sysroot/usr/lib/locale/en_US.iso88591" ||
        fail "localedef could not make en_US.ISO-8859-1"
    touch "$sysroot/.unpacked-fonts"
fi

# The cross compiler with its own C library; libraries looked for in the unpacked tree first,
# and the programs run by qemu with that tree as their root.
libraries="$sysroot/usr/lib/s390x-linux-gnu:$sysroot/lib/s390x-linux-gnu"
cat >"$build/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_FIND_ROOT_PATH "$sysroot" "$build/googletest-root")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,$libraries")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,-rpath-link,$libraries")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L "$sysroot")
TOOLCHAIN

# pkg-config reads the unpacked tree's files alone, and gives their paths inside it.
export PKG_CONFIG_LIBDIR="$sysroot/usr/lib/s390x-linux-gnu/pkgconfig:$sysroot/usr/share/pkgconfig"
export PKG_CONFIG_SYSROOT_DIR="$sysroot"

cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja --toolchain "$build/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$build/googletest-root" >/dev/null
cmake --build "$build/googletest" >/dev/null
cmake --install "$build/googletest" >/dev/null
cmake -S "$source" -B "$build/testamero" -G Ninja --toolchain "$build/toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$build/googletest-root" -DTESTAMERO_WARNINGS_AS_ERRORS=ON \
    -DTESTAMERO_BENCHMARKS=OFF
cmake --build "$build/testamero"
# A death test (its suite named ...DeathTest, as GoogleTest asks) starts the test program anew,
# which needs the kernel to hand s390x programs to qemu (binfmt_misc, as Debian's
# qemu-user-binfmt sets it up); without that, the death tests are left out.
left_out=""
[ -e /proc/sys/fs/binfmt_misc/qemu-s390x ] || left_out="-E DeathTest"
# shellcheck disable=SC2086 # the option and its pattern, two words
ctest --test-dir "$build/testamero" --output-on-failure -LE e2e $left_out "$@"
