#!/bin/sh
# Builds the package twice, as two builders of the same release would, one after the other with
# the build script's own choice of date: from a copy of the checkout's files, and from the files
# as `git archive` gives them (a release tarball), unpacked in a folder whose path holds spaces
# and is of another length. Neither copy has the history. In a checkout without git, as from a
# tarball, both are copies of the files. Leaves WORK/first.deb and WORK/second.deb, and the first
# copy's build folder in WORK/first/checkout/build-package.
#   build_two_packages.sh SOURCE WORK
set -eu
source=$(cd "$1" && pwd -P) work=$2
fail() {
    echo "package build: $*" >&2
    exit 1
}

in_git() {
    command -v git >/dev/null &&
        [ "$(cd "$source" && git rev-parse --show-toplevel 2>/dev/null)" = "$source" ]
}

# The checkout's files as they stand, changes not yet committed included. Without git, every file
# but the history and those of the build folders (each holds a CMakeCache.txt).
copy_files() {
    mkdir -p "$1"
    if in_git; then
        (cd "$source" && git ls-files -z --cached --others --exclude-standard |
            tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$1"
        return
    fi
    (cd "$source" && for entry in * .[!.]*; do
        [ -e "$entry" ] && [ "$entry" != .git ] && [ ! -e "$entry/CMakeCache.txt" ] &&
            printf '%s\0' "$entry"
    done | tar --null -T - -cf -) | tar -xf - -C "$1"
}

# The same files through git archive: a tree of them is written with an index and an object store
# of this script's own, so the checkout's repository is left as it was.
archive_files() {
    mkdir -p "$1" "$work/git/objects"
    objects=$(cd "$source" && git rev-parse --path-format=absolute --git-path objects)
    (
        cd "$source"
        export GIT_INDEX_FILE="$work/git/index" GIT_OBJECT_DIRECTORY="$work/git/objects"
        export GIT_ALTERNATE_OBJECT_DIRECTORIES="$objects"
        git add --all && git archive --format=tar "$(git write-tree)"
    ) | tar -xf - -C "$1"
    rm -rf "$work/git"
}

build() {
    deb=$(cd "$1" && env -u SOURCE_DATE_EPOCH scripts/build-package.sh | tail -n 1) ||
        fail "scripts/build-package.sh failed in $1"
    [ -f "$deb" ] || fail "the script's last line is not a package: $deb"
    cp "$deb" "$2"
}

rm -rf "$work"
copy_files "$work/first/checkout"
build "$work/first/checkout" "$work/first.deb"
second="$work/second copy/of the same release"
if in_git; then
    archive_files "$second"
else
    copy_files "$second"
fi
[ ! -e "$second/.git" ] || fail "the copy in $second has the history"
build "$second" "$work/second.deb"
rm -rf "$work/second copy"
