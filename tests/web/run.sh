#!/usr/bin/env bash
# Builds the web edition and plays it in headless Chromium, against the desktop
# build's snaps (build/pellorix must be built). Every test runs, whatever the
# one before it found.
set -euo pipefail
cd "$(dirname "$0")/../.."
./web.sh --zip
status=0
for test in browser phone gamepad replay refusal zip pacing life corpus; do
    python3 "tests/web/${test}_test.py" build-web/site build/pellorix || status=1
done
exit "$status"
