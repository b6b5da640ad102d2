#!/usr/bin/env bash
# Configures and builds into build-sanitize/ with clang, under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer, with the fuzzers of the controller
# script, keys.conf, the command line and the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DPELLORIX_SANITIZE=ON -DPELLORIX_FUZZ=ON >/dev/null
cmake --build build-sanitize -j"$build_jobs"
