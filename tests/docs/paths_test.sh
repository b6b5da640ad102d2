#!/usr/bin/env bash
# Every repository path the docs write (in backquotes, from one of the
# source's top folders) is in the tree, so that a file moved or renamed takes
# its docs with it. Placeholders (N, NAME, *, <...>) and the example edition
# of hacking.md (platform/handheld/) are no paths.
# Usage: paths_test.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
exec python3 - README.md docs/*.md tools/README.md <<'PY'
import os, re, sys

tops = "platform|game|menus|tests|tools|cmake|desktop|docs|screenshot|startup|bench|data|demo"
missing = []
for doc in sys.argv[1:]:
    for number, line in enumerate(open(doc, encoding="utf-8"), 1):
        for path in re.findall(rf"`((?:{tops})/[^`\s]*)`", line):
            if re.search(r"[*<]|\bN\b|NAME|^platform/handheld/", path):
                continue
            if not os.path.exists(path.rstrip("/")):
                missing.append(f"{doc}:{number}: {path} is not in the tree")
if missing:
    print("FAILED:")
    print("\n".join(missing))
    sys.exit(1)
print("every path the docs write is in the tree")
PY
