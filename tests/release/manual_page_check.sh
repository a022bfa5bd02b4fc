#!/bin/sh
# Checks the configured manual page as both manual page tools read it: no warning from either,
# no line over 80 characters in the source or on an 80-column terminal, the version in its
# header, and the sections a reader looks for.
#   manual_page_check.sh PAGE VERSION
set -eu
page=$1 version=$2
fail() {
    echo "manual page: $*" >&2
    exit 1
}

lint=$(mandoc -Tlint "$page" 2>&1) || fail "mandoc -Tlint: $lint"
[ -z "$lint" ] || fail "mandoc -Tlint: $lint"
groff=$(groff -ww -z -man "$page" 2>&1) || fail "groff: $groff"
[ -z "$groff" ] || fail "groff: $groff"

long=$(awk 'length > 80 { print FILENAME ":" FNR ": " $0 }' "$page")
[ -z "$long" ] || fail "source lines over 80 characters:
$long"
shown=$(mandoc -Tascii -Owidth=80 "$page" | sed 's/.\x08//g')
wide=$(echo "$shown" | awk 'length > 80')
[ -z "$wide" ] || fail "shown lines over 80 characters:
$wide"

# The page's words as one line, so a phrase is found wherever the lines break.
words=$(echo "$shown" | tr -s ' \n' '  ')
head -n 1 "$page" | grep -qF "\"Testamero $version\"" || fail "header: $(head -n 1 "$page")"
for topic in "OPTIONS" "EXAMPLES" "SEE ALSO" "lp(1), lpoptions(1), lpstat(1)" "40 columns by 24 rows" \
    "Ctrl-Z" "kill -TSTP" "TESTAMERO_PRINTER=cups: testamero" "cups:queue" "lpstat -p" \
    "< answers.txt" "EXIT STATUS"; do
    echo "$words" | grep -qF -- "$topic" || fail "says nothing of $topic"
done
# Printing to a file and then through lp breaks the will's lines and its signature blocks.
! echo "$words" | grep -q 'lp will' || fail "still advises lp on a printed file"
