#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once
# under the sanitizers. The long-play tests (label "long") have their own
# command, in the README.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh xvfb x11-apps libx11-dev clang libclang-rt-dev
tools/build.sh
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE long || status=1

# ASan, LSan and UBSan over the same suite, with a short fuzzing run.
tools/build_sanitize.sh
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE long || status=1
exit "$status"
