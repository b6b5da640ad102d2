#!/usr/bin/env bash
# docs/hacking.md's table of link-time wraps against the lists the build reads
# (platform/wraps/EDITION.cmake): every call a list wraps is in the table with
# "yes" under that edition, and every "yes" in the table is in that list.
# Usage: wraps_table_test.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}" || exit 2

editions=(linux web windows)  # the table's columns after the call, in order

# "edition call" for each call an edition's list wraps.
from_lists() {
    local edition
    for edition in "${editions[@]}"; do
        sed -n '/^set(edition_wraps/,/)/p' "platform/wraps/$edition.cmake" |
            sed -e 's/#.*//' -e 's/set(edition_wraps//' -e 's/)//' |
            tr -s ' \t' '\n\n' | sed '/^$/d' | sed "s/^/$edition /"
    done
}

# The same, from the rows of the table under "## Link-time interception".
from_table() {
    awk -v names="${editions[*]}" '
        BEGIN { n = split(names, edition, " ") }
        /^## / { inside = ($0 == "## Link-time interception") }
        inside && /^\| `/ {
            split($0, cell, "|")
            calls = cell[2]
            for (i = 1; i <= n; ++i) {
                answer = cell[2 + i]
                gsub(/ /, "", answer)
                if (answer != "yes" && answer != "no") {
                    print "bad cell: " $0 > "/dev/stderr"
                    bad = 1
                    continue
                }
                if (answer != "yes") continue
                rest = calls
                while (match(rest, /`[^`]*`/)) {
                    print edition[i], substr(rest, RSTART + 1, RLENGTH - 2)
                    rest = substr(rest, RSTART + RLENGTH)
                }
            }
        }
        END { exit bad }' docs/hacking.md
}

lists=$(from_lists | sort)
table=$(from_table) || exit 1
table=$(sort <<<"$table")
if [ -z "$lists" ] || [ -z "$table" ]; then
    echo "no wraps read from platform/wraps/ or docs/hacking.md" >&2
    exit 2
fi
missing=$(comm -23 <(echo "$lists") <(echo "$table"))
extra=$(comm -13 <(echo "$lists") <(echo "$table"))
[ -n "$missing" ] && sed 's/^\([^ ]*\) \(.*\)/hacking.md has no "yes" for \2 under \1, which platform\/wraps\/\1.cmake wraps/' <<<"$missing"
[ -n "$extra" ] && sed 's/^\([^ ]*\) \(.*\)/hacking.md says \1 wraps \2, which platform\/wraps\/\1.cmake does not/' <<<"$extra"
if [ -n "$missing$extra" ]; then
    exit 1
fi
echo "hacking.md's table of wraps is every edition's list"
