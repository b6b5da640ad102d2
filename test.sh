#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once
# under the sanitizers. The long-play tests (label "long") have their own
# command, in the README.
#
# An edition whose packages can't be installed is skipped on a developer's
# machine, and said so in the summary at the end; under CI=true a skipped
# edition fails the run, with its reason.
set -euo pipefail
cd "$(dirname "$0")"

# suite, skip, and the summary said when the run ends.
source tools/suites.sh
plan "unit and end-to-end tests" "the docs held to the source" "the same under the sanitizers" "the web edition in a browser" \
    "the Windows edition under Wine" "the portable tarball in bare Debian roots" "the aarch64 tarball under qemu" \
    "the README's commands in bare Debian 11, 12 and 13 roots"
# PELLORIX_NATIVE_ONLY=true: the first suite alone, as a bare root runs it (tests/bare/run.sh).
native_only=${PELLORIX_NATIVE_ONLY:-false}
$native_only && planned=("unit and end-to-end tests")

tools/install_deps.sh libgtest-dev xvfb x11-apps libx11-dev libxtst6 openbox dpkg-dev file lintian desktop-file-utils appstream \
    clang libclang-rt-dev vorbis-tools shellcheck
tools/build.sh
suite "unit and end-to-end tests" ctest --test-dir build --output-on-failure -j"$(nproc)" -LE "long|docs"
$native_only && exit "$status"
# The docs against the source: tables of controls, departures' files, versions.
suite "the docs held to the source" ctest --test-dir build --output-on-failure -L docs

# ASan, LSan and UBSan over the same suite, with 20 s of fuzzing for each parser of
# what players write (the controller script, keys.conf, the command line).
tools/build_sanitize.sh
suite "the same under the sanitizers" \
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE "long|package|data|docs"

# The web edition in headless Chromium, and in WebKitGTK (on Xvfb) and Firefox ESR.
if tools/install_deps.sh emscripten chromium webkit2gtk-driver firefox-esr xvfb dpkg-dev python3; then
    suite "the web edition in a browser" tests/web/run.sh
else
    skip "the web edition in a browser" "emscripten or a browser could not be installed"
fi

# The Windows edition under Wine, against build/pellorix.
if tools/install_deps.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine dpkg-dev zip unzip \
        xvfb x11-apps x11-utils python3; then
    suite "the Windows edition under Wine" tests/windows/run.sh
else
    skip "the Windows edition under Wine" "MinGW-w64 or Wine could not be installed"
fi
# The portable tarball in bare Debian 11, 12 and 13 roots and on Xvfb, against
# build/pellorix; its menu entry through desktop-file-validate and GLib's gio.
if tools/install_deps.sh mmdebstrap patchelf dpkg-dev binutils xvfb x11-apps x11-utils python3 gcc \
        desktop-file-utils libglib2.0-bin; then
    suite "the portable tarball in bare Debian roots" tests/portable/run.sh
else
    skip "the portable tarball in bare Debian roots" "mmdebstrap or Xvfb could not be installed"
fi
# The aarch64 tarball under qemu: in a bare arm64 root and on Xvfb, against build/pellorix.
if tools/install_deps.sh qemu-user-static mmdebstrap patchelf binutils binutils-aarch64-linux-gnu dpkg-dev \
        xvfb x11-apps x11-utils python3; then
    suite "the aarch64 tarball under qemu" tests/portable/aarch64.sh
else
    skip "the aarch64 tarball under qemu" "qemu-user-static, mmdebstrap or Xvfb could not be installed"
fi
# The README's ./play.sh, test.sh's first suite and ./package.sh in bare Debian
# 13 and 12 roots, cloned from HEAD; ./play.sh's sentence in a bare Debian 11.
if tools/install_deps.sh mmdebstrap git dpkg-dev; then
    suite "the README's commands in bare Debian 11, 12 and 13 roots" tests/bare/run.sh
else
    skip "the README's commands in bare Debian 11, 12 and 13 roots" "mmdebstrap could not be installed"
fi
exit "$status"
