#!/usr/bin/env bash
# The top-level scripts and those of tools/ are free of shellcheck's warnings
# and errors, each read with the scripts it sources. Without shellcheck the
# test is skipped, and under CI=true fails.
# Usage: shellcheck_test.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
if ! command -v shellcheck >/dev/null; then
    echo "shellcheck is not installed"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
scripts=(*.sh tools/*.sh)
# From the top, where the scripts' own `source tools/...` lines start.
if shellcheck --external-sources --severity=warning "${scripts[@]}"; then
    echo "shellcheck: no warning in ${#scripts[@]} scripts"
else
    echo "FAILED: shellcheck's warnings above"
    exit 1
fi
