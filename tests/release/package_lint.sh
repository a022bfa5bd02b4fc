#!/bin/sh
# Puts the Debian package through Debian's own checks: lintian, every tag shown, must report
# nothing, and hardening-check must find the stack protector, fortified functions, read-only
# relocations and immediate binding in the program and in the print-queue module.
#   package_lint.sh DEB BUILD_FOLDER
# BUILD_FOLDER is the folder the package was built in, whose compile commands show the flags.
set -eu
deb=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package: $*" >&2
    exit 1
}

# lintian warns on its standard error when it runs as root, which CI does.
tags=$(lintian -I --pedantic "$deb" 2>"$work/lintian.err") ||
    fail "lintian failed: $tags $(cat "$work/lintian.err")"
[ -z "$tags" ] || fail "lintian:
$tags"

# A binary whose every call that has a fortified form was made with a size the compiler could
# not know has nothing to fortify, and hardening-check says "only unprotected functions found".
# That verdict is taken only when every compile command of the build had _FORTIFY_SOURCE.
fortified_build() {
    commands=$(grep -c '"command":' "$build/compile_commands.json")
    fortified=$(grep '"command":' "$build/compile_commands.json" | grep -c -- '-D_FORTIFY_SOURCE=[23] ')
    [ "$commands" -gt 0 ] && [ "$commands" -eq "$fortified" ]
}

dpkg-deb -x "$deb" "$work/root"
for binary in "$work"/root/usr/bin/testamero "$work"/root/usr/lib/*/testamero/*.so; do
    report=$(hardening-check --verbose "$binary" || true)
    echo "$report"
    for check in "Stack protected" "Read-only relocations" "Immediate binding"; do
        echo "$report" | grep -q "^ $check: yes" || fail "$binary: $check: not found"
    done
    echo "$report" | grep -q "^ Fortify Source functions: yes" && continue
    if echo "$report" | grep -q "^ Fortify Source functions: no, only unprotected functions found"; then
        fortified_build || fail "$binary: no fortified function, and not every source was built with _FORTIFY_SOURCE"
        continue
    fi
    fail "$binary: fortified functions not found"
done
