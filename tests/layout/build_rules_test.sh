#!/usr/bin/env bash
# The build's own rules, each tried where it must refuse: an edition's stand-in
# that replaces no file or more than one, a file of an edition's own named
# like a game file, a wrap prototype unlike the library's, a wrap list naming
# a call the wraps' header does not declare, an edition's program built from
# another edition's files, and link-time optimisation.
# Usage: build_rules_test.sh SOURCE_DIR CXX
set -uo pipefail
source_dir=$(realpath "$1")
cxx=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# --- an edition's stand-ins ---------------------------------------------------
# A game of four files and an edition of two; the edition's list comes with -D.
tree=$scratch/tree
mkdir -p "$tree"/{startup,game,platform/{console,host,linux,seams},platform/edition}
touch "$tree"/startup/psp_main.cpp "$tree"/game/jeu.cpp "$tree"/platform/console/clock.cpp \
    "$tree"/platform/linux/blit.cpp "$tree"/platform/edition/clock.cpp "$tree"/platform/edition/own.cpp
cat >"$tree/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(stand_ins NONE)
include($source_dir/cmake/editions.cmake)
pellorix_edition_sources(sources DIR \${CMAKE_SOURCE_DIR}/platform/edition STAND_INS \${stand_ins})
foreach(source \${sources})
  file(RELATIVE_PATH source \${CMAKE_SOURCE_DIR} \${source})
  message(STATUS "source: \${source}")
endforeach()
EOF
# Configures the tree with the list given; its output in $out.
configure() {
    rm -rf "$tree/build"
    out=$(cmake -S "$tree" -B "$tree/build" "-Dstand_ins=$1" 2>&1)
}

if configure "clock.cpp"; then
    got=$(sed -n 's/^-- source: //p' <<<"$out" | sort | tr '\n' ' ')
    want="game/jeu.cpp platform/edition/clock.cpp platform/edition/own.cpp platform/linux/blit.cpp startup/psp_main.cpp "
    [ "$got" = "$want" ] || fail "the edition's sources are [$got], not [$want]"
else
    fail "a stand-in that replaces one file is refused: $out"
fi

# NAME|stand-ins|a file to add|what the configure must say
refusals=(
    "a stand-in that replaces nothing|clock.cpp;nothing.cpp|platform/edition/nothing.cpp|platform/edition/nothing.cpp replaces no file of the game"
    "a stand-in that matches two files|clock.cpp;blit.cpp|platform/host/blit.cpp platform/edition/blit.cpp|platform/edition/blit.cpp matches more than one file"
    "a stand-in the edition lacks|clock.cpp;gone.cpp||stand-in gone.cpp: there is no"
    "a file named like a game file but left off the list|||platform/edition/clock.cpp bears the name of a game file"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r name list files said <<<"$refusal"
    for file in $files; do touch "$tree/$file"; done
    if configure "$list"; then
        fail "$name: the configure went through"
    elif ! grep -qF "$said" <<<"$(tr -d '\n' <<<"$out" | tr -s ' ')"; then
        fail "$name: the configure did not say \"$said\": $out"
    fi
    for file in $files; do rm -f "$tree/$file"; done
done

# --- one edition's files are not another's ------------------------------------
game=$scratch/game
mkdir -p "$game"
cat >"$game/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(one_game NONE)
include($source_dir/cmake/editions.cmake)
include($source_dir/cmake/wraps.cmake)
pellorix_game(ROOM platform/windows WRAPS windows \${game_arguments})
EOF
# NAME|pellorix_game's arguments|what the configure must say
game_refusals=(
    "an include folder of another edition|INCLUDES;$game/platform/web/include|$game/platform/web/include is another edition's (platform/web)"
    "a source of another edition|PROGRAM_SOURCES;$game/platform/web/blit.cpp|$game/platform/web/blit.cpp is another edition's (platform/web)"
    "another edition's room used as a shared one|USES;platform/web|platform/web is no shared room"
    "a room that is no edition's|ROOM;platform/host|platform/host is no edition's room"
)
for refusal in "${game_refusals[@]}"; do
    IFS='|' read -r name arguments said <<<"$refusal"
    rm -rf "$game/build"
    if out=$(cmake -S "$game" -B "$game/build" "-Dgame_arguments=$arguments" 2>&1); then
        fail "$name: the configure went through"
    elif ! grep -qF "$said" <<<"$(tr -d '\n' <<<"$out" | tr -s ' ')"; then
        fail "$name: the configure did not say \"$said\": $out"
    fi
done

# --- the wraps' prototypes ----------------------------------------------------
sdl_flags=$(pkg-config --cflags sdl SDL_image)
compiles() {
    printf '#include "platform/wraps/wraps.h"\n%s\n' "$1" >"$scratch/wrap.cpp"
    # shellcheck disable=SC2086
    "$cxx" -std=c++20 -fsyntax-only -I"$source_dir" $sdl_flags "$scratch/wrap.cpp" >"$scratch/wrap.log" 2>&1
}
right='extern "C" int __wrap_SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 color) { return __real_SDL_FillRect(dst, rect, color); }'
compiles "$right" || fail "a wrapper of the library's own prototype does not compile: $(cat "$scratch/wrap.log")"
wrong_prototypes=(
    'extern "C" int __wrap_SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, int color) { return 0; }'
    'extern "C" int __real_SDL_Flip(SDL_Surface* screen, int again);'
    'extern "C" int __wrap_time(int* result) { return 0; }'
    'extern "C" void __wrap_srand(int seed) {}'
)
for wrong in "${wrong_prototypes[@]}"; do
    compiles "$wrong" && fail "a prototype unlike the library's compiles: $wrong"
done

# --- the wrap lists -------------------------------------------------------------
lists=$scratch/lists
mkdir -p "$lists/platform/wraps"
cp "$source_dir/platform/wraps/wraps.h" "$lists/platform/wraps/"
echo 'set(edition_wraps rand SDL_Frobnicate)' >"$lists/platform/wraps/test.cmake"
cat >"$lists/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(wrap_lists NONE)
include($source_dir/cmake/wraps.cmake)
add_custom_target(program)
pellorix_link_wraps(program PRIVATE test)
EOF
if out=$(cmake -S "$lists" -B "$lists/build" 2>&1); then
    fail "a wrap list naming a call the header does not declare goes through"
elif ! grep -q "SDL_Frobnicate" <<<"$out"; then
    fail "the wrap lists' refusal does not name the call: $out"
fi

# --- link-time optimisation -----------------------------------------------------
for lto in "-DCMAKE_CXX_FLAGS=-O2 -flto=auto" "-DCMAKE_EXE_LINKER_FLAGS=-flto" "-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON"; do
    rm -rf "$scratch/lto"
    if out=$(cmake -S "$source_dir" -B "$scratch/lto" "$lto" 2>&1); then
        fail "the build is configured with $lto"
    elif ! grep -q "link-time optimisation" <<<"$out"; then
        fail "$lto is refused without saying why: $out"
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "$failures of the build's rules went unenforced"
    exit 1
fi
echo "the build refuses every case tried"
