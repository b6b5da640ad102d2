#!/usr/bin/env bash
# The aarch64 tarball, played under qemu-aarch64-static on this machine: builds
# it, then plays it in bare arm64 Debian 11 and 12 roots (Debian's C library and
# nothing else) against build/pellorix's frames, and in a window on Xvfb from
# a root with X's client libraries; then the arm64 Debian package. The roots are unpacked by mmdebstrap, no
# maintainer script run, as an arm64 one can't be here.
# Usage: tests/portable/aarch64.sh [LINUX_PROGRAM]
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$(realpath "${1:-build/pellorix}")
./portable.sh aarch64 >/dev/null || { echo "FAILED: ./portable.sh aarch64"; exit 1; }
tarball=$root/build/Pellorix-$(tools/version.sh)-linux-aarch64.tar.gz
roots=$root/build-portable/aarch64/roots
work=$root/build-portable/aarch64/tests
qemu=$(command -v qemu-aarch64-static) || { echo "FAILED: no qemu-aarch64-static"; exit 1; }
rm -rf "$work"
mkdir -p "$work" "$roots"
. tests/support/suite.sh
. tests/portable/tarball.sh

# The bare roots: Debian's Essential packages, the least an arm64 system has.
# x11: Debian 12's, and the X client libraries SDL2 loads for a window, as a
# desktop has them.
x11_libraries=libx11-6,libxext6,libxcursor1,libxi6,libxrandr2,libxss1,libxxf86vm1,libxfixes3,libxkbcommon0
# bullseye and bookworm: bare roots of Debian 11 (glibc 2.31) and 12.
make_root() {
    local name=$1 dir=$roots/$1 include=(--include='?essential') suite=bookworm
    [ "$name" = x11 ] && include+=(--include="$x11_libraries")
    [ "$name" = bullseye ] && suite=bullseye
    if [ ! -f "$dir.done" ]; then
        rm -rf --one-file-system "$dir"
        mmdebstrap --quiet --variant=extract --architectures=arm64 "${include[@]}" "$suite" "$dir" \
            "deb http://deb.debian.org/debian $suite main" \
            >"$roots/$name.log" 2>&1 || { echo "  mmdebstrap $name failed, see $roots/$name.log"; return 1; }
        touch "$dir.done"
    fi
    rm -rf "$dir/opt/Pellorix" "$dir/tmp/run"
    mkdir -p "$dir/opt" "$dir/tmp/run"
    tar -xzf "$tarball" -C "$dir/opt"
    chmod 1777 "$dir/tmp" "$dir/tmp/run"
    # Every arm64 program in the root is started by this one.
    cmp -s "$qemu" "$dir/qemu-aarch64-static" || cp "$qemu" "$dir/qemu-aarch64-static"
    mount_proc "$dir"
}
# The root's programs can start only the static qemu, which runs each arm64 one;
# so the time limit is set from outside.
# The launcher, Pellorix/pellorix, starts lib/pellorix with execv, which only
# binfmt_misc would hand to qemu: the games are started here as it starts
# them, and the launcher is checked as far as that execv.
in_root() { local name=$1; shift; timeout 600 chroot "$roots/$name" /qemu-aarch64-static /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/run "$@"; }

# 1. What is shipped: what the x86-64 tarball ships, start.sh too, every ELF
# file aarch64's, and in lib/ only the libraries a bare system lacks.
contents() {
    local dir=$work/contents ok=0 f lib
    mkdir -p "$dir"
    tar -xzf "$tarball" -C "$dir"
    for f in pellorix lib/pellorix start.sh icons/pellorix-128.png README.txt data/menu.png licences/Pellorix.txt licences/SDL2.txt \
             licences/sdl12-compat.txt licences/SDL_mixer.txt licences/libpng.txt licences/zlib.txt licences/libogg.txt \
             licences/libvorbis.txt lib/libSDL-1.2.so.0 lib/libSDL2-2.0.so.0 lib/libSDL_mixer-1.2.so.0 \
             lib/libpng16.so.16 lib/libz.so.1 lib/libogg.so.0 lib/libvorbis.so.0 lib/libvorbisfile.so.3; do
        [ -f "$dir/Pellorix/$f" ] || { echo "  $f missing"; ok=1; }
    done
    [ -x "$dir/Pellorix/start.sh" ] || { echo "  start.sh can't be run"; ok=1; }
    for f in "$dir/Pellorix/pellorix" "$dir"/Pellorix/lib/*; do
        readelf -h "$f" | grep -q 'Machine:.*AArch64' || { echo "  ${f#"$dir/"} is not aarch64's"; ok=1; }
    done
    shipped_libraries "$dir/Pellorix" || ok=1
    # The back-ends a handheld or a Pi needs, each loaded at run time.
    for backend in libX11.so.6 libwayland-client.so.0 libdrm.so.2 libgbm.so.1 libasound.so.2 libpulse-simple.so.0 \
                   libpipewire-0.3.so.0; do
        grep -q "$backend" "$dir/Pellorix/lib/libSDL2-2.0.so.0" || { echo "  SDL2 has no $backend back-end"; ok=1; }
    done
    grep -q "Raspberry Pi" "$dir/Pellorix/README.txt" && grep -q "Handhelds" "$dir/Pellorix/README.txt" ||
        { echo "  README.txt says nothing of the Raspberry Pi or the handhelds"; ok=1; }
    return $ok
}
check "the tarball holds aarch64's program, start.sh, data/, README.txt, the licences and only the libraries a bare system lacks" \
    contents

# 2. No newer glibc than the x86-64 tarball asks for.
glibc() {
    python3 tests/portable/glibc_versions.py "$glibc_limit" $(find "$work/contents/Pellorix" -type f) |
        sed 's|'"$work/contents/"'|  |'
    return "${PIPESTATUS[0]}"
}
check "no shipped file needs a glibc symbol newer than the x86-64 tarball's GLIBC_$glibc_limit" glibc

# The launcher, which says so on an older glibc, asks nothing newer than
# aarch64's first glibc, 2.17.
launcher_glibc() {
    python3 tests/portable/glibc_versions.py 2.17 "$work/contents/Pellorix/pellorix" >/dev/null ||
        { python3 tests/portable/glibc_versions.py 2.17 "$work/contents/Pellorix/pellorix"; return 1; }
}
check "the launcher needs nothing newer than GLIBC_2.17" launcher_glibc

# 3. In each bare root: the loader finds every library of every shipped file,
# and a whole game leaves the Linux build's snaps, screenshot, trace and
# recording, byte for byte.
nothing_missing() {
    local suite=$1 out f
    make_root "$suite" || return 1
    # ldd is the loader's --list; the loader is arm64's, so qemu starts it.
    out=$(for f in $(cd "$roots/$suite" && find opt/Pellorix -type f -name 'pellorix' -o -type f -name '*.so*'); do
        echo "/$f:"; in_root "$suite" /qemu-aarch64-static /lib/ld-linux-aarch64.so.1 --list "/$f" 2>&1; done)
    if grep -q "not found\|error" <<<"$out"; then
        grep "^/\|not found\|error" <<<"$out" | sed 's/^/  /'
        return 1
    fi
    grep -q "libSDL-1.2.so.0 => /opt/Pellorix/lib/" <<<"$out" || { echo "  sdl12-compat not the tarball's:"; head <<<"$out"; return 1; }
    grep -q "libc.so.6 => /lib/aarch64-linux-gnu/" <<<"$out" || { echo "  the C library not the root's"; return 1; }
}
game_in_root() {
    local suite=$1 dir=$roots/$1/tmp/run
    make_root "$suite" && linux_game || return 1
    cp tests/support/full_game.txt "$dir/script.txt"
    # Started from elsewhere: the program works in its own, writable, folder.
    in_root "$suite" /qemu-aarch64-static /bin/sh -c 'cd /tmp/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        PELLORIX_CONTROLLER=script.txt PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt \
        exec /qemu-aarch64-static /opt/Pellorix/lib/pellorix >out.txt 2>&1'
    local s=$?
    [ "$s" -eq 0 ] || { echo "  status $s, 0 expected:"; sed 's/^/    /' "$dir/out.txt" | tail -5; return 1; }
    same_game "$dir" "$roots/$suite/opt/Pellorix"
}
for suite in bullseye bookworm; do
    check "$suite arm64 bare root: the loader finds every library of every shipped file" nothing_missing "$suite"
    check "$suite arm64 bare root: a whole game under qemu, its snaps, screenshot, trace and recording the Linux build's" \
        game_in_root "$suite"
done

# The launcher runs on each root's glibc and starts lib/pellorix, passing on
# its arguments; here the start itself fails as binfmt_misc is missing, and
# says what it tried.
launcher_starts() {
    local suite=$1 out
    make_root "$suite" || return 1
    out=$(in_root "$suite" /qemu-aarch64-static /opt/Pellorix/pellorix --window 2>&1)
    [[ "$out" == *"can't start /opt/Pellorix/lib/pellorix (Exec format error)"* ]] ||
        { echo "  the launcher said: $out"; return 1; }
}
for suite in bullseye bookworm; do
    check "$suite arm64 bare root: the launcher passes the glibc and starts lib/pellorix" launcher_starts "$suite"
done

# A copy its player can't write: the game works in the game folder, with data/ leading back.
read_only_in_root() {
    local dir=$roots/bookworm/tmp/run
    make_root bookworm && linux_game || return 1
    cp tests/support/full_game.txt "$dir/script.txt"
    chmod 644 "$dir/script.txt"
    rm -rf "$dir/home"
    timeout 600 chroot --userspec=65534:65534 "$roots/bookworm" /qemu-aarch64-static /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/run/home \
        /qemu-aarch64-static /bin/sh -c 'cd /tmp/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        PELLORIX_CONTROLLER=script.txt exec /qemu-aarch64-static /opt/Pellorix/lib/pellorix >out.txt 2>&1'
    local s=$? folder=$dir/home/.local/share/pellorix
    [ "$s" -eq 0 ] || { echo "  status $s, 0 expected:"; tail -5 "$dir/out.txt"; return 1; }
    ls "$folder"/screenshot.*.png >/dev/null 2>&1 || { echo "  no screenshot in the game folder"; return 1; }
    ls "$roots/bookworm"/opt/Pellorix/screenshot.*.png >/dev/null 2>&1 && { echo "  a screenshot beside the program"; return 1; }
    [ "$(readlink "$folder/data")" = /opt/Pellorix/data ] || { echo "  the game folder's data/ is not the tarball's"; return 1; }
    same_files "$folder" "$work/linux_game" "screenshot.*.png" && same_files "$dir" "$work/linux_game" "*.ppm"
}
check "bookworm arm64 bare root: a copy its player can't write plays in the game folder" read_only_in_root

# start.sh, as a ports menu runs it, from another folder and by a path of
# either kind: it enters the game's folder and starts the game fullscreen,
# passing on what it was given. Here an arm64 program can't be started by a
# script, so a stand-in for the game tells where and how it was started.
start_script() {
    local dir=$work/start ok=0 how
    rm -rf "$dir"
    mkdir -p "$dir/Ports/Pellorix" "$dir/elsewhere"
    cp "$work/contents/Pellorix/start.sh" "$dir/Ports/Pellorix/"
    printf '#!/bin/sh\necho "$PWD $*"\n' >"$dir/Ports/Pellorix/pellorix"
    chmod +x "$dir/Ports/Pellorix/pellorix"
    for how in "$dir/Ports/Pellorix/start.sh" ../Ports/Pellorix/start.sh; do
        out=$(cd "$dir/elsewhere" && sh "$how" --scale 3)
        [ "$out" = "$dir/Ports/Pellorix --fullscreen --scale 3" ] || { echo "  $how started: $out"; ok=1; }
    done
    out=$(cd "$dir/Ports/Pellorix" && sh start.sh)
    [ "$out" = "$dir/Ports/Pellorix --fullscreen" ] || { echo "  start.sh from its folder started: $out"; ok=1; }
    return $ok
}
check "start.sh enters the game's folder and starts it fullscreen" start_script

# 4. In a window on Xvfb: 960 x 544, the title menu at twice its size.
on_xvfb() {
    command -v Xvfb >/dev/null && command -v xwd >/dev/null && command -v xwininfo >/dev/null ||
        { echo "  Xvfb, xwd or xwininfo missing"; return 1; }
    make_root x11 || return 1
    local dir=$roots/x11/tmp/run
    printf 'time 1700000000\n60 -\nsnap title.ppm\n3600 -\n1 SELECT\n' >"$dir/script.txt"
    local display xvfb
    # X's abstract socket reaches into the root, which has no /tmp/.X11-unix.
    xvfb_start "$work" 1280x800x24
    # Not through in_root: timeout, started here, hands the kill at the end on to the game.
    timeout -k 5 600 chroot "$roots/x11" /qemu-aarch64-static /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/run \
        DISPLAY="$display" SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        /qemu-aarch64-static /bin/sh -c 'cd /tmp/run && exec /qemu-aarch64-static /opt/Pellorix/lib/pellorix >out.txt 2>&1' &
    shows_title_at_twice "$dir" $! 120
}
check "on Xvfb it opens a 960x544 window and shows the title menu at 2x" on_xvfb

# 5. The arm64 Debian package (./package.sh arm64): lintian passes (package.sh
# fails otherwise), the architecture is arm64, it holds the native package's
# files, its program is aarch64's, it asks for the native one's packages; and
# installed with its dependencies in an arm64 root, a whole game plays.
native_deb() {
    local deb
    deb=build/pellorix_$(tools/version.sh)_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || (cd build && cpack -G DEB >/dev/null) || return 1
    echo "$deb"
}
arm64_deb=$root/build/pellorix_$(tools/version.sh)_arm64.deb
deb_built() { ./package.sh arm64 >"$work/package.txt" 2>&1 || { tail -20 "$work/package.txt"; return 1; }; }
deb_contents() {
    local native ok=0
    [ -f "$arm64_deb" ] || { echo "  no $arm64_deb"; return 1; }
    native=$(native_deb) || { echo "  no native package to compare with"; return 1; }
    [ "$(dpkg-deb -f "$arm64_deb" Architecture)" = arm64 ] ||
        { echo "  Architecture: $(dpkg-deb -f "$arm64_deb" Architecture)"; ok=1; }
    diff <(dpkg-deb -c "$native" | awk '{print $6, $7, $8}') <(dpkg-deb -c "$arm64_deb" | awk '{print $6, $7, $8}') |
        sed 's/^/  /' || { echo "  the files differ from $native's (< native, > arm64)"; ok=1; }
    # The same packages asked for, each by its own architecture's version.
    names() { dpkg-deb -f "$1" Depends | sed 's/ *([^)]*)//g; s/, */\n/g' | sort; }
    diff <(names "$native") <(names "$arm64_deb") | sed 's/^/  /' || { echo "  Depends differ"; ok=1; }
    rm -rf "$work/deb"
    dpkg-deb -x "$arm64_deb" "$work/deb"
    readelf -h "$work/deb/usr/lib/games/pellorix/pellorix" | grep -q 'Machine:.*AArch64' ||
        { echo "  the program is not aarch64's"; ok=1; }
    return $ok
}
deb_plays() {
    local dir=$roots/deb deps
    [ -f "$arm64_deb" ] && linux_game || return 1
    deps=$(dpkg-deb -f "$arm64_deb" Depends | sed 's/ *([^)]*)//g; s/ //g')
    rm -rf --one-file-system "$dir"
    mmdebstrap --quiet --variant=extract --architectures=arm64 --include='?essential' --include="$deps" bookworm "$dir" \
        >"$roots/deb.log" 2>&1 || { echo "  mmdebstrap deb failed, see $roots/deb.log"; return 1; }
    dpkg-deb -x "$arm64_deb" "$dir"
    mkdir -p "$dir/tmp/run"
    cp "$qemu" "$dir/qemu-aarch64-static"
    mount_proc "$dir" || return 1
    cp tests/support/full_game.txt "$dir/tmp/run/script.txt"
    in_root deb /qemu-aarch64-static /bin/sh -c 'cd /tmp/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        PELLORIX_CONTROLLER=script.txt PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt \
        exec /qemu-aarch64-static /usr/games/pellorix >out.txt 2>&1'
    local s=$?
    umount "$dir/proc"
    [ "$s" -eq 0 ] || { echo "  status $s, 0 expected:"; tail -5 "$dir/tmp/run/out.txt"; return 1; }
    # Installed, it works in the player's game folder.
    ls "$dir"/tmp/run/.local/share/pellorix/screenshot.*.png >/dev/null 2>&1 ||
        { echo "  no screenshot in the game folder"; return 1; }
    # Debian's arm64 SDL2 under the game, not the tarball's: the same frames all the same.
    same_game "$dir/tmp/run" "$dir/tmp/run/.local/share/pellorix"
}
check "./package.sh arm64 builds the arm64 package and lintian passes it" deb_built
check "the arm64 package: Architecture arm64, the native package's files and Depends, an aarch64 program" deb_contents
check "the arm64 package installed in an arm64 root: a whole game's frames, trace and recording the Linux build's" \
    deb_plays

summary aarch64
