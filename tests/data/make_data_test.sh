#!/usr/bin/env bash
# Makes every data file and icon again into a temporary folder and compares
# them, byte for byte, with the committed ones: a file that differs, is
# missing or is not made at all fails. Usage: make_data_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! command -v oggenc >/dev/null; then
    echo "oggenc is missing: install vorbis-tools (./test.sh does)" >&2
    exit 1
fi
python3 "$source_dir/tools/make_data.py" "$out"

status=0
for room in data desktop/icons; do
    # Both ways round: a file made but not committed fails as much as one
    # committed but no longer made.
    if ! diff -r --no-dereference "$source_dir/$room" "$out/$room"; then
        echo "FAILED: $room differs from what tools/make_data.py makes" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "every file of data/ and desktop/icons/ made again, byte for byte"
exit "$status"
