#!/usr/bin/env bash
# The version is written in one place, project(... VERSION ...) in
# CMakeLists.txt: every other file takes it from the build or from
# tools/version.sh, and the docs write VERSION. Fails naming each file that writes it out.
# Usage: one_version_test.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
version=$(tools/version.sh)
[[ "$version" =~ ^[0-9]+(\.[0-9]+)+$ ]] || { echo "FAILED: tools/version.sh printed '$version'"; exit 1; }
quoted=${version//./\\.}
# The ways a version is written: after the name (Pellorix X.Y, pellorix_X.Y,
# Pellorix-X.Y), as a quoted literal of its own, or in a version field.
pattern="([Pp]ellorix[ _-]v?|\"|VERSION[ =:]+|[Vv]ersion[\" =:]+)$quoted([^0-9.]|\$)"
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files)
else
    files=$(find . -type f ! -path './build*' ! -path './.git/*' ! -path './data/*' | sed 's|^\./||')
fi
# Recordings kept as tests (the corpus, an earlier format's) name the version
# that made them, which is not this one's to follow.
mapfile -t checked < <(grep -vE '(^|/)CMakeLists\.txt$|^tests/(recordings|corpus)/.*\.txt$' <<<"$files")
found=$(grep -nIE "$pattern" "${checked[@]}" /dev/null || true)
# CMakeLists.txt files other than the top one may not write it either.
mapfile -t lists < <(grep -E '.+/CMakeLists\.txt$' <<<"$files")
found+=$(grep -nIE "$pattern" "${lists[@]}" /dev/null || true)
if [ -n "$found" ]; then
    echo "FAILED: the version $version written out beside CMakeLists.txt:"
    echo "$found"
    exit 1
fi
echo "the version $version is written in CMakeLists.txt alone"
