#!/usr/bin/env bash
# Installs what is missing, builds, and plays Pellorix.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
tools/build.sh

status=0
build/pellorix || status=$?
if [ "$status" -ne 0 ]; then
    echo "Pellorix ended with status $status."
    if [ -s build/stderr.txt ]; then
        echo "build/stderr.txt holds:"
        cat build/stderr.txt
    fi
fi
exit "$status"
