#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once
# under the sanitizers. The long-play tests (label "long") have their own
# command, in the README.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh xvfb x11-apps libx11-dev libxtst6 openbox dpkg-dev lintian desktop-file-utils appstream \
    clang libclang-rt-dev
tools/build.sh
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE long || status=1

# ASan, LSan and UBSan over the same suite, with 20 s of fuzzing for each parser of
# what players write (the controller script, keys.conf, the command line).
tools/build_sanitize.sh
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE "long|package" || status=1

# The web edition in headless Chromium; skipped only when its packages can't be installed.
if tools/install_deps.sh emscripten chromium dpkg-dev python3; then
    tests/web/run.sh || status=1
else
    echo "SKIPPED: the web edition's browser test (emscripten or chromium could not be installed)"
fi

# The Windows edition under Wine, against build/pellorix; skipped only when its packages can't be installed.
if tools/install_deps.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine dpkg-dev zip unzip \
        xvfb x11-apps x11-utils python3; then
    tests/windows/run.sh || status=1
else
    echo "SKIPPED: the Windows edition's tests under Wine (MinGW-w64 or Wine could not be installed)"
fi
# The portable tarball in bare Debian 12 and 13 roots and on Xvfb, against build/pellorix;
# skipped only when its packages can't be installed.
if tools/install_deps.sh mmdebstrap patchelf dpkg-dev binutils xvfb x11-apps x11-utils python3; then
    tests/portable/run.sh || status=1
else
    echo "SKIPPED: the portable tarball's tests (mmdebstrap or Xvfb could not be installed)"
fi
exit "$status"
