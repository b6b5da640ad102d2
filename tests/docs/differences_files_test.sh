#!/usr/bin/env bash
# Every departure in docs/differences.md ends with the line that names the files
# making it, "Files: `a`, `b`.", and every file named is in the tree, so that a
# departure can be found from the code and the code from its departure.
# Usage: differences_files_test.sh SOURCE_DIR [DIFFERENCES_MD]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
doc=${2:-docs/differences.md}
exec python3 - "$doc" <<'PY'
import os, re, sys

doc = sys.argv[1]
lines = open(doc, encoding="utf-8").read().split("\n")
form = re.compile(r"^\s*Files: `[^`]+`(, `[^`]+`)*\.$")
wrong = []
entries = 0
start = None  # the line number of the entry being read
last = None   # its last line so far


def close():
    global start, last
    if start is not None:
        line = lines[last - 1]
        if not form.match(line):
            wrong.append(f"{doc}:{start}: the entry does not end with a line 'Files: `path`, `path`.'")
        else:
            for path in re.findall(r"`([^`]+)`", line):
                if not os.path.exists(path):
                    wrong.append(f"{doc}:{last}: no file {path} in the tree")
    start = last = None


for number, line in enumerate(lines, 1):
    if line.startswith("- **"):
        close()
        start = last = number
        entries += 1
    elif line.startswith("#") or line.startswith("- ") or not line.strip():
        close()
    elif start is not None:
        last = number
    if line.lstrip().startswith("Files:") and start is None:
        wrong.append(f"{doc}:{number}: a Files line outside an entry")
close()

if entries == 0:
    wrong.append(f"{doc}: no entries found (each starts '- **')")
if wrong:
    print("FAILED:")
    print("\n".join(wrong))
    sys.exit(1)
print(f"every one of the {entries} departures names its files, and they are in the tree")
PY
