#!/bin/sh
# Checks what the Debian package holds and what it depends on: its files where Debian puts
# them, its fields, every shared library the program and its print-queue module need by the
# package that ships it, the module's folder compiled into the program, and the release notes
# of its version.
#   package_check.sh DEB VERSION
set -eu
deb=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package: $*" >&2
    exit 1
}

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
module_dir=/usr/lib/$multiarch/testamero
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort)
expected="-rw-r--r-- root/root ./usr/share/doc/testamero/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/testamero/copyright
-rw-r--r-- root/root ./usr/share/man/man1/testamero.1.gz
-rw-r--r-- root/root .$module_dir/testamero-print-queue.so
-rw-r--r-- root/root .$module_dir/testamero-pdf-fonts.so
-rwxr-xr-x root/root ./usr/bin/testamero"
[ "$files" = "$(echo "$expected" | sort)" ] || fail "files:
$files"
# No maintainer script: nothing runs at install or removal.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | tr '\n' ' ')
[ "$control" = "./ ./control ./md5sums " ] || fail "control files: $control"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = testamero ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture: $(field Architecture)"
field Maintainer | grep -qx 'Testamero authors <[^ ]*@[^ ]*\.[^ ]*>' ||
    fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/testamero
module=$work/root$module_dir/testamero-print-queue.so
fonts_module=$work/root$module_dir/testamero-pdf-fonts.so
[ "$("$program" --version)" = "testamero $version" ] || fail "--version: $("$program" --version)"
gzip -dc "$work/root/usr/share/man/man1/testamero.1.gz" | head -n 1 | grep -qF "Testamero $version" ||
    fail "manual page header: $(gzip -dc "$work/root/usr/share/man/man1/testamero.1.gz" | head -n 1)"
gzip -dc "$work/root/usr/share/man/man1/testamero.1.gz" | grep -qF "$module_dir/testamero" ||
    fail "the manual page does not name $module_dir"
notes=$(dpkg-parsechangelog -l "$work/root/usr/share/doc/testamero/changelog.gz" -SVersion) ||
    fail "changelog.gz is not a Debian changelog"
[ "$notes" = "$version" ] || fail "the latest release notes are of $notes, not $version"
# A copy of the program away from its package looks for the module where the package has it.
grep -qaF "$module_dir" "$program" || fail "the program does not name $module_dir"
! grep -qaF /usr/local "$program" || fail "the program names a folder under /usr/local"

# Each library the program or the module names, found where the dynamic linker finds it, and
# the package that holds that file must be a dependency. The print service's client library is
# needed only by the module, so it must be named there and not by the program.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
needed_by() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
! needed_by "$program" | grep -q '^libcups' || fail "the program itself names libcups"
needed_by "$module" | grep -q '^libcups\.so' || fail "the module does not name libcups"
# fontconfig and HarfBuzz likewise only by the font module, whose font is a dependency too.
! { needed_by "$program"; needed_by "$module"; } | grep -q '^libfontconfig\|^libharfbuzz' ||
    fail "the program or the print-queue module names fontconfig or HarfBuzz"
needed_by "$fonts_module" | grep -q '^libharfbuzz-subset\.so' ||
    fail "the font module does not name HarfBuzz's subsetter"
echo "$depends" | grep -qx fonts-dejavu-core || fail "fonts-dejavu-core is not in Depends"
for binary in "$program" "$module" "$fonts_module"; do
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
