#!/bin/sh
# Builds the package twice, as two builders of the same commit would: from two copies of the
# checkout at paths of different lengths, one after the other, with the build script's own
# choice of date. Leaves WORK/first.deb and WORK/second.deb, and the first copy's build folder
# in WORK/first/checkout/build-package.
#   build_two_packages.sh SOURCE WORK
set -eu
source=$1 work=$2
fail() {
    echo "package build: $*" >&2
    exit 1
}

# The checkout as it stands, changes not yet committed included, and its history, which gives
# the date.
copy_checkout() {
    mkdir -p "$1"
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$1"
    cp -R "$source/.git" "$1/"
}

rm -rf "$work"
for copy in first second/of/the/same/commit; do
    copy_checkout "$work/$copy/checkout"
    deb=$(cd "$work/$copy/checkout" && env -u SOURCE_DATE_EPOCH scripts/build-package.sh | tail -n 1) ||
        fail "scripts/build-package.sh failed in $work/$copy"
    [ -f "$deb" ] || fail "the script's last line is not a package: $deb"
    cp "$deb" "$work/${copy%%/*}.deb"
done
rm -rf "$work/second"
