#!/usr/bin/env bash
# Builds the web edition and plays it in headless Chromium, against the desktop
# build's snaps (build/pellorix must be built), and the few checks of
# engines_test.py in WebKitGTK and Firefox too. Every test runs, whatever the
# one before it found.
set -euo pipefail
cd "$(dirname "$0")/../.."
./web.sh --zip
# The checks of the console layer's own files, in pages of their own
# (tests/web/pictures.cmake); Emscripten's optimiser needs acorn, as in web.sh.
NODE_PATH=/usr/share/nodejs cmake --build build-web --target pictures_check -j2 >build-web/checks.log 2>&1 ||
    { tail -20 build-web/checks.log; exit 1; }
status=0
python3 tests/web/pictures_test.py build-web/checks || status=1
for test in browser engines phone gamepad replay refusal zip pacing life corpus; do
    python3 "tests/web/${test}_test.py" build-web/site build/pellorix || status=1
done
exit "$status"
