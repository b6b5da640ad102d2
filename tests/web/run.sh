#!/usr/bin/env bash
# Builds the web edition and plays it in headless Chromium, against the desktop
# build's snaps (build/pellorix must be built).
set -euo pipefail
cd "$(dirname "$0")/../.."
./web.sh --build
python3 tests/web/browser_test.py build-web/site build/pellorix
python3 tests/web/phone_test.py build-web/site build/pellorix
for test in gamepad replay pacing; do python3 "tests/web/${test}_test.py" build-web/site build/pellorix; done
