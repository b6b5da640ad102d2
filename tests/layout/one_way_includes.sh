#!/usr/bin/env bash
# Calls run one way: screens and start-up -> console services -> host and
# seams. Fails on any include that runs against the arrows, naming the file and
# the header. Every quoted include is resolved to the file it names (beside the
# including file, then from the source root) before it is checked.
# Usage: one_way_includes.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}" || exit 2

# What the console layer may reach of the host and the seams: the entry points
# its services stand on. A new one is a decision: add it here and to
# docs/hacking.md's One way, which tests/docs/hacking_test.sh holds to this list.
console_entry_points=(
    platform/host/command_line.h platform/host/edition.h platform/host/frame_capture.h
    platform/host/fullscreen.h platform/host/game_folder.h
    platform/host/gamepad.h platform/host/keyboard.h platform/host/keymap.h
    platform/host/presentation.h platform/host/shown_frames.h platform/host/window.h
    platform/seams/controller_script.h platform/seams/fixed_time.h
    platform/seams/recording.h platform/seams/seams_start.h platform/seams/trace.h
    platform/seams/verification.h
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

sources() {
    find "$@" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sed 's|^\./||' | sort
}

# A path without its "." and ".." steps, in $normal.
normalize() {
    local part out=() IFS=/
    for part in $1; do
        case "$part" in
            ''|.) ;;
            ..) if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
            *) out+=("$part") ;;
        esac
    done
    normal="${out[*]}"
}

# Every quoted include of the files given, as "file header", the header as a
# path from the source root when it names one of the project's files.
includes() {
    [ $# -gt 0 ] || return 0
    local file line name beside normal
    while IFS= read -r line; do
        file=${line%%:*}
        name=${line#*:}
        name=${name#*\"}
        name=${name%%\"*}
        beside=${file%/*}/$name
        if [ -e "$beside" ]; then
            normalize "$beside"
            name=$normal
        elif [ -e "$name" ]; then
            normalize "$name"
            name=$normal
        fi
        echo "$file $name"
    done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$@")
}

# The rooms, each at its place (start-up, screens, console, host, wraps,
# shared, edition), from the build's one list.
rooms_file=cmake/rooms.txt
if [ ! -f "$rooms_file" ]; then
    echo "no $rooms_file in $PWD: no rooms to check" >&2
    exit 2
fi
declare -A place_of
while read -r room place; do
    place_of[$room]=$place
done < <(sed 's/#.*//' "$rooms_file" | awk 'NF >= 2 {print $1, $2}')
rooms_at() {
    local room
    for room in "${!place_of[@]}"; do
        [ "${place_of[$room]}" = "$1" ] && echo "$room"
    done | sort
}
# The room of a path and its place, in $room and $place ("" out of every room).
room_of() {
    room="" place=""
    local candidate
    for candidate in "${!place_of[@]}"; do
        case "$1" in
            "$candidate"/*) [ ${#candidate} -gt ${#room} ] && room=$candidate ;;
        esac
    done
    [ -n "$room" ] && place=${place_of[$room]}
    return 0
}

# An edition's file keeps the arrows of the file it stands in for: the console's,
# the start-up code's, or else the host's. A shared room's files are the host's.
console_rooms=$(rooms_at console)
startup_rooms=$(rooms_at start-up)
edition_files() {
    sources $(rooms_at edition)
}
standing_in_for() {
    local place=$1 file name room found
    for file in $(edition_files); do
        name=$(basename "$file")
        found=host
        for room in $console_rooms; do [ -e "$room/$name" ] && found=console; done
        for room in $startup_rooms; do [ -e "$room/$name" ] && found=start-up; done
        [ "$found" = "$place" ] && echo "$file"
    done
}

screens=$(sources $(rooms_at screens))
startup=$(sources $startup_rooms $(standing_in_for start-up))
console=$(sources $console_rooms $(standing_in_for console))
host=$(sources $(rooms_at host) $(rooms_at shared) $(standing_in_for host))
loose=$(sources platform)
if [ -z "$screens$startup$console$host$loose" ]; then
    echo "no source files in $PWD: nothing to check" >&2
    exit 2
fi

# platform/ holds rooms only, each on the list.
for file in $loose; do
    echo "out of its room: $file (platform/ holds only the rooms of $rooms_file)"
    failures=$((failures + 1))
done
for dir in platform/*/; do
    [ -d "$dir" ] || continue
    dir=${dir%/}
    if [ -z "${place_of[$dir]:-}" ]; then
        echo "not a room of $rooms_file: $dir"
        failures=$((failures + 1))
    fi
done

# An include of a header of an edition's or a shared room by FILE: an
# edition's files see their own room's and the shared rooms', a shared room's
# its own; nothing else sees either.
edition_or_shared() {
    local file=$1 header=$2 room place header_room header_place
    room_of "$header"; header_room=$room header_place=$place
    room_of "$file"
    [ "$header_room" = "$room" ] && return 0
    [ "$header_place" = shared ] && [ "$place" = edition ] && return 0
    against "$file" "$header"
}

# The screens and the start-up code see the console, each other, and nothing under the console.
while read -r file header; do
    room_of "$header"
    case "$place" in
        console|screens|start-up) ;;
        *) case "$header" in platform/*) against "$file" "$header" ;; esac ;;
    esac
done < <(includes $screens $startup)

# The console sees its own files, the wraps, and of the host and the seams only their entry points.
while read -r file header; do
    room_of "$header"
    case "$place" in
        console|wraps) ;;
        host) in_list "$header" "${console_entry_points[@]}" || against "$file" "$header" ;;
        # An edition's own headers are its host's.
        edition|shared) edition_or_shared "$file" "$header" ;;
        screens|start-up) against "$file" "$header" ;;
        *) case "$header" in platform/*) against "$file" "$header" ;; esac ;;
    esac
done < <(includes $console)

# The host, the seams and the editions' files never call up into the screens
# or start-up code; of the console they see only its vocabulary.
while read -r file header; do
    room_of "$header"
    case "$place" in
        screens|start-up) against "$file" "$header" ;;
        console) in_list "$header" "${console_vocabulary[@]}" || against "$file" "$header" ;;
        # One edition's files are not another's.
        edition|shared) edition_or_shared "$file" "$header" ;;
    esac
done < <(includes $host)

if [ "$failures" -ne 0 ]; then
    echo "$failures includes run against the arrows (docs/hacking.md, \"One way\")"
    exit 1
fi
echo "every include runs one way"
