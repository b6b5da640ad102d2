#!/usr/bin/env bash
# Measures the high-water mark of the user_main thread's stack on an Xvfb
# display of its own, through SDL's x11 driver, with the software and then the
# OpenGL renderer, over the run in tests/stack/game.txt.
# Usage: tools/measure_stack.sh   (after tools/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lib="$root/build/tests/libstack_high_water.so"
[ -f "$lib" ] || { echo "build first: tools/build.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

cp "$root/build/pellorix" "$work/pellorix"
ln -s "$root/data" "$work/data"
for renderer in software opengl; do
    rm -f "$work/stack.txt"
    (cd "$work" && env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$renderer" \
        DISPLAY="$display" PELLORIX_CONTROLLER="$root/tests/stack/game.txt" \
        STACK_HIGH_WATER_FILE="$work/stack.txt" LD_PRELOAD="$lib" ./pellorix)
    read -r _ requested _ used < "$work/stack.txt"
    printf '%-8s user_main stack: %d of %d bytes used (%d KiB of %d KiB)\n' \
        "$renderer" "$used" "$requested" $((used / 1024)) $((requested / 1024))
done
