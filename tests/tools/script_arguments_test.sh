#!/usr/bin/env bash
# The top-level scripts refuse a wrong argument with their usage and status
# 2, before they install or build anything. Usage: script_arguments_test.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}"
failures=0
shims=$(mktemp -d)
trap 'rm -rf "$shims"' EXIT
# What installing would ask first, and then run: each says it was asked.
for tool in dpkg-query apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/asked"\nexit 1\n' "$tool" "$shims" >"$shims/$tool"
    chmod +x "$shims/$tool"
done

# CASE: a name; then the command, whose status must be 2 with LINE in what it says.
refused() {
    local name=$1 line=$2 out code
    shift 2
    rm -f "$shims/asked"
    out=$(PATH="$shims:$PATH" "$@" 2>&1 </dev/null)
    code=$?
    [ "$code" -eq 2 ] || { echo "FAILED: $name: status $code, not 2:"$'\n'"$out"; failures=$((failures + 1)); }
    grep -qF -- "$line" <<<"$out" || { echo "FAILED: $name: no '$line' in:"$'\n'"$out"; failures=$((failures + 1)); }
    if [ -f "$shims/asked" ]; then
        echo "FAILED: $name: it went on to install:"; cat "$shims/asked"
        failures=$((failures + 1))
    fi
}

refused "web.sh --port without its number" "usage: ./web.sh" ./web.sh --port
refused "web.sh with an unknown option" "usage: ./web.sh" ./web.sh --no-such-option
refused "package.sh for an unknown architecture" "package.sh: no such architecture: sparc" ./package.sh sparc
refused "portable.sh for an unknown architecture" "portable.sh: no such architecture: sparc" ./portable.sh sparc

[ "$failures" -eq 0 ] || exit 1
echo "web.sh, package.sh and portable.sh refuse a wrong argument before anything else"
