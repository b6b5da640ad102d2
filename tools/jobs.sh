# shellcheck shell=bash
# How many compilers a build runs at once, the one rule of every script that
# builds: PELLORIX_JOBS if it is set, else one per processor. Sourced; sets
# $build_jobs.
build_jobs=${PELLORIX_JOBS:-$(nproc)}
[[ "$build_jobs" =~ ^[1-9][0-9]*$ ]] || { echo "PELLORIX_JOBS: not a number of jobs: $build_jobs" >&2; exit 2; }
