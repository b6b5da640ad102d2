#!/usr/bin/env bash
# The portable tarball: builds it, then plays it in bare Debian 11, 12 and 13
# roots (mmdebstrap's minbase: no SDL, no libpng, no X library) against
# build/pellorix's frames, and in a window on Xvfb outside them; its launcher on
# an older glibc, and its menu entry (build/pellorix must be built).
# Usage: tests/portable/run.sh [LINUX_PROGRAM]
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$(realpath "${1:-build/pellorix}")
./portable.sh >/dev/null || { echo "FAILED: ./portable.sh"; exit 1; }
tarball=$root/build/Pellorix-$(tools/version.sh)-linux-x86_64.tar.gz
roots=$root/build-portable/roots
work=$root/build-portable/tests
rm -rf "$work"
mkdir -p "$work" "$roots"
. tests/support/suite.sh
. tests/portable/tarball.sh

# Debian's own minimal roots, made once and kept; the tarball anew in /opt of each.
make_root() {
    local suite=$1 dir=$roots/$1
    if [ ! -f "$dir.done" ]; then
        rm -rf --one-file-system "$dir"
        mmdebstrap --quiet --variant=minbase "$suite" "$dir" >"$roots/$suite.log" 2>&1 ||
            { echo "  mmdebstrap $suite failed, see $roots/$suite.log"; return 1; }
        touch "$dir.done"
    fi
    rm -rf "$dir/opt/Pellorix" "$dir/tmp/run"
    tar -xzf "$tarball" -C "$dir/opt"
    mkdir -p "$dir/tmp/run"
    chmod 1777 "$dir/tmp/run"
    mount_proc "$dir"
}
in_root() { local suite=$1; shift; chroot "$roots/$suite" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/run "$@"; }

# 1. What is shipped: the program, README.txt, data/, the licences, and in lib/
# exactly the libraries a bare system lacks, none that the system must give.
contents() {
    local dir=$work/contents ok=0 f lib
    mkdir -p "$dir"
    tar -xzf "$tarball" -C "$dir"
    for f in pellorix lib/pellorix icons/pellorix-32.png icons/pellorix-64.png icons/pellorix-128.png \
             icons/pellorix-256.png README.txt data/menu.png licences/Pellorix.txt licences/SDL2.txt licences/sdl12-compat.txt \
             licences/SDL_mixer.txt licences/libpng.txt licences/zlib.txt licences/libogg.txt licences/libvorbis.txt \
             lib/libSDL-1.2.so.0 lib/libSDL2-2.0.so.0 lib/libSDL_mixer-1.2.so.0 lib/libpng16.so.16 lib/libz.so.1 \
             lib/libogg.so.0 lib/libvorbis.so.0 lib/libvorbisfile.so.3; do
        [ -f "$dir/Pellorix/$f" ] || { echo "  $f missing"; ok=1; }
    done
    shipped_libraries "$dir/Pellorix" || ok=1
    grep -q "Add a Non-Steam Game" "$dir/Pellorix/README.txt" || { echo "  README.txt says nothing of the Steam Deck"; ok=1; }
    return $ok
}
check "the tarball holds the program, data/, README.txt, the licences and only the libraries a bare system lacks" \
    contents

# 2. No shipped file asks for a glibc newer than Debian 11's; the launcher
# nothing newer than glibc's first x86-64 version.
# Each file's newest version is shown, and every symbol newer than the limit.
glibc() {
    python3 tests/portable/glibc_versions.py "$glibc_limit" $(find "$work/contents/Pellorix" -type f) |
        sed 's|'"$work/contents/"'|  |'
    [ "${PIPESTATUS[0]}" -eq 0 ] || return 1
    python3 tests/portable/glibc_versions.py 2.2.5 "$work/contents/Pellorix/pellorix" >/dev/null ||
        { python3 tests/portable/glibc_versions.py 2.2.5 "$work/contents/Pellorix/pellorix"; return 1; }
}
check "no shipped file needs a glibc symbol newer than GLIBC_$glibc_limit, the launcher none newer than GLIBC_2.2.5" glibc

# 2b. The check itself finds a newer one: arc4random is glibc 2.36's.
glibc_check_finds() {
    local dir=$work/glibc_check out
    mkdir -p "$dir"
    printf '#include <stdlib.h>\nint main(void) { return (int)(arc4random() & 1); }\n' >"$dir/new.c"
    gcc "$dir/new.c" -o "$dir/new" || return 1
    out=$(python3 tests/portable/glibc_versions.py "$glibc_limit" "$dir/new") && { echo "  arc4random passed"; return 1; }
    [[ "$out" == *"new needs arc4random@GLIBC_2.36"* ]] || { echo "  not named: $out"; return 1; }
}
check "the glibc check names a file's newer symbol" glibc_check_finds

# 2c. What makes sdl12-compat's dlopen, dlsym and dlclose glibc 2.2.5's, on
# libraries of its own, run before and after in the Debian 11 build root.
check "tools/glibc_dl_compat.py: a library built for glibc 2.34's dlopen runs on 2.31 after it, not before" \
    tests/portable/glibc_dl_compat_test.sh build-portable/root

# 3. In each bare root: ldd finds every library; a whole game plays headless and
# leaves the Linux build's snaps, screenshot, trace and recording, byte for byte.
nothing_missing() {
    local suite=$1 out
    make_root "$suite" || return 1
    out=$(for f in $(cd "$roots/$suite" && find opt/Pellorix -type f -name 'pellorix' -o -type f -name '*.so*'); do
        echo "/$f:"; in_root "$suite" ldd "/$f" 2>&1; done)
    if grep -q "not found" <<<"$out"; then
        grep "^/\|not found" <<<"$out" | sed 's/^/  /'
        return 1
    fi
    # SDL and its kin come from the tarball, not from anywhere in the root.
    grep -q "libSDL-1.2.so.0 => /opt/Pellorix/lib/" <<<"$out" || { echo "  sdl12-compat not the tarball's"; return 1; }
}
game_in_root() {
    local suite=$1 dir=$roots/$1/tmp/run
    make_root "$suite" && linux_game || return 1
    cp tests/support/full_game.txt "$dir/script.txt"
    # Started from elsewhere: the program works in its own, writable, folder.
    in_root "$suite" /bin/sh -c 'cd /tmp/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        PELLORIX_CONTROLLER=script.txt PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt \
        timeout 120 /opt/Pellorix/pellorix >out.txt 2>&1'
    local s=$?
    [ "$s" -eq 0 ] || { echo "  status $s, 0 expected:"; sed 's/^/    /' "$dir/out.txt" | tail -5; return 1; }
    # The snaps are in the start folder, the screenshot in the folder the game works in.
    same_game "$dir" "$roots/$suite/opt/Pellorix"
}
# A copy its player can't write: the game works in the game folder, with data/ leading back.
read_only_in_root() {
    local suite=$1 dir=$roots/$1/tmp/run
    make_root "$suite" || return 1
    cp tests/support/full_game.txt "$dir/script.txt"
    chmod 644 "$dir/script.txt"
    rm -rf "$dir/home"
    chroot --userspec=65534:65534 "$roots/$suite" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/run/home \
        /bin/sh -c 'cd /tmp/run && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        timeout 120 /opt/Pellorix/pellorix >out.txt 2>&1'
    local s=$? folder=$dir/home/.local/share/pellorix
    [ "$s" -eq 0 ] || { echo "  status $s, 0 expected:"; tail -5 "$dir/out.txt"; return 1; }
    ls "$folder"/screenshot.*.png >/dev/null 2>&1 || { echo "  no screenshot in the game folder"; return 1; }
    ls "$roots/$suite"/opt/Pellorix/screenshot.*.png >/dev/null 2>&1 && { echo "  a screenshot beside the program"; return 1; }
    [ "$(readlink "$folder/data")" = /opt/Pellorix/data ] || { echo "  the game folder's data/ is not the tarball's"; return 1; }
    same_files "$folder" "$work/linux_game" "screenshot.*.png" && same_files "$dir" "$work/linux_game" "*.ppm"
}
# Every recording of the corpus verifies with the tarball's program in the
# bare root, as with build/pellorix: nothing set for SDL, --verify's drivers.
corpus_in_root() {
    local suite=$1 file=$2 dir=$roots/$1/tmp/run name
    name=$(basename "$file")
    make_root "$suite" || return 1
    cp "$file" "$dir/$name"
    in_root "$suite" /bin/sh -c "cd /tmp/run && timeout 600 /opt/Pellorix/pellorix --verify $name >out.txt 2>err.txt"
    local s=$?
    sed 's/^/  /' "$dir/out.txt"
    [ "$s" -eq 0 ] && grep -q "^$name: verified: all " "$dir/out.txt" ||
        { echo "  status $s"; sed 's/^/  /' "$dir/err.txt"; return 1; }
}
for suite in bullseye bookworm trixie; do
    check "$suite: ldd finds every library of every shipped file" nothing_missing "$suite"
    check "$suite: a whole game plays headless, its snaps, screenshot, trace and recording the Linux build's" \
        game_in_root "$suite"
    check "$suite: a copy its player can't write plays in the game folder" read_only_in_root "$suite"
    for recording in tests/recordings/*.txt; do
        check "$suite: the corpus's $(basename "$recording") verifies" corpus_in_root "$suite" "$recording"
    done
done

# 4. Outside the roots, on a system that has SDL of its own: the tarball's
# libraries are the ones loaded, and the sound is mixed, not silence.
unpack() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    tar -xzf "$tarball" -C "$work/$1"
}
own_libraries() {
    unpack own
    local dir=$work/own/Pellorix
    printf 'time 1700000000\n30 -\n1 SELECT\n' >"$dir/script.txt"
    (cd / && LD_DEBUG=libs SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER="$dir/script.txt" \
        timeout 60 "$dir/pellorix" >/dev/null 2>"$dir/loader.txt")
    local ok=0 lib
    for lib in libSDL-1.2.so.0 libSDL2-2.0.so.0 libSDL_mixer-1.2.so.0 libpng16.so.16 libogg.so.0 libvorbis.so.0; do
        grep -q "calling init: $dir/lib/$lib$" "$dir/loader.txt" ||
            { echo "  $lib not loaded from the tarball:"; grep "calling init: .*$lib" "$dir/loader.txt"; ok=1; }
    done
    return $ok
}
check "on a system with SDL of its own, the tarball's libraries are loaded, SDL2 too" own_libraries

sound() {
    unpack sound
    local dir=$work/sound/Pellorix
    cp tests/support/full_game.txt "$dir/script.txt"
    (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw \
        PELLORIX_CONTROLLER=script.txt timeout 120 ./pellorix >/dev/null 2>&1) || return 1
    python3 tests/support/sound_heard.py "$dir/sound.raw"
}
check "the game's sound is mixed" sound

# What is wrong is said: without its data folder the program names the folder
# and what to do, on the terminal and in stderr.txt, and ends with status 1,
# writing nothing else; a picture cut short is named once and the game plays on.
data_said() {
    unpack data
    local dir=$work/data/Pellorix s
    local line="pellorix: can't read the game's data in $dir/data (no such folder): unpack the whole tarball and start Pellorix/pellorix in the folder it makes"
    printf 'time 1700000000\n30 -\n1 SELECT\n' >"$work/data/script.txt"
    mv "$dir/data" "$work/data/away"
    (cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER="$work/data/script.txt" \
        timeout 60 "$dir/pellorix" >"$work/data/out.txt" 2>"$work/data/err.txt")
    s=$?
    [ "$s" -eq 1 ] || { echo "  no data: status $s, 1 expected"; return 1; }
    [ "$(cat "$work/data/err.txt")" = "$line" ] || { echo "  no data, on the terminal:"; sed 's/^/    /' "$work/data/err.txt"; return 1; }
    [ "$(cat "$dir/stderr.txt")" = "$line" ] || { echo "  no data, in stderr.txt:"; sed 's/^/    /' "$dir/stderr.txt"; return 1; }
    [ ! -s "$work/data/out.txt" ] && [ ! -e "$dir/stdout.txt" ] || { echo "  no data, yet more was written"; return 1; }
    mv "$work/data/away" "$dir/data"
    rm -f "$dir/stderr.txt"
    head -c 2000 "$dir/data/menu.png" >"$work/data/menu.png" && mv "$work/data/menu.png" "$dir/data/menu.png"
    (cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER="$work/data/script.txt" \
        timeout 60 "$dir/pellorix" >/dev/null 2>&1)
    s=$?
    [ "$s" -eq 0 ] || { echo "  menu.png cut short: status $s, 0 expected"; return 1; }
    [ "$(grep -c "^pellorix: can't read data/menu.png (file cut short): it is left out$" "$dir/stderr.txt")" -eq 1 ] ||
        { echo "  menu.png cut short, stderr.txt:"; sed 's/^/    /' "$dir/stderr.txt"; return 1; }
}
check "without its data it says where it looked and what to do, status 1; a picture cut short is named once" data_said

# 5. In a window on Xvfb: 960 x 544, the title menu at twice its size.
on_xvfb() {
    command -v Xvfb >/dev/null && command -v xwd >/dev/null && command -v xwininfo >/dev/null ||
        { echo "  Xvfb, xwd or xwininfo missing"; return 1; }
    unpack window
    local dir=$work/window
    # A minute on the title menu, however slow the machine; ended once captured.
    printf 'time 1700000000\n60 -\nsnap title.ppm\n3600 -\n1 SELECT\n' >"$dir/script.txt"
    local display xvfb
    xvfb_start "$dir" 1280x800x24
    # Started from the folder above the program's, where the snap is written.
    (cd "$dir" && DISPLAY=$display SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        exec timeout 120 ./Pellorix/pellorix) &
    shows_title_at_twice "$dir" $! 60
}
check "in a window on Xvfb it opens at 960x544 and shows the title menu at 2x" on_xvfb

# 6. Its window's own icon and the desktop entry's class; then the X server
# ends under it, and the game ends at once, with status 1 and one line.
icon_and_display_gone() {
    command -v Xvfb >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null ||
        { echo "  Xvfb, xprop or xwininfo missing"; return 1; }
    unpack gone
    local dir=$work/gone
    printf 'time 1700000000\n60 -\nsnap title.ppm\n3600 -\n1 SELECT\n' >"$dir/script.txt"
    local display xvfb game id status ok=0
    xvfb_start "$dir" 1280x800x24
    (cd "$dir" && DISPLAY=$display SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        exec timeout 120 ./Pellorix/pellorix 2>terminal.err) &
    game=$!
    id=$(pellorix_window "$dir/title.ppm" 60)
    if [ -z "$id" ]; then
        echo "  no window named Pellorix"
        kill "$game" "$xvfb" 2>/dev/null
        wait "$game" "$xvfb" 2>/dev/null
        return 1
    fi
    python3 tests/support/window_icon_check.py "$display" "$id" desktop/icons pellorix || ok=1
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
    # Ten seconds at most; the script alone would hold it a minute more.
    if ! ends_within "$game" 10; then
        echo "  still running 10 s after the X server ended"
        kill "$game"
        ok=1
    fi
    wait "$game"
    status=$?
    [ "$status" -eq 1 ] || { echo "  status $status, 1 expected"; ok=1; }
    local line="pellorix: the display went away (the X server $display ended): the game ends"
    grep -qxF "$line" "$dir/terminal.err" || { echo "  the terminal did not get: $line"; ok=1; }
    grep -qxF "$line" "$dir/Pellorix/stderr.txt" || { echo "  stderr.txt does not hold: $line"; ok=1; }
    return $ok
}
check "its window has the game's icon and the class pellorix; the X server gone, it ends at once with status 1 and one line" icon_and_display_gone

# 7. The launcher: the program's arguments and status pass through it; on a
# glibc older than 2.31 (gnu_get_libc_version made to say 2.28) it says so in
# a sentence, and in a dialog when there is no terminal, and starts nothing.
launcher_passes() {
    unpack launcher
    local dir=$work/launcher/Pellorix out s
    out=$(cd / && "$dir/pellorix" --version) || { echo "  --version: status $?"; return 1; }
    [ "$out" = "Pellorix $(tools/version.sh)" ] || { echo "  --version said: $out"; return 1; }
    out=$("$dir/pellorix" --scale 9 2>&1)
    s=$?
    [ "$s" -eq 2 ] || { echo "  --scale 9: status $s, 2 expected"; return 1; }
    [[ "$out" == "pellorix: --scale takes a number from 1 to 6, not '9'"* ]] || { echo "  --scale 9 said: $out"; return 1; }
    # Through a link in another folder, as a player's ~/bin/pellorix would be.
    mkdir -p "$work/launcher/bin"
    ln -s "$dir/pellorix" "$work/launcher/bin/pellorix"
    out=$("$work/launcher/bin/pellorix" --help) || { echo "  --help through a link: status $?"; return 1; }
    grep -qF "  reads   $dir/data/" <<<"$out" || { echo "  --help through a link reads no $dir/data/:"; echo "$out" | grep reads; return 1; }
    mv "$dir/lib/pellorix" "$dir/lib/pellorix.away"
    out=$("$dir/pellorix" 2>&1)
    s=$?
    mv "$dir/lib/pellorix.away" "$dir/lib/pellorix"
    [ "$s" -eq 1 ] && [[ "$out" == "pellorix: Pellorix can't start $dir/lib/pellorix (No such file or directory): keep the lib and data folders beside the program"* ]] ||
        { echo "  without lib/pellorix: status $s: $out"; return 1; }
}
check "the launcher starts lib/pellorix with the player's arguments, and gives back its status" launcher_passes

older_glibc() {
    local dir=$work/launcher/Pellorix fake=$work/launcher/fake out s
    mkdir -p "$fake/bin"
    printf 'const char* gnu_get_libc_version(void) { return "2.28"; }\n' >"$fake/old.c"
    gcc -shared -fPIC "$fake/old.c" -o "$fake/old.so" || return 1
    # A zenity that writes down what it was asked to show.
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/zenity.txt"\n' "$fake" >"$fake/bin/zenity"
    chmod +x "$fake/bin/zenity"
    local sentence="Pellorix needs a newer Linux: glibc 2.31 or later (Debian 11, Ubuntu 20.04, Fedora 32, SteamOS 3 and later), and this system has glibc 2.28."
    rm -f "$dir/stdout.txt" "$dir/stderr.txt"
    out=$(cd "$work/launcher" && env -u DISPLAY -u WAYLAND_DISPLAY LD_PRELOAD="$fake/old.so" PATH="$fake/bin:$PATH" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$dir/pellorix" 2>&1)
    s=$?
    [ "$s" -eq 1 ] || { echo "  status $s, 1 expected: $out"; return 1; }
    [ "$out" = "pellorix: $sentence" ] || { echo "  it said: $out"; return 1; }
    [ ! -e "$fake/zenity.txt" ] || { echo "  a dialog with no display"; return 1; }
    [ ! -e "$dir/stdout.txt" ] || { echo "  the program was started"; return 1; }
    # Double-clicked: no terminal, a display.
    out=$(DISPLAY=:99 LD_PRELOAD="$fake/old.so" PATH="$fake/bin:$PATH" "$dir/pellorix" 2>&1 </dev/null)
    s=$?
    [ "$s" -eq 1 ] || { echo "  with a display: status $s"; return 1; }
    [ "$(cat "$fake/zenity.txt" 2>/dev/null)" = "--error"$'\n'"--title=Pellorix"$'\n'"--text"$'\n'"$sentence" ] ||
        { echo "  the dialog was asked: $(cat "$fake/zenity.txt" 2>/dev/null)"; return 1; }
}
check "on a glibc older than 2.31 the launcher says so in a sentence (and a dialog) and starts nothing" older_glibc

# 8. The menu: --add-to-menu from a folder whose name holds a space, quotes,
# a dollar, a backslash and more writes an entry that desktop-file-validate
# passes and that GLib's launcher starts this copy from, and the icons;
# --remove-from-menu leaves the data folder as it was.
odd_name='Odd "games" $HOME `x` back\slash \\s ;&|<>*?#~ (été) it'"'"'s'
menu_unpack() {
    rm -rf "$work/menu"
    mkdir -p "$work/menu/$odd_name" "$work/menu/share/applications"
    # tar -C would read the backslashes as escapes.
    tar -xzf "$tarball" -C "$work/menu"
    mv "$work/menu/Pellorix" "$work/menu/$odd_name/"
    # The player's own entry beside it, which stays.
    printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$work/menu/share/applications/other.desktop"
}
tree_of() { (cd "$1" && find . -printf '%p %y %s\n' | sort); }
menu_add_remove() {
    command -v desktop-file-validate >/dev/null && command -v gio >/dev/null ||
        { echo "  desktop-file-validate or gio missing"; return 1; }
    menu_unpack
    local dir=$work/menu/$odd_name/Pellorix share=$work/menu/share before out s size entry id="" i
    entry=$share/applications/pellorix.desktop
    before=$(tree_of "$share")
    out=$(cd / && XDG_DATA_HOME=$share "$dir/pellorix" --add-to-menu 2>&1) || { echo "  status $?: $out"; return 1; }
    [[ "$out" == "Pellorix is in the desktop's menu: $entry starts $dir/pellorix"* ]] || { echo "  it said: $out"; return 1; }
    for size in 32 64 128 256; do
        cmp -s "desktop/icons/pellorix-$size.png" "$share/icons/hicolor/${size}x$size/apps/pellorix.png" ||
            { echo "  no ${size}x$size icon"; return 1; }
    done
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || { echo "  desktop-file-validate:"; echo "$out"; cat "$entry"; return 1; }
    # The rest is the package's entry.
    diff <(grep -v '^\(Exec\|TryExec\|X-Pellorix-Tarball\|X-Pellorix-Tarball-Icons\)=' "$entry") <(grep -v '^Exec=' desktop/pellorix.desktop) ||
        { echo "  not the package's entry"; return 1; }
    # Started as the desktop starts it: the program of this copy runs.
    printf 'time 1700000000\n600 -\n1 SELECT\n' >"$work/menu/script.txt"
    (cd / && XDG_DATA_HOME=$share SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        PELLORIX_CONTROLLER="$work/menu/script.txt" PELLORIX_RECORD="$work/menu/launched.txt" \
        timeout 20 gio launch "$entry" >"$work/menu/gio.txt" 2>&1)
    for i in $(seq 1 100); do
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/exe" 2>/dev/null)" = "$dir/lib/pellorix" ] && id=${proc#/proc/} && break
        done
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "  gio launch started no $dir/lib/pellorix:"; cat "$work/menu/gio.txt"; return 1; }
    for i in $(seq 1 300); do
        [ -e "/proc/$id" ] || break
        sleep 0.1
    done
    [ ! -e "/proc/$id" ] || { echo "  the launched game did not end"; kill "$id"; return 1; }
    grep -q SELECT "$work/menu/launched.txt" 2>/dev/null || { echo "  the launched game did not play its script"; return 1; }
    # Again: the tarball's entry is replaced, nothing more is added.
    out=$(XDG_DATA_HOME=$share "$dir/pellorix" --add-to-menu 2>&1) || { echo "  again: status $?: $out"; return 1; }
    [ "$(find "$share" -type f | wc -l)" -eq 6 ] || { echo "  again:"; find "$share" -type f; return 1; }
    out=$(XDG_DATA_HOME=$share "$dir/pellorix" --remove-from-menu 2>&1) || { echo "  remove: status $?: $out"; return 1; }
    [[ "$out" == "Pellorix is out of the desktop's menu: took away"* ]] || { echo "  remove said: $out"; return 1; }
    [ "$(tree_of "$share")" = "$before" ] || { echo "  left after the removal:"; diff <(echo "$before") <(tree_of "$share"); return 1; }
    out=$(XDG_DATA_HOME=$share "$dir/pellorix" --remove-from-menu 2>&1) || { echo "  remove again: status $?: $out"; return 1; }
    [[ "$out" == "Pellorix was not in the desktop's menu"* ]] || { echo "  remove again said: $out"; return 1; }
}
check "--add-to-menu writes a valid entry that starts this copy where it lies, and icons; --remove-from-menu takes them all" \
    menu_add_remove

menu_rules() {
    menu_unpack
    local dir=$work/menu/$odd_name/Pellorix share=$work/menu/share out s entry
    entry=$share/applications/pellorix.desktop
    # With no XDG_DATA_HOME, under ~/.local/share; the whole tree made for it.
    out=$(env -u XDG_DATA_HOME HOME="$work/menu/home" "$dir/pellorix" --add-to-menu 2>&1) || { echo "  status $?: $out"; return 1; }
    [ -f "$work/menu/home/.local/share/applications/pellorix.desktop" ] || { echo "  nothing in ~/.local/share"; return 1; }
    out=$(env -u XDG_DATA_HOME HOME="$work/menu/home" "$dir/pellorix" --remove-from-menu 2>&1) || { echo "  status $?: $out"; return 1; }
    [ -z "$(find "$work/menu/home/.local/share" -mindepth 1)" ] || { echo "  left in ~/.local/share:"; find "$work/menu/home"; return 1; }
    # An entry of the player's own is neither replaced nor taken away.
    printf '[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\n' >"$entry"
    for command in --add-to-menu --remove-from-menu; do
        out=$(XDG_DATA_HOME=$share "$dir/pellorix" "$command" 2>&1)
        s=$?
        [ "$s" -eq 1 ] && [[ "$out" == "pellorix: $entry is not a Pellorix tarball's entry"* ]] ||
            { echo "  $command over the player's entry: status $s: $out"; return 1; }
        grep -q "^Name=Mine$" "$entry" || { echo "  $command changed the player's entry"; return 1; }
    done
    rm "$entry"
    # Given with anything else, it is refused.
    out=$(XDG_DATA_HOME=$share "$dir/pellorix" --add-to-menu --window 2>&1)
    s=$?
    [ "$s" -eq 2 ] && [ "$out" = "pellorix: --add-to-menu is given alone; 'pellorix --help' lists the options" ] ||
        { echo "  with --window: status $s: $out"; return 1; }
    # A folder whose name no desktop entry can hold, or GNOME can't start: refused, nothing written.
    local bad why
    for bad in $'bad\xff|its name is not UTF-8 text' 'bad 100%|its name holds a %, which GNOME'"'"'s menu can'"'"'t start it from'; do
        why=${bad#*|}
        bad=$work/menu/${bad%%|*}
        mkdir -p "$bad"
        tar -xzf "$tarball" -C "$work/menu"
        mv "$work/menu/Pellorix" "$bad/"
        out=$(XDG_DATA_HOME=$share "$bad/Pellorix/pellorix" --add-to-menu 2>&1)
        s=$?
        [ "$s" -eq 1 ] && [ "$out" = "pellorix: can't put $bad/Pellorix/pellorix in the menu: $why; move the Pellorix folder to a plainer name" ] ||
            { echo "  $bad: status $s: $out"; return 1; }
        [ ! -e "$entry" ] && [ ! -e "$share/icons" ] || { echo "  $bad: something was written"; return 1; }
    done
    # --help names them here, and the Linux build has none of them.
    out=$(XDG_DATA_HOME=$share "$dir/pellorix" --help)
    grep -q -- "^  --add-to-menu " <<<"$out" && grep -q -- "^  --remove-from-menu$" <<<"$out" &&
        grep -qF "its entry and icons go in $share" <<<"$out" || { echo "  --help lacks them:"; echo "$out"; return 1; }
    "$linux" --help | grep -q -- "-menu" && { echo "  the Linux build's --help has them"; return 1; }
    out=$("$linux" --add-to-menu 2>&1)
    [ "$out" = "pellorix: unknown option '--add-to-menu'; 'pellorix --help' lists the options" ] ||
        { echo "  the Linux build took --add-to-menu: $out"; return 1; }
}
check "the menu's rules: ~/.local/share by default, the player's own entry kept, a name no entry can hold refused, --help" \
    menu_rules

summary portable
