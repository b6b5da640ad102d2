#!/usr/bin/env bash
# Fuzzes the controller-script parser, from the seeds in tests/fuzz/seeds.
# Usage: tools/fuzz.sh [FUZZER [SECONDS]]   (default: the sanitizer build's, 600 s)
# What it finds is kept beside the fuzzer: fuzz/corpus/, and fuzz/crash-* for
# an input that broke the parser.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzzer=${1:-$root/build-sanitize/tests/controller_script_fuzzer}
seconds=${2:-600}
work=$(dirname "$fuzzer")/fuzz
mkdir -p "$work/corpus"
exec "$fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=10 -print_final_stats=1 \
    -dict="$root/tests/fuzz/controller_script.dict" -artifact_prefix="$work/" \
    "$work/corpus" "$root/tests/fuzz/seeds"
