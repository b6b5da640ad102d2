#!/usr/bin/env bash
# Configures and builds into build/: the game and every test, or with `game`
# the game alone and its desktop files (./play.sh, ./package.sh), which need
# no test library. A build folder made for the tests keeps them; one made for
# the game gets them when tools/build.sh is run without `game`. A failure is said in a sentence, above
# the errors CMake or the compiler printed.
# Usage: tools/build.sh [game]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
if [ "${1:-}" = game ]; then
    [ -f build/CMakeCache.txt ] || configure+=(-DBUILD_TESTING=OFF)
    targets=(--target pellorix desktop_files)
else
    configure+=(-DBUILD_TESTING=ON)
fi
mkdir -p build
if ! cmake -S . -B build "${configure[@]}" >build/configure.log 2>&1; then
    echo "pellorix: configuring the build (cmake) failed: a package may be missing (tools/install_deps.sh" \
         "installs them); what CMake said is below, and in build/configure.log." >&2
    cat build/configure.log >&2
    exit 1
fi
code=0
cmake --build build -j"$build_jobs" "${targets[@]}" 2>&1 | tee build/build.log || code=${PIPESTATUS[0]}
if [ "$code" -ne 0 ]; then
    echo >&2
    echo "pellorix: building (cmake --build build) failed, status $code: a compiler's or linker's error" \
         "is below, the whole output in build/build.log; mend it or run tools/install_deps.sh, then again." >&2
    grep -i -A3 "error" build/build.log | head -n 40 >&2
    exit 1
fi
