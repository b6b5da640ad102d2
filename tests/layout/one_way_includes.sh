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
# docs/hacking.md.
console_entry_points=(
    platform/host/command_line.h platform/host/edition.h platform/host/frame_capture.h
    platform/host/fullscreen.h platform/host/game_folder.h
    platform/host/gamepad.h platform/host/keyboard.h platform/host/keymap.h
    platform/host/presentation.h platform/host/window.h
    platform/seams/controller_script.h platform/seams/fixed_time.h
    platform/seams/recording.h platform/seams/seams_start.h platform/seams/trace.h
)
# What the host and the seams may see of the console: its records and sizes,
# its clock, and the runtime that the process entry starts.
console_vocabulary=(
    platform/console/ctrl.h platform/console/display.h platform/console/clock.h
    platform/console/argument_block.h platform/console/runtime_entry.h
    platform/console/runtime.h platform/console/screen_format.h
)
# The link-time wraps' declarations, for whichever file defines or calls one.
wraps=platform/wraps/wraps.h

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

# An edition's file keeps the arrows of the file it stands in for: the console's,
# the start-up code's, or else the host's.
edition_files() {
    sources platform/web platform/windows platform/portable
}
standing_in_for() {
    local room=$1 file name
    for file in $(edition_files); do
        name=$(basename "$file")
        case "$room" in
            console) [ -e "platform/console/$name" ] && echo "$file" ;;
            start-up) [ -e "startup/$name" ] && echo "$file" ;;
            host) [ -e "platform/console/$name" ] || [ -e "startup/$name" ] || echo "$file" ;;
        esac
    done
}

screens=$(sources menus game screenshot)
startup=$(sources startup $(standing_in_for start-up))
console=$(sources platform/console $(standing_in_for console))
host=$(sources platform/host platform/linux platform/seams $(standing_in_for host))
loose=$(sources platform)
if [ -z "$screens$startup$console$host$loose" ]; then
    echo "no source files in $PWD: nothing to check" >&2
    exit 2
fi

# platform/ holds rooms only.
for file in $loose; do
    echo "out of its room: $file (platform/ holds only the console's, the host's, the seams' and the editions' rooms)"
    failures=$((failures + 1))
done

# The screens and the start-up code see the console, each other, and nothing under the console.
while read -r file header; do
    case "$header" in
        platform/console/*|menus/*|game/*|screenshot/*|startup/*) ;;
        platform/*) against "$file" "$header" ;;
    esac
done < <(includes $screens $startup)

# The console sees its own files, the wraps, and of the host and the seams only their entry points.
while read -r file header; do
    case "$header" in
        platform/console/*|"$wraps") ;;
        platform/host/*|platform/linux/*|platform/seams/*)
            in_list "$header" "${console_entry_points[@]}" || against "$file" "$header" ;;
        # An edition's own headers are its host's.
        platform/web/*|platform/windows/*|platform/portable/*)
            [ "${file%/*}" = "${header%/*}" ] || against "$file" "$header" ;;
        platform/*|menus/*|game/*|screenshot/*|startup/*) against "$file" "$header" ;;
    esac
done < <(includes $console)

# The host, the seams and the editions' files never call up into the screens
# or start-up code; of the console they see only its vocabulary.
while read -r file header; do
    case "$header" in
        menus/*|game/*|screenshot/*|startup/*) against "$file" "$header" ;;
        platform/console/*)
            in_list "$header" "${console_vocabulary[@]}" || against "$file" "$header" ;;
        # One edition's files are not another's.
        platform/web/*|platform/windows/*|platform/portable/*)
            [ "${file%/*}" = "${header%/*}" ] || against "$file" "$header" ;;
    esac
done < <(includes $host)

if [ "$failures" -ne 0 ]; then
    echo "$failures includes run against the arrows (docs/hacking.md, \"One way\")"
    exit 1
fi
echo "every include runs one way"
