#!/bin/sh
# The two packages of build_two_packages.sh hold the same bytes.
#   reproducible_check.sh WORK
set -eu
work=$1
sha256sum "$work/first.deb" "$work/second.deb"
cmp "$work/first.deb" "$work/second.deb" && exit 0
echo "the two builds differ; their files:" >&2
for deb in first second; do
    mkdir -p "$work/$deb-files"
    dpkg-deb -R "$work/$deb.deb" "$work/$deb-files"
done
diff -r "$work/first-files" "$work/second-files" >&2 || true
exit 1
