#!/usr/bin/env bash
# Installs what is missing, builds, and prints one table: what Pellorix's work
# costs on this machine beside the least such work can cost, in the same run.
# Arguments go to build/bench/pellorix_bench (--short, --in-process-only, or
# Google Benchmark's own options).
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh libbenchmark-dev xvfb
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target pellorix pellorix_bench flip_times
exec build/bench/pellorix_bench "$@"
