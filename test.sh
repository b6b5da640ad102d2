#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh xvfb x11-apps libx11-dev libxtst6 openbox dpkg-dev lintian desktop-file-utils appstream
tools/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The web edition in headless Chromium; skipped only when its packages can't be installed.
if tools/install_deps.sh emscripten chromium dpkg-dev python3; then
    tests/web/run.sh
else
    echo "SKIPPED: the web edition's browser test (emscripten or chromium could not be installed)"
fi
