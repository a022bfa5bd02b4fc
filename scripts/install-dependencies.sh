#!/bin/sh
# Installs the Debian packages Testamero needs, only those that are missing:
#   scripts/install-dependencies.sh build   what building the program alone needs
#   scripts/install-dependencies.sh tests   that, and what the tests, benchmarks and fuzzers need
# and for the other builds of continuous integration, with either of those or alone:
#   scripts/install-dependencies.sh i386    Debian's cross compiler and the libraries for i386
#   scripts/install-dependencies.sh libc++  clang's C++ library, and GoogleTest's sources
#   scripts/install-dependencies.sh s390x   the cross compiler for s390x, and qemu
set -eu

# libpaper-dev for the system's default paper of a PDF document; fontconfig and HarfBuzz's
# subsetter for its fonts, and DejaVu Sans Mono, the font it carries.
build_packages="cmake ninja-build g++ pkg-config libcups2-dev libpaper-dev libfontconfig-dev
libharfbuzz-dev fonts-dejavu-core"
# man-db for `man testamero`, which a minimal system lacks.
build_packages="$build_packages man-db"
# The print service with its socket backend and PDF printer for the print-queue tests, and its
# messages in other languages (cups-common, which the service only suggests) for the test under
# a German locale, pdftotext to read the PDF back, qpdf and Ghostscript to check the program's
# own PDF documents, dpkg-dev for the package's build flags and dependencies, lintian and
# devscripts' hardening-check for the package's checks, mandoc and groff for the manual page's
# checks, clang-format for the check of the formatting, locales for the Latin-1 locale that the
# tests of letters in a single-byte charset run under.
test_packages="libgtest-dev libgmock-dev libbenchmark-dev tmux clang libclang-rt-dev cups
cups-daemon cups-client cups-common cups-filters poppler-utils qpdf ghostscript dpkg-dev
lintian devscripts mandoc groff-base clang-format locales"

# The i386 libraries are installed beside the machine's own (multiarch), and amd64 runs i386
# programs. scripts/test-s390x.sh downloads the s390x libraries itself and runs the programs
# through qemu. GoogleTest is built with libc++, and for s390x, from the sources of Debian's
# googletest, since Debian's libgtest-dev is built with libstdc++.
i386_packages="g++-i686-linux-gnu libstdc++6:i386 libcups2-dev:i386 libpaper-dev:i386
libfontconfig-dev:i386 libharfbuzz-dev:i386 libgtest-dev:i386 libgmock-dev:i386"
libcxx_packages="clang libc++-14-dev libc++abi-14-dev googletest"
s390x_packages="g++-s390x-linux-gnu qemu-user googletest"

usage() {
    echo "usage: $0 build|tests|i386|libc++|s390x..." >&2
    exit 2
}
[ $# -gt 0 ] || usage
wanted="" architectures=""
for set in "$@"; do
    case $set in
    build) wanted="$wanted $build_packages" ;;
    tests) wanted="$wanted $build_packages $test_packages" ;;
    i386) wanted="$wanted $i386_packages" architectures="$architectures i386" ;;
    libc++) wanted="$wanted $libcxx_packages" ;;
    s390x) wanted="$wanted $s390x_packages" ;;
    *) usage ;;
    esac
done

as_root=""
if [ "$(id -u)" -ne 0 ]; then
    as_root=sudo
fi

# The tests of letters in a single-byte charset need a Latin-1 locale, which Debian does not
# make by itself.
make_test_locale() {
    case " $* " in
    *" tests "*) ;;
    *) return 0 ;;
    esac
    if ! locale -a 2>/dev/null | grep -qix 'en_US.iso88591'; then
        echo "Making the locale en_US.ISO-8859-1"
        $as_root localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1
    fi
}

missing=""
for package in $wanted; do
    if ! dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed; then
        missing="$missing $package"
    fi
done
if [ -z "$missing" ]; then
    echo "All of the $* packages are installed."
    make_test_locale "$@"
    exit 0
fi

if [ -n "$as_root" ] && ! command -v sudo >/dev/null; then
    echo "$0: installing$missing needs root, and sudo is not installed" >&2
    exit 1
fi
echo "Installing$missing"
for architecture in $architectures; do
    dpkg --print-foreign-architectures | grep -qx "$architecture" ||
        $as_root dpkg --add-architecture "$architecture"
done
# sudo would drop the setting from the environment, so it is given on the command line.
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update
# Only what is named and what it depends on: the recommended extras of the print service are
# services and tools that neither the program nor its tests use.
# shellcheck disable=SC2086 # one word for each package
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
make_test_locale "$@"
