#!/usr/bin/env bash
# Fuzzes one of the parsers of what players and testers write, from its seeds
# in tests/fuzz/seeds/NAME with tests/fuzz/NAME.dict:
#   controller_script  the controller script (and so every recording)
#   key_config         keys.conf
#   command_line       the command line, arguments split at NUL or line break
#   picture            a PNG or BMP picture, through the loaders of the editions that read their own
#   file_check         a data file, judged by what tells why it failed to load, and its picture size
# Usage: tools/fuzz.sh [NAME|FUZZER [SECONDS]]
#   NAME runs the sanitizer build's fuzzer (build-sanitize/, or BUILD_DIR);
#   FUZZER is the path of one, named NAME_fuzzer. Defaults: controller_script, 600 s.
# What it finds is kept beside the fuzzer: fuzz/NAME/corpus/, and
# fuzz/NAME/crash-* for an input that broke the parser. The run has a HOME,
# XDG folders and TMPDIR of its own, which must be empty again at its end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-controller_script}
seconds=${2:-600}
if [[ $target == */* ]]; then
    fuzzer=$target
else
    fuzzer=${BUILD_DIR:-$root/build-sanitize}/tests/${target}_fuzzer
fi
name=$(basename "$fuzzer")
name=${name%_fuzzer}
if [[ ! -x $fuzzer || ! -d $root/tests/fuzz/seeds/$name ]]; then
    echo "fuzz.sh: no fuzzer $fuzzer with seeds in tests/fuzz/seeds/$name" >&2
    exit 2
fi
work=$(dirname "$fuzzer")/fuzz/$name
mkdir -p "$work/corpus"
scratch=$(mktemp -d "$work/home.XXXXXX")
status=0
HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_STATE_HOME=$scratch/state \
    XDG_CACHE_HOME=$scratch/cache TMPDIR=$scratch \
    "$fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=10 -print_final_stats=1 \
    -dict="$root/tests/fuzz/$name.dict" -artifact_prefix="$work/" \
    "$work/corpus" "$root/tests/fuzz/seeds/$name" || status=$?
if [[ $status == 0 && -n $(ls -A "$scratch") ]]; then
    echo "fuzz.sh: the $name fuzzer left files behind:" >&2
    find "$scratch" -mindepth 1 >&2
    status=1
fi
rm -rf "$scratch"
exit "$status"
