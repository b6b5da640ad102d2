# What the shell suites of the other editions share (tests/portable/run.sh
# and aarch64.sh, tests/windows/run.sh, tests/bare/run.sh): the tally of their
# checks, the mounts let go at the end, the Linux build's own whole game and
# files compared with it, and an X display of their own. Sourced from the source root once $linux
# (the Linux program) and $work (the suite's folder) are set.

passed=0
failed=0
pass() { echo "PASS: $1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }
check() { local name=$1; shift; if "$@"; then pass "$name"; else fail "$name"; fi; }
# The closing line, NAME: N passed, M failed; and the suite's status.
summary() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# /proc in the root DIR, where the program finds its folder through
# /proc/self/exe. One left mounted by a run that was killed is taken over;
# every one is let go when the suite ends.
mounted=()
unmount_all() {
    local i
    # The last mounted first: /dev/pts before the /dev it lies in.
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null; done
    mounted=()
}
trap unmount_all EXIT
mount_proc() {
    mkdir -p "$1/proc"
    mountpoint -q "$1/proc" || mount -t proc proc "$1/proc" || return 1
    mounted+=("$1/proc")
}
# What a system's own programs need besides: /proc, the host's /dev, a
# /dev/pts and a /dev/shm of the root's own. Usage: mount_system DIR
mount_system() {
    mount_proc "$1" || return 1
    mkdir -p "$1/dev"
    mountpoint -q "$1/dev" || mount --bind /dev "$1/dev" || return 1
    mounted+=("$1/dev")
    mountpoint -q "$1/dev/pts" || mount -t devpts -o newinstance,ptmxmode=0666 devpts "$1/dev/pts" || return 1
    mounted+=("$1/dev/pts")
    mountpoint -q "$1/dev/shm" || mount -t tmpfs tmpfs "$1/dev/shm" || return 1
    mounted+=("$1/dev/shm")
}

# A fresh copy of the Linux program in $work/NAME, writing beside itself.
linux_copy() {
    rm -rf "${work:?}/$1"
    mkdir -p "$work/$1"
    cp "$linux" "$work/$1/pellorix"
    cp -r data "$work/$1/data"
}
# The Linux build's whole game (tests/support/full_game.txt), once, in
# $work/linux_game: what every edition's must match.
linux_game() {
    [ -d "$work/linux_game" ] && return 0
    linux_copy linux_game
    cp tests/support/full_game.txt "$work/linux_game/script.txt"
    (cd "$work/linux_game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt timeout 120 ./pellorix >/dev/null 2>&1)
    local s=$?
    [ "$s" -eq 0 ] || { echo "  the Linux build's status $s"; return 1; }
}

# The same files, byte for byte, in folders A and B; at least one of PATTERN.
# Usage: same_files A B PATTERN
same_files() {
    local a=$1 b=$2 pattern=$3 any=false f
    for f in "$a"/$pattern; do
        [ -f "$f" ] || continue
        any=true
        cmp -s "$f" "$b/$(basename "$f")" || { echo "  $(basename "$f") differs from the Linux build's"; return 1; }
    done
    $any || echo "  no $pattern written in $a"
    $any
}
# The Linux build's whole game, byte for byte: the snaps, trace and recording
# in DIR, the screenshot in SHOTS (the folder the game worked in).
# Usage: same_game DIR SHOTS
same_game() {
    same_files "$1" "$work/linux_game" "*.ppm" && same_files "$2" "$work/linux_game" "screenshot.*.png" &&
        same_files "$1" "$work/linux_game" "trace.txt" && same_files "$1" "$work/linux_game" "recording.txt"
}

# An X display no one else has, of screen SIZE: Xvfb picks it and tells its
# number, which is then in $display. Usage: xvfb_start DIR SIZE; then xvfb_stop.
xvfb_start() {
    local i
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
    xvfb=$!
    for i in $(seq 1 50); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    display=:$(head -1 "$1/display")
}
xvfb_stop() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
}
# Whether the process PID ends within SECONDS. Usage: ends_within PID SECONDS
ends_within() {
    local i
    for i in $(seq 1 $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$1" 2>/dev/null
}
# The id of the window named Pellorix on $display, once FILE is written (any
# time when FILE is ""); nothing, and status 1, after SECONDS.
# Usage: pellorix_window FILE SECONDS
pellorix_window() {
    local file=$1 i id=""
    for i in $(seq 1 $(($2 * 5))); do
        if [ -z "$file" ] || [ -f "$file" ]; then
            id=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '/"Pellorix": \(/{print $1; exit}')
            [ -n "$id" ] && { echo "$id"; return 0; }
        fi
        sleep 0.2
    done
    return 1
}
