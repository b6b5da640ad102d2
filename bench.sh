#!/usr/bin/env bash
# Installs what is missing, builds, and prints one table: what Pellorix's work
# costs on this machine beside the least such work can cost, in the same run.
# --build-dir DIR (first) builds and runs in DIR instead of build/; the other
# arguments go to the benchmark (--short, --in-process-only, --program-only,
# --program FILE, or Google Benchmark's own options).
set -euo pipefail
cd "$(dirname "$0")"
source tools/jobs.sh
build=build
if [[ ${1:-} == --build-dir ]]; then
    build=${2:?--build-dir needs a folder}
    shift 2
fi
tools/install_deps.sh libgtest-dev libbenchmark-dev xvfb
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$build_jobs" --target pellorix pellorix_bench flip_times window_floor
exec "$build"/bench/pellorix_bench "$@"
