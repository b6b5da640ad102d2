#!/usr/bin/env bash
# Every table of controls in the docs is the one controls_table makes from
# platform/host/controls.h and the default keys: the manual page's, made by the
# build, and the copies the players' pages hold, row for row; and the lists of
# the buttons' names that keys.conf and the controller script take.
# The cross builds' reading of the table (cmake/controls_man.cmake) makes the
# same page.
# Usage: controls_tables_test.sh CONTROLS_TABLE SOURCE_DIR BUILD_DIR CMAKE
set -euo pipefail
generator=$1
cd "$2"
build=$3
exec python3 - "$generator" "$build" "$4" <<'PY'
import os, re, subprocess, sys, tempfile

generator, build, cmake = sys.argv[1:]
def made(form):
    return subprocess.run([generator, form], check=True, capture_output=True, text=True).stdout

def text_block(text):
    # The lines under the "Keys" heading, up to the first blank line.
    m = re.search(r"^Keys\n-+\n((?:.+\n)*)", text, re.M)
    return m.group(1) if m else None

def markdown_block(text):
    # The table under "## Controls".
    m = re.search(r"^## Controls\n\n((?:\|.*\n)+)", text, re.M)
    return m.group(1) if m else None

def html_block(text):
    m = re.search(r'<table id="controls">\n(.*?)</table>', text, re.S)
    return m.group(1) if m else None

def man_block(text):
    m = re.search(r"^\.SH CONTROLS\n(\.TS\n.*?\.TE\n)", text, re.S | re.M)
    return m.group(1) if m else None

copies = [
    (build + "/desktop/pellorix.6", man_block, "man"),
    ("README.md", markdown_block, "markdown"),
    ("platform/portable/README.txt", text_block, "text"),
    ("platform/portable/README-aarch64.txt", text_block, "text"),
    ("platform/windows/README.txt", text_block, "text"),
    ("platform/web/index.html", html_block, "html"),
]
failed = 0
for path, block, form in copies:
    found = block(open(path, encoding="utf-8").read())
    want = made(form)
    if found is None:
        print(f"FAILED: {path} has no table of controls where one is looked for")
        failed += 1
    elif found != want:
        print(f"FAILED: {path}'s table of controls is not the one platform/host/controls.h makes:")
        print(found + "-- where it should be (controls_table " + form + "):\n" + want)
        failed += 1
    else:
        print(f"{path}: the controls as platform/host/controls.h has them")
# The page as a cross build makes it.
with tempfile.TemporaryDirectory() as folder:
    crossed = os.path.join(folder, "pellorix.6")
    subprocess.run([cmake, "-DSOURCE_DIR=" + os.getcwd(), "-DIN=" + build + "/desktop/pellorix.6.configured",
                    "-DOUT=" + crossed, "-P", "cmake/controls_man.cmake"], check=True)
    if open(crossed, encoding="utf-8").read() != open(build + "/desktop/pellorix.6", encoding="utf-8").read():
        print("FAILED: cmake/controls_man.cmake makes another manual page than controls_table")
        failed += 1
    else:
        print("cmake/controls_man.cmake: the manual page controls_table makes")

# The lists of names keys.conf and the controller script take.
names = dict(line.split(":", 1) for line in made("names").strip().split("\n"))
buttons, stick, unplayed = (names[k].split() for k in ("buttons", "stick", "unplayed"))
def words(path, pattern):
    m = re.search(pattern, open(path, encoding="utf-8").read(), re.S)
    return re.findall(r"\b[A-Z_]{2,}\b", m.group(1)) if m else None
lists = [
    ("docs/playing.md, keys.conf's buttons", words("docs/playing.md", r"buttons are (.*?), and STICK_"), buttons),
    ("docs/playing.md, keys.conf's stick", words("docs/playing.md", r"buttons are .*?, and (.*?) for the stick"), stick),
    ("the manual page, keys.conf's buttons", words(build + "/desktop/pellorix.6", r"buttons named as above \((.*?)\)"), buttons),
    ("the manual page, keys.conf's stick", words(build + "/desktop/pellorix.6", r"the stick's directions\s+\((.*?)\)"), stick),
    # In the order of their bits, so compared as a set.
    ("docs/hacking.md, the script's buttons", sorted(words("docs/hacking.md", r"names joined by \+:(.*?), or a number") or []), sorted(buttons + unplayed)),
]
for what, found, want in lists:
    if found != want:
        print(f"FAILED: {what} are {found}; platform/host/controls.h has {want}")
        failed += 1
    else:
        print(f"{what}: as platform/host/controls.h has them")
sys.exit(1 if failed else 0)
PY
