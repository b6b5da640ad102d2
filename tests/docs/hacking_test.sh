#!/usr/bin/env bash
# docs/hacking.md held to the source: no table row over 400 characters; the
# console's entry points in "One way" are the include check's list; each
# edition's stand-ins are the list its build reads.
# Usage: hacking_test.sh SOURCE_DIR [HACKING_MD]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
exec python3 - "${2:-docs/hacking.md}" <<'PY'
import re, sys

doc = sys.argv[1]
text = open(doc, encoding="utf-8").read()
wrong = []

for number, line in enumerate(text.split("\n"), 1):
    if line.startswith("|") and len(line) > 400:
        wrong.append(f"{doc}:{number}: a table row of {len(line)} characters (400 at most)")

# The entry points: the include check's array against the sentence of "One way".
script = open("tests/layout/one_way_includes.sh", encoding="utf-8").read()
listed = re.search(r"^console_entry_points=\((.*?)^\)", script, re.S | re.M)
points = listed.group(1).split() if listed else []
said = re.search(r"entry points they stand on:(.*?)\sof\s+the\s+host,\s+and(.*?)\sof\s+the\s+seams", text, re.S)
if not points or not said:
    wrong.append("no list of the console's entry points found in the include check or in One way")
else:
    for room, words in (("host", said.group(1)), ("seams", said.group(2))):
        docs = sorted(re.findall(r"`([^`]+)`", words))
        source = sorted(p.split("/")[-1] for p in points if p.startswith(f"platform/{room}/"))
        if docs != source:
            wrong.append(f"One way names the {room}'s entry points {docs}; tests/layout/one_way_includes.sh {source}")

# The stand-ins: each edition's list in its .cmake against its line here.
for cmake in ("platform/web/web.cmake", "platform/windows/windows.cmake", "platform/portable/portable.cmake"):
    build = open(cmake, encoding="utf-8").read()
    named = re.search(r"set\(\w+_stand_ins (.*?)\)", build, re.S) or re.search(r"STAND_INS (\S+)", build)
    source = sorted(named.group(1).split()) if named else []
    line = re.search(rf"^- `{re.escape(cmake)}`: (.*)$", text, re.M)
    docs = sorted(re.findall(r"`([^`]+)`", line.group(1))) if line else None
    if docs is None:
        wrong.append(f"{doc} has no line '- `{cmake}`: ...' of its stand-ins")
    elif docs != source:
        wrong.append(f"{doc} lists the stand-ins of {cmake} as {docs}; the build, {source}")

if wrong:
    print("FAILED:")
    print("\n".join(wrong))
    sys.exit(1)
print(f"{doc}: rows short, entry points and stand-ins as the source has them")
PY
