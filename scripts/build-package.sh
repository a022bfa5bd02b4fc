#!/bin/sh
# Builds the Debian package of this checkout and prints the path of the .deb as its last line:
#   scripts/build-package.sh
# The build folder, build-package/ in the checkout, is made afresh each time and configured for
# /usr with Debian's build flags. The package is the tree that `cmake --install` makes there,
# stripped as Debian strips binaries, with every date that of the latest release in NEWS (or
# SOURCE_DATE_EPOCH's): two runs on the same sources, in any folder at any time, with or without
# git, give the same bytes.
set -eu
source=$(cd "$(dirname "$0")/.." && pwd -P)
build=$source/build-package
root=$build/root
cd "$source"

fail() {
    echo "$0: $*" >&2
    exit 1
}

# A SOURCE_DATE_EPOCH given from outside is kept, as the reproducible-builds convention asks.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l NEWS -STimestamp) || fail "NEWS has no release date"
fi
export SOURCE_DATE_EPOCH

# Debian's flags, hardening with immediate binding included. The checkout's path is mapped away
# (-ffile-prefix-map) by the build, which keeps a path with spaces whole, rather than by
# dpkg-buildflags, whose flags are split at every space; the build folder is inside the checkout.
# CMake reads no CPPFLAGS, so they go with the compile flags.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
compile_flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
link_flags=$(dpkg-buildflags --get LDFLAGS)

rm -rf "$build"
mkdir -p "$build"
log=$build/build.log
{
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
        -DBUILD_TESTING=OFF -DTESTAMERO_BENCHMARKS=OFF -DTESTAMERO_MAP_SOURCE_PATH=ON \
        -DCMAKE_CXX_FLAGS="$compile_flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$link_flags" -DCMAKE_MODULE_LINKER_FLAGS="$link_flags" &&
        cmake --build "$build" &&
        DESTDIR=$root cmake --install "$build"
} >"$log" 2>&1 || fail "the build failed: $(tail -n 20 "$log")"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-parsechangelog -l NEWS -SVersion)" = "$version" ] ||
    fail "NEWS has no entry for version $version at its top"
architecture=$(dpkg --print-architecture)
program=$root/usr/bin/testamero
module=$(find "$root/usr/lib" -name testamero-print-queue.so)
fonts_module=$(find "$root/usr/lib" -name testamero-pdf-fonts.so)

# As dh_strip does: the symbols and the sections of compiler notes go.
strip --remove-section=.comment --remove-section=.note "$program"
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$module" "$fonts_module"

# The libraries the three binaries need, by the packages that hold them. dpkg-shlibdeps reads a
# source package's control file, so it is given a minimal one.
mkdir -p "$build/shlibdeps/debian"
printf 'Source: testamero\n\nPackage: testamero\nArchitecture: any\n' \
    >"$build/shlibdeps/debian/control"
depends=$(cd "$build/shlibdeps" && dpkg-shlibdeps -O "$program" "$module" "$fonts_module" 2>>"$log" |
    sed -n 's/^shlibs:Depends=//p') || fail "dpkg-shlibdeps failed: $(tail -n 5 "$log")"
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependency: $(tail -n 5 "$log")"
# The PDF document's monospaced font, which fontconfig finds first for "monospace".
depends="$depends, fonts-dejavu-core"

# Installed-Size as dpkg-gencontrol counts it: each file's size in KiB, rounded up, and one for
# each folder.
installed_size=$(find "$root/usr" \( -type f -printf '%s\n' \) -o -printf '1024\n' |
    awk '{ total += int(($1 + 1023) / 1024) } END { print total }')

mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<EOF
Package: testamero
Version: $version
Architecture: $architecture
Maintainer: $(dpkg-parsechangelog -l NEWS -SMaintainer)
Installed-Size: $installed_size
Depends: $depends
Section: utils
Priority: optional
Description: interview a testator and print a simple last will
 Testamero interviews one person about their estate, one screen at a time, in
 a terminal or with the answers piped in, and prints a simple last will, ready
 for the signatures of the testator and three witnesses: the executors, the
 guardians of any children under 18, specific and cash gifts, and who receives
 the rest of the estate.
 .
 The will is printed to a print queue of the print service, to a printer
 device, into a print-ready PDF document that carries its own font, or into a
 text file.
EOF
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"

# Modes and dates as the package gives them, whatever the umask and the clock of the build.
chmod -R u=rwX,go=rX "$root"
find "$root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

deb=$build/testamero_${version}_$architecture.deb
# One compression thread, since xz lays out its output by the threads it has.
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$deb" >>"$log" 2>&1 ||
    fail "dpkg-deb failed: $(tail -n 5 "$log")"
echo "$deb"
