#!/bin/sh
# Makes the Debian package with cpack, as a user does in the build folder, and checks what it
# holds and what it depends on: every shared library the program and its print-queue module
# need, by the package that ships it.
#   package_check.sh CPACK BUILD_DIR VERSION
set -eu
cpack=$1 build=$2 version=$3
work=$build/package-check
fail() {
    echo "package: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb="$work/testamero_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in $work: $(ls "$work")"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)
expected="-rw-r--r-- root/root ./usr/share/doc/testamero/copyright
-rw-r--r-- root/root ./usr/share/man/man1/testamero.1.gz
-rw-r--r-- root/root ./usr/lib/testamero/testamero-print-queue.so
-rwxr-xr-x root/root ./usr/bin/testamero"
[ "$files" = "$(echo "$expected" | sort)" ] || fail "files:
$files"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = testamero ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
# A short description on the first line and a long one on the lines after it.
description=$(field Description)
summary=$(echo "$description" | head -n 1)
long=$(echo "$description" | tail -n +2)
if [ -z "$summary" ] || [ "${#summary}" -gt 80 ]; then
    fail "short description: '$summary'"
fi
[ "$(echo "$long" | wc -w)" -ge 10 ] || fail "long description: '$long'"
! echo "$long" | grep -qv '^ .' || fail "long description lines must be indented: '$long'"
! echo "$long" | awk 'length > 80' | grep -q . || fail "long description lines over 80: '$long'"

dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/testamero"
[ "$("$program" --version)" = "testamero $version" ] || fail "--version: $("$program" --version)"
gzip -dc "$work/root/usr/share/man/man1/testamero.1.gz" | head -n 1 | grep -qF "Testamero $version" ||
    fail "manual page header: $(gzip -dc "$work/root/usr/share/man/man1/testamero.1.gz" | head -n 1)"

# Each library the program or the module names, found where the dynamic linker finds it, and
# the package that holds that file must be a dependency. The print service's client library is
# needed only by the module, so it must be named there and not by the program.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
module="$work/root/usr/lib/testamero/testamero-print-queue.so"
needed_by() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
! needed_by "$program" | grep -q '^libcups' || fail "the program itself names libcups"
needed_by "$module" | grep -q '^libcups\.so' || fail "the module does not name libcups"
for binary in "$program" "$module"; do
    needed=$(needed_by "$binary")
    [ -n "$needed" ] || fail "$binary names no shared library"
    for library in $needed; do
        # The dynamic linker itself is listed by its path alone.
        path=$(ldd "$binary" | awk -v name="$library" '
            $1 == name && $2 == "=>" { print $3 }
            $1 ~ ("/" name "$") { print $1 }')
        [ -n "$path" ] || fail "$library not found by ldd"
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")") ||
            fail "no package holds $path"
        package=$(echo "$owner" | head -n 1 | cut -d: -f1)
        echo "$depends" | grep -qxF "$package" ||
            fail "$library comes from $package, which is not in Depends: $(field Depends)"
    done
done
rm -rf "$work"
