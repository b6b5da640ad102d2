#!/usr/bin/env bash
# The include check on small trees: a tree whose includes all run one way
# passes, and each kind of include that once slipped through fails, the check
# naming the file and the header.
# Usage: one_way_includes_test.sh [CHECK]
set -uo pipefail
check=${1:-$(dirname "$0")/one_way_includes.sh}
rooms_file=$(realpath "$(dirname "$0")/../../cmake/rooms.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A tree whose includes all run one way, relative includes among them.
good_tree() {
    local root=$1
    mkdir -p "$root"/{cmake,menus,game,screenshot,startup,platform/{console,host,linux,seams,wraps,web,windows,sdl_image}}
    cp "$rooms_file" "$root/cmake/rooms.txt"
    echo '#include "platform/console/ctrl.h"' >"$root/game/controls.cpp"
    echo '#include "jeu.h"' >>"$root/game/controls.cpp"
    echo '#pragma once' >"$root/game/jeu.h"
    printf '#include "menus/menus.h"\n#include "startup/pspfrequence.h"\n' >"$root/startup/psp_main.cpp"
    echo '#pragma once' >"$root/startup/pspfrequence.h"
    echo '#pragma once' >"$root/menus/menus.h"
    echo '#include "platform/console/ctrl.h"' >"$root/menus/main.cpp"
    echo '#pragma once' >"$root/platform/console/ctrl.h"
    echo '#pragma once' >"$root/platform/console/debug_font.h"
    printf '#include "debug_font.h"\n#include "platform/host/gamepad.h"\n' >"$root/platform/console/debug_font.cpp"
    printf '#include "platform/wraps/wraps.h"\n' >"$root/platform/console/rand.cpp"
    echo '#pragma once' >"$root/platform/host/gamepad.h"
    echo '#pragma once' >"$root/platform/host/blit_clip.h"
    echo '#pragma once' >"$root/platform/wraps/wraps.h"
    printf '#include "../host/gamepad.h"\n#include "platform/console/ctrl.h"\n' >"$root/platform/linux/gamepad.cpp"
    printf '#include "platform/host/gamepad.h"\n#include "touch.h"\n' >"$root/platform/web/gamepad.cpp"
    echo '#pragma once' >"$root/platform/web/touch.h"
    printf '#include "platform/sdl_image/loader.h"\n#include "platform/host/gamepad.h"\n' >"$root/platform/windows/gamepad.cpp"
    printf '#include "loader.h"\n' >"$root/platform/sdl_image/loader.cpp"
    echo '#pragma once' >"$root/platform/sdl_image/loader.h"
    echo '#include <SDL.h>' >"$root/platform/seams/trace.cpp"
}

# NAME, then the file to write, the line it gets, and the header the check must name.
bad_cases=(
    "relative path|game/controls.cpp|#include \"../platform/host/gamepad.h\"|platform/host/gamepad.h"
    "relative path beside the file|platform/linux/gamepad.cpp|#include \"../../game/jeu.h\"|game/jeu.h"
    "indented include|game/controls.cpp|   #include \"platform/host/gamepad.h\"|platform/host/gamepad.h"
    "space after the hash|menus/main.cpp|#  include \"platform/linux/gamepad.cpp\"|platform/linux/gamepad.cpp"
    "console includes start-up code|platform/console/debug_font.cpp|#include \"startup/pspfrequence.h\"|startup/pspfrequence.h"
    "console includes a screen|platform/console/debug_font.cpp|#include \"../../menus/menus.h\"|menus/menus.h"
    "console includes a host file that is no entry point|platform/console/debug_font.cpp|#include \"platform/host/blit_clip.h\"|platform/host/blit_clip.h"
    "start-up code includes the host|startup/psp_main.cpp|#include \"platform/host/gamepad.h\"|platform/host/gamepad.h"
    "host includes start-up code|platform/linux/gamepad.cpp|#include \"startup/pspfrequence.h\"|startup/pspfrequence.h"
    "host includes a console service|platform/seams/trace.cpp|#include \"platform/console/debug_font.h\"|platform/console/debug_font.h"
    "stand-in for a console file keeps the console's arrows|platform/web/debug_font.cpp|#include \"platform/host/blit_clip.h\"|platform/host/blit_clip.h"
    "host includes an edition's file|platform/linux/gamepad.cpp|#include \"platform/web/touch.h\"|platform/web/touch.h"
    "an edition includes another's file|platform/windows/gamepad.cpp|#include \"platform/web/touch.h\"|platform/web/touch.h"
    "host includes a shared room's file|platform/linux/gamepad.cpp|#include \"platform/sdl_image/loader.h\"|platform/sdl_image/loader.h"
    "a shared room includes an edition's file|platform/sdl_image/loader.cpp|#include \"platform/web/touch.h\"|platform/web/touch.h"
)

mkdir "$scratch/good"
good_tree "$scratch/good"
if ! out=$("$check" "$scratch/good" 2>&1); then
    echo "FAIL: a tree whose includes run one way is refused:"
    echo "$out"
    failures=$((failures + 1))
fi

n=0
for case in "${bad_cases[@]}"; do
    IFS='|' read -r name file line header <<<"$case"
    n=$((n + 1))
    root=$scratch/bad$n
    mkdir "$root"
    good_tree "$root"
    echo "$line" >>"$root/$file"
    if out=$("$check" "$root" 2>&1); then
        echo "FAIL: $name: the check passed"
        failures=$((failures + 1))
    elif ! grep -qxF "against the arrows: $file includes $header" <<<"$out"; then
        echo "FAIL: $name: the check did not name $file and $header:"
        echo "$out"
        failures=$((failures + 1))
    fi
done

# A source file loose in platform/, out of every room.
root=$scratch/loose
mkdir "$root"
good_tree "$root"
echo '#include "platform/console/ctrl.h"' >"$root/platform/psp_main.cpp"
if out=$("$check" "$root" 2>&1) || ! grep -q "platform/psp_main.cpp" <<<"$out"; then
    echo "FAIL: a source file directly in platform/ is not refused by name:"
    echo "$out"
    failures=$((failures + 1))
fi

# A folder of platform/ that is no room of the list.
root=$scratch/unlisted
mkdir "$root"
good_tree "$root"
mkdir "$root/platform/psp"
echo '#include "platform/console/ctrl.h"' >"$root/platform/psp/ctrl.cpp"
if out=$("$check" "$root" 2>&1) || ! grep -qxF "not a room of cmake/rooms.txt: platform/psp" <<<"$out"; then
    echo "FAIL: a folder of platform/ off the list of rooms is not refused by name:"
    echo "$out"
    failures=$((failures + 1))
fi

# No source files at all: nothing was checked, which is no pass.
mkdir "$scratch/empty"
if out=$("$check" "$scratch/empty" 2>&1); then
    echo "FAIL: an empty folder passes: $out"
    failures=$((failures + 1))
fi
if "$check" "$scratch/no such folder" >/dev/null 2>&1; then
    echo "FAIL: a missing folder passes"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures of the include check's cases went wrong"
    exit 1
fi
echo "the include check refuses every kind of hole tried"
