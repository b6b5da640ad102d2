#!/usr/bin/env bash
# Installs what is missing, builds, and plays Pellorix. With no display, it plays
# a demo by itself, headless, and lists the screenshots the demo took. Only the
# game is built: the tests are ./test.sh's.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
tools/build.sh game

headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=true
    echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): playing the demo headless."
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=demo/demo.txt
fi

start=$(date +%s.%N)
status=0
build/pellorix || status=$?
if [ "$status" -ne 0 ]; then
    echo "Pellorix ended with status $status."
    if [ -s build/stderr.txt ]; then
        echo "build/stderr.txt holds:"
        cat build/stderr.txt
    fi
fi

if $headless; then
    # Only those this run wrote: older ones may lie beside them.
    mapfile -t shots < <(find build -maxdepth 1 -name 'screenshot.*.png' -newermt "@$start" | sort -V)
    if [ ${#shots[@]} -eq 0 ]; then
        echo "The demo took no screenshot."
    else
        echo "The demo took ${#shots[@]} screenshots:"
        printf '  %s\n' "${shots[@]}"
    fi
fi
exit "$status"
