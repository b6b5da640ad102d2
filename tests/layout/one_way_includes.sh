#!/usr/bin/env bash
# Calls run one way: screens -> console services -> host and seams. Fails on
# any include that runs against the arrows, naming the file and the header.
# Usage: one_way_includes.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}" || exit 2

# What the console layer may reach of the host and the seams: the entry points
# its services stand on. A new one is a decision: add it here and to
# docs/hacking.md.
console_entry_points=(
    platform/host/command_line.h platform/host/frame_capture.h
    platform/host/fullscreen.h platform/host/game_folder.h
    platform/host/gamepad.h platform/host/keyboard.h platform/host/keymap.h
    platform/host/presentation.h platform/host/window.h
    platform/seams/controller_script.h platform/seams/fixed_time.h
    platform/seams/recording.h platform/seams/trace.h
)
# What the host and the seams may see of the console: its records and sizes,
# its clock, and the runtime that the process entry starts.
console_vocabulary=(
    platform/console/ctrl.h platform/console/display.h platform/console/clock.h
    platform/console/argument_block.h platform/console/runtime_entry.h
    platform/console/runtime.h platform/console/screen_format.h
)

failures=0
against() {
    echo "against the arrows: $1 includes $2"
    failures=$((failures + 1))
}
in_list() {
    local wanted=$1; shift
    local item
    for item in "$@"; do [ "$item" = "$wanted" ] && return 0; done
    return 1
}

# Every quoted include of a project header, as "file header".
includes() {
    grep -rHo --include='*.cpp' --include='*.h' --include='*.c' '^#include "[^"]*"' "$@" 2>/dev/null \
        | sed 's/:#include "/ /; s/"$//'
}

# An edition's file keeps the arrows of the file it stands in for: the console's,
# the start-up code's, or else the host's.
edition_files() {
    ls platform/web/*.cpp platform/web/*.h platform/windows/*.cpp platform/windows/*.h 2>/dev/null
}
standing_in_for() {
    local room=$1 file
    edition_files | while read -r file; do
        local name
        name=$(basename "$file")
        case "$room" in
            console) [ -e "platform/console/$name" ] && echo "$file" ;;
            start-up) [ -e "startup/$name" ] && echo "$file" ;;
            host) [ -e "platform/console/$name" ] || [ -e "startup/$name" ] || echo "$file" ;;
        esac
    done
}

# The screens and the start-up code see the console and nothing under it.
while read -r file header; do
    case "$header" in
        platform/console/*) ;;
        startup/*) ;;
        platform/*/*) against "$file" "$header" ;;
    esac
done < <(includes menus game screenshot startup $(standing_in_for start-up))

while read -r file header; do
    case "$header" in
        platform/host/*|platform/linux/*|platform/seams/*)
            in_list "$header" "${console_entry_points[@]}" || against "$file" "$header" ;;
        menus/*|game/*|screenshot/*) against "$file" "$header" ;;
        # An edition's own headers are its host's.
        platform/web/*|platform/windows/*)
            [ "${file%/*}" = "${header%/*}" ] || against "$file" "$header" ;;
    esac
done < <(includes platform/console $(standing_in_for console))

# The host, the seams and the editions' files never call up into the screens
# or start-up code; of the console they see only its vocabulary.
while read -r file header; do
    case "$header" in
        menus/*|game/*|screenshot/*) against "$file" "$header" ;;
        platform/console/*)
            in_list "$header" "${console_vocabulary[@]}" || against "$file" "$header" ;;
        startup/*) against "$file" "$header" ;;
    esac
done < <(includes platform/host platform/linux platform/seams $(standing_in_for host))

if [ "$failures" -ne 0 ]; then
    echo "$failures includes run against the arrows (docs/hacking.md, \"One way\")"
    exit 1
fi
echo "every include runs one way"
