#!/usr/bin/env bash
# Installs the Debian packages Pellorix builds with, only those missing, and
# any extra ones a caller names (the tests add libgtest-dev and their tools).
# apt's and dpkg's own lines go to build/install.log; when a step fails, a
# sentence says which and what to do, above the log's last lines.
# Usage: tools/install_deps.sh [extra packages...]
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything the build runs, named: Debian's minimal system has none of it,
# and --no-install-recommends would leave out cmake's make.
packages=(libsdl1.2-compat-dev libsdl-mixer1.2-dev libsdl-image1.2-dev libpng-dev
          cmake make pkg-config gcc g++ libc6-dev "$@")
# The one package older systems lack: its absence is said on its own.
sdl=libsdl1.2-compat-dev
log=build/install.log
tail_lines=40

too_old() {
    echo "pellorix: building Pellorix needs Debian 12 or later, for sdl12-compat ($sdl), which this system's" \
         "packages lack; the portable tarball (see README.md) plays here instead." >&2
    exit 1
}
command -v dpkg-query >/dev/null && command -v apt-get >/dev/null || too_old

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
        { echo "pellorix: installing ${missing[*]} needs root: run this again as root, or install sudo" >&2; exit 1; }
    # sudo would leave out the variable that keeps apt from asking.
    sudo=(sudo env DEBIAN_FRONTEND=noninteractive)
fi
mkdir -p build
echo "Installing ${missing[*]} (apt's and dpkg's lines go to $log)"
echo "=== $(date -u '+%F %T UTC'): ${missing[*]}" >>"$log"
start=$(wc -l <"$log")

# STEP failed with status CODE: said, then the lines of this install.
failed() {
    echo "pellorix: $1 failed (status $2): $3; the last lines of $log are below." >&2
    tail -n +"$start" "$log" | tail -n "$tail_lines" >&2
    exit 1
}
export DEBIAN_FRONTEND=noninteractive
code=0
"${sudo[@]}" apt-get update >>"$log" 2>&1 || code=$?
[ "$code" -eq 0 ] ||
    failed "apt-get update" "$code" "check the network and /etc/apt/sources.list, then run this again"
# A package this system's sources don't have: for sdl12-compat, an older Debian.
for p in "${missing[@]}"; do
    candidate=$(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ {print $2}')
    if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then
        [ "$p" = "$sdl" ] && too_old
        echo "pellorix: no package $p in this system's sources: add Debian's main archive to" \
             "/etc/apt/sources.list, or install $p by hand, then run this again" >&2
        exit 1
    fi
done
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >>"$log" 2>&1 || code=$?
[ "$code" -eq 0 ] ||
    failed "installing ${missing[*]}" "$code" "mend what apt says (a lock held by another apt, a full disk, a network), then run this again"
