#!/usr/bin/env bash
# The Windows edition under Wine: builds the zip, then plays it headless and in
# a window on Xvfb, against the Linux build's frames (build/pellorix must be
# built). Usage: tests/windows/run.sh [LINUX_PROGRAM]
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source tools/jobs.sh
linux=$(realpath "${1:-build/pellorix}")
./windows.sh >/dev/null || { echo "FAILED: ./windows.sh"; exit 1; }
# What reads the exe's resources back, and what answers a message box.
tools/install_deps.sh icoutils xdotool >/dev/null || { echo "FAILED: icoutils or xdotool could not be installed"; exit 1; }
version=$(tools/version.sh)
zip=$root/build-win/Pellorix-$version-windows-x64.zip

# No winedbg: after its crash report Wine ends the program with status 0, so a
# crash would pass for a clean exit; without it the status is the fault's.
export WINEPREFIX=$root/build-win/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
work=$root/build-win/tests
rm -rf "$work"
mkdir -p "$work"
. tests/support/suite.sh

# A fresh copy of the zip's folder in $work/NAME.
unpack() {
    rm -rf "$work/$1"
    mkdir -p "$work/$1"
    (cd "$work/$1" && unzip -q "$zip" && mv Pellorix-*/* . && rmdir Pellorix-*)
}
# Runs the Windows program of folder $1 headless from that folder; the rest
# are its arguments. Status in $status.
play_windows() {
    local dir=$1; shift
    (cd "$work/$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 wine Pellorix.exe "$@")
    status=$?
}
play_linux() {
    local dir=$1; shift
    (cd "$work/$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 ./pellorix "$@")
    status=$?
}

# 1. Every DLL the program imports, and every one they import, is in the zip or
# is one of Windows' own.
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll winmm.dll msvcrt.dll shell32.dll ole32.dll
              imm32.dll version.dll "
dlls_in_zip() {
    unpack dlls
    local dir=$work/dlls ok=0 file dll
    local -A seen=()
    local todo=("$dir/Pellorix.exe")
    while [ ${#todo[@]} -gt 0 ]; do
        file=${todo[0]}
        todo=("${todo[@]:1}")
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -n "${seen[$dll]:-}" ] && continue
            seen[$dll]=1
            if [ -f "$dir/$dll" ]; then
                todo+=("$dir/$dll")
            elif [[ "$system_dlls" != *" ${dll,,} "* ]]; then
                echo "  $(basename "$file") needs $dll, neither in the zip nor Windows' own"
                ok=1
            fi
        done
    done
    # Nothing else: every DLL shipped is one the program needs.
    for dll in "$dir"/*.dll; do
        [ -n "${seen[$(basename "$dll")]:-}" ] || { echo "  $(basename "$dll") is in the zip but unused"; ok=1; }
    done
    for f in README.txt licences/Pellorix.txt licences/SDL.txt licences/SDL_mixer.txt licences/libpng.txt \
             licences/zlib.txt licences/libogg.txt licences/libvorbis.txt data/menu.png; do
        [ -f "$dir/$f" ] || { echo "  $f missing"; ok=1; }
    done
    return $ok
}
check "the zip holds the program, exactly the DLLs it needs, data/, README.txt and the licences" dlls_in_zip

# 2. Every screen, the pause and a screenshot, then SELECT: the same snaps, the
# same screenshot and the same trace as the Linux build's.
full_game() {
    unpack win_game
    linux_game || return 1
    cp tests/support/full_game.txt "$work/win_game/script.txt"
    PELLORIX_CONTROLLER=script.txt PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt play_windows win_game
    [ "$status" -eq 0 ] || { echo "  status $status, 0 expected"; return 1; }
    same_game "$work/win_game" "$work/win_game"
}
check "a full game plays to SELECT with status 0, its snaps, screenshot, trace and recording the Linux build's" full_game

# 3. Another time line, other enemies: time() is the script's on Windows too.
other_time() {
    unpack win_time
    sed 's/^time 1700000000$/time 1600000000/' tests/support/full_game.txt >"$work/win_time/script.txt"
    PELLORIX_CONTROLLER=script.txt play_windows win_time
    [ "$status" -eq 0 ] || return 1
    local frame
    for frame in "$work/win_time/game.ppm" "$work/win_game/game.ppm"; do
        [ -s "$frame" ] || { echo "  no $frame"; return 1; }
    done
    ! cmp -s "$work/win_time/game.ppm" "$work/win_game/game.ppm"
}
check "another time line starts the enemies elsewhere" other_time

# 3b. The game's music and effects are heard: SDL's disk driver keeps the mixed
# sound, which must not be silence.
sound() {
    unpack win_sound
    cp tests/support/full_game.txt "$work/win_sound/script.txt"
    (cd "$work/win_sound" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw \
        PELLORIX_CONTROLLER=script.txt timeout 120 wine Pellorix.exe)
    [ $? -eq 0 ] || return 1
    python3 tests/support/sound_heard.py "$work/win_sound/sound.raw"
}
check "the game's sound is mixed" sound

# 3c. Pictures of every kind load into the surfaces SDL_image makes on Linux:
# the same size, layout, colour key, palette and pixels.
pictures() {
    local dir=$work/pictures
    mkdir -p "$dir/made"
    python3 tests/windows/make_pictures.py "$dir/made" || return 1
    cmake --build build-win/build --target picture_dump >/dev/null || return 1
    cp build-win/build/picture_dump.exe build-win/deps/bin/SDL.dll "$dir/"
    g++ -O1 tests/windows/picture_dump.cpp $(pkg-config --cflags --libs sdl SDL_image) -lz -o "$dir/picture_dump" ||
        return 1
    local files=(build-win/tests/pictures/made/*.png data/*.png data/*.bmp data/*/*.png)
    SDL_VIDEODRIVER=dummy "$dir/picture_dump" "${files[@]}" >"$dir/linux.txt" 2>/dev/null
    (cd "$dir" && SDL_VIDEODRIVER=dummy wine picture_dump.exe "${files[@]/#/$root/}") | tr -d '\r' >"$dir/windows.txt"
    [ "$(wc -l <"$dir/linux.txt")" -eq ${#files[@]} ] && diff "$dir/linux.txt" "$dir/windows.txt"
}
check "pictures of every kind load as SDL_image loads them on Linux" pictures

# 4. A wrong option: status 2 and one line, before any window.
bad_option() {
    unpack win_option
    (cd "$work/win_option" && wine Pellorix.exe --scale 9 >out.txt 2>err.txt)
    local s=$? lines
    lines=$(wc -l <"$work/win_option/err.txt")
    [ "$s" -eq 2 ] && [ "$lines" -eq 1 ] && [ ! -s "$work/win_option/out.txt" ] ||
        { echo "  status $s, $lines lines on stderr"; return 1; }
}
check "a wrong option ends with status 2 and one line on stderr" bad_option

# 5. Broken data files still play, and show what the Linux build shows of them;
# stderr.txt says once of each which and why, as the Linux build does, and
# libpng, whose reason the line gives, prints no line of its own.
broken_data() {
    unpack win_broken
    linux_copy linux_broken
    local dir size
    for dir in win_broken linux_broken; do
        printf 'This is not what its name says, only a line of text.\n' >"$work/$dir/data/menu.png"
        : >"$work/$dir/data/PAUSE.png"
        head -c 3000 data/tarvonel/vaisseaux.png >"$work/$dir/data/tarvonel/vaisseaux.png"
        head -c 20000 data/vie1.bmp >"$work/$dir/data/vie1.bmp"
        size=$(stat -c %s data/ennemy/plix1.png)
        head -c $((size / 2)) data/ennemy/plix1.png >"$work/$dir/data/ennemy/plix1.png"
        rm "$work/$dir/data/selecteur.bmp"
        cp tests/support/full_game.txt "$work/$dir/script.txt"
    done
    PELLORIX_CONTROLLER=script.txt play_windows win_broken
    local windows_status=$status
    PELLORIX_CONTROLLER=script.txt play_linux linux_broken
    [ "$windows_status" -eq 0 ] || { echo "  status $windows_status, 0 expected"; return 1; }
    same_files "$work/win_broken" "$work/linux_broken" "*.ppm" || return 1
    local said expected
    said=$(cat "$work/win_broken/stderr.txt")
    expected=$(printf "pellorix: can't read data/%s: it is left out\n" "menu.png (not a picture)" \
        "selecteur.bmp (no such file)" "ennemy/plix1.png (file cut short)" "PAUSE.png (empty file)" \
        "vie1.bmp (file cut short)")
    [ "$(sort <<<"$said")" = "$(sort <<<"$expected")" ] ||
        { echo "  stderr.txt holds:"; sed 's/^/    /' <<<"$said"; echo "  and not:"; sed 's/^/    /' <<<"$expected"; return 1; }
    [ "$(grep -v '^libpng error: ' "$work/linux_broken/stderr.txt")" = "$said" ] ||
        { echo "  the Linux build says otherwise:"; sed 's/^/    /' "$work/linux_broken/stderr.txt"; return 1; }
}
check "broken and missing data files still play, as on Linux, each said once with why" broken_data

# 5b. No data folder, or a file in its place: one line naming the folder, on
# stderr and in stderr.txt, status 1, nothing else written (the message box
# turned off here; 7b shows it).
no_data() {
    local what fault dir folder line s
    cp tests/support/full_game.txt "$work/no_data_script.txt"
    for what in none file; do
        unpack "win_no_data_$what"
        dir=$work/win_no_data_$what
        rm -rf "$dir/data"
        fault="no such folder"
        [ "$what" = file ] && { echo "not a folder" >"$dir/data"; fault="not a folder"; }
        ls "$dir" >"$work/no_data_before.txt"
        (cd "$dir" && PELLORIX_NO_MESSAGE_BOX=1 PELLORIX_TRACE=trace.txt PELLORIX_CONTROLLER=../no_data_script.txt \
            SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 wine Pellorix.exe >"$work/out.txt" 2>"$work/err.txt")
        s=$?
        folder="Z:$(tr / '\\' <<<"$dir")\\data"
        line="pellorix: can't read the game's data in $folder ($fault): unpack the whole zip into a folder first, then start Pellorix.exe there"
        [ "$s" -eq 1 ] || { echo "  $what: status $s, 1 expected"; return 1; }
        [ "$(cat "$work/err.txt")" = "$line" ] && [ "$(wc -l <"$work/err.txt")" -eq 1 ] ||
            { echo "  $what: stderr holds:"; cat "$work/err.txt"; echo "  and not: $line"; return 1; }
        [ "$(cat "$dir/stderr.txt" 2>/dev/null)" = "$line" ] || { echo "  $what: stderr.txt is not that line"; return 1; }
        [ ! -s "$work/out.txt" ] || { echo "  $what: something on stdout"; return 1; }
        [ "$(ls "$dir")" = "$(sort <<<"$(cat "$work/no_data_before.txt"; echo stderr.txt)")" ] ||
            { echo "  $what: more written than stderr.txt:"; ls "$dir"; return 1; }
    done
}
check "without its data folder it says so in one line, naming it, and ends with status 1" no_data

# 5c. No sound device: one line says the game plays without sound, and a whole
# game plays, with the Linux build's frames.
no_sound() {
    unpack win_no_sound
    cp tests/support/full_game.txt "$work/win_no_sound/script.txt"
    (cd "$work/win_no_sound" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no_such_driver PELLORIX_CONTROLLER=script.txt \
        timeout 120 wine Pellorix.exe)
    status=$?
    [ "$status" -eq 0 ] || { echo "  status $status"; return 1; }
    local said
    said=$(cat "$work/win_no_sound/stderr.txt")
    echo "  $said"
    [ "$(wc -l <"$work/win_no_sound/stderr.txt")" -eq 1 ] &&
        [[ "$said" =~ ^"pellorix: no sound device ("[^\)]+"): the game plays without sound"$ ]] ||
        { echo "  not the one line that says so"; return 1; }
    same_files "$work/win_no_sound" "$work/linux_game" "*.ppm"
}
check "with no sound device it says so in one line and plays a whole game" no_sound

# 6. Installed (the marker beside it), the game works in %APPDATA%\Pellorix,
# with a copy of the data, and keys.conf is read from there.
game_folder() {
    unpack win_installed
    # Wine names the profile after the account.
    local appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Pellorix
    rm -rf "$appdata"
    touch "$work/win_installed/installed"
    mkdir -p "$appdata"
    # UP takes a screenshot in a game; here, on TRIANGLE's key, S.
    printf 'UP = s\n' >"$appdata/keys.conf"
    cp tests/support/full_game.txt "$work/win_installed/script.txt"
    PELLORIX_CONTROLLER=script.txt play_windows win_installed
    [ "$status" -eq 0 ] || { echo "  status $status"; return 1; }
    ls "$appdata"/screenshot.*.png >/dev/null 2>&1 || { echo "  no screenshot in $appdata"; return 1; }
    ls "$work/win_installed"/screenshot.*.png >/dev/null 2>&1 && { echo "  a screenshot beside the program"; return 1; }
    cmp -s "$appdata/data/menu.png" data/menu.png || { echo "  no copy of the data in $appdata"; return 1; }
    (cd "$work/win_installed" && wine Pellorix.exe --help >help.txt 2>&1)
    grep -qi "AppData/Roaming/Pellorix/keys.conf" "$work/win_installed/help.txt" &&
        grep -q "^  UP  *s  " "$work/win_installed/help.txt" ||
        { echo "  --help names no keys.conf in APPDATA or not its keys:"; grep -i "keys\|^  UP" "$work/win_installed/help.txt"; return 1; }
}
check "installed, it works in %APPDATA%\\Pellorix and reads keys.conf there" game_folder

# 7. In a window on Xvfb: 960 x 544, showing the title menu at twice its size;
# fullscreen, the whole screen, the title menu fitted in it.
# Usage: on_xvfb NAME CHECK [OPTION...], CHECK being window_matches_snap.py's;
# xvfb_screen names the screen, want_geometry the window's size if not 960x544.
xvfb_screen=1280x800x24
want_geometry=""
icon_check=""
on_xvfb() {
    local name=$1 fit=$2; shift 2
    command -v Xvfb >/dev/null && command -v xwd >/dev/null && command -v xwininfo >/dev/null ||
        { echo "  Xvfb, xwd or xwininfo missing"; return 1; }
    unpack "$name"
    local dir=$work/$name
    # The headless runs' Wine (its desktop process knows no display) ends first.
    wineserver -k 2>/dev/null; wineserver -w
    # A minute on the title menu, however slow the machine; ended once captured.
    printf 'time 1700000000\n60 -\nsnap title.ppm\n3600 -\n1 SELECT\n' >"$dir/script.txt"
    local display xvfb wine_pid id geometry
    xvfb_start "$dir" "$xvfb_screen"
    (cd "$dir" && DISPLAY=$display SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        timeout 120 wine Pellorix.exe "$@") &
    wine_pid=$!
    id=$(pellorix_window "$dir/title.ppm" 60)
    local ok=1
    if [ -n "$id" ]; then
        sleep 0.5
        geometry=$(DISPLAY=$display xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
        if [ "$fit" = --fit ] && [ -z "$want_geometry" ] && [ "$geometry" != 1280x800 ]; then
            echo "  the fullscreen window is $geometry, not the screen's 1280x800"
        elif [ -n "$want_geometry" ] && [ "$geometry" != "$want_geometry" ]; then
            echo "  the window is $geometry, not $want_geometry"
        else
            DISPLAY=$display xwd -id "$id" -silent -out "$dir/window.xwd" &&
                python3 tests/support/window_matches_snap.py $fit "$dir/window.xwd" "$dir/title.ppm" && ok=0
            # The exe's own icon, as Wine hands the window's to the X server.
            [ $ok -eq 0 ] && [ "$icon_check" = yes ] && {
                python3 tests/support/window_icon_check.py "$display" "$id" desktop/icons || ok=1
            }
        fi
    else
        echo "  no window named Pellorix"
    fi
    wineserver -k 2>/dev/null
    wait "$wine_pid"
    xvfb_stop
    return $ok
}
icon_check=yes
check "in a window on Xvfb it opens at 960x544, shows the title menu at 2x and has the game's icon" on_xvfb win_window ""
icon_check=""
check "--fullscreen fills the screen, the title menu fitted with black bars" on_xvfb win_fullscreen --fit --fullscreen

# 7b. Started with no terminal, the line on the missing data folder shows in a
# message box too, which waits for its OK; Return ends the program, status 1.
message_box() {
    unpack win_box
    local dir=$work/win_box display xvfb wine_pid id="" s ok=1
    rm -rf "$dir/data"
    wineserver -k 2>/dev/null; wineserver -w
    xvfb_start "$dir" 1280x800x24
    (cd "$dir" && DISPLAY=$display timeout 120 wine Pellorix.exe 2>/dev/null) &
    wine_pid=$!
    id=$(pellorix_window "" 60)
    if [ -z "$id" ]; then
        echo "  no message box named Pellorix"
    else
        sleep 1
        if ! kill -0 "$wine_pid" 2>/dev/null; then
            echo "  the program did not wait for the box's OK"
        else
            DISPLAY=$display xdotool windowfocus --sync "$id" key Return
            if ! ends_within "$wine_pid" 10; then
                echo "  Return on the box did not end the program"
            else
                wait "$wine_pid"
                s=$?
                [ "$s" -eq 1 ] && ok=0 || echo "  status $s, 1 expected"
            fi
        fi
    fi
    wineserver -k 2>/dev/null
    wait "$wine_pid" 2>/dev/null
    xvfb_stop
    return $ok
}
check "without its data folder it shows the line in a message box, whose OK ends it with status 1" message_box

# 8. On a screen of 192 DPI (Wine's LogPixels, 200 %), the window is 4x:
# 1920 x 1088, the title menu at four times its size.
set_dpi() {
    wineserver -k 2>/dev/null; wineserver -w
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -k 2>/dev/null; wineserver -w
}
set_dpi 192
xvfb_screen=2560x1600x24 want_geometry=1920x1088
check "at 192 DPI the window is 1920x1088, the title menu at 4x" on_xvfb win_dpi --fit
xvfb_screen=1280x800x24 want_geometry=""
set_dpi 96

# 9. The exe's icon, version and manifest, read back from it.
resources() {
    local dir=$work/resources exe=$work/win_game/Pellorix.exe version
    mkdir -p "$dir"
    version=$(tools/version.sh)
    wrestool -x -t 14 -o "$dir/icon.ico" "$exe" 2>/dev/null && [ -s "$dir/icon.ico" ] || { echo "  no icon"; return 1; }
    python3 tests/windows/icon_check.py "$dir/icon.ico" desktop/icons || return 1
    wrestool -x --raw -t 16 -o "$dir/version.bin" "$exe" 2>/dev/null && [ -s "$dir/version.bin" ] ||
        { echo "  no version information"; return 1; }
    python3 tests/windows/version_info.py "$dir/version.bin" "$version" || return 1
    wrestool -x --raw -t 24 -o "$dir/manifest.xml" "$exe" 2>/dev/null && [ -s "$dir/manifest.xml" ] ||
        { echo "  no manifest"; return 1; }
    grep -q '<dpiAwareness[^>]*>PerMonitorV2' "$dir/manifest.xml" && grep -q '<dpiAware[^>]*>true/pm<' "$dir/manifest.xml" ||
        { echo "  the manifest declares no per-monitor DPI awareness"; cat "$dir/manifest.xml"; return 1; }
}
check "the exe holds its icon (16 to 256 px), its version and a DPI-aware manifest" resources

# 10. Sound through DirectSound, as a player's Windows opens it: ALSA's null
# device under Wine, recorded to a file on the way.
directsound() {
    unpack win_dsound
    local dir=$work/win_dsound s line driver rate channels samples
    mkdir -p "$dir/home"
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' "$dir/sound.raw" \
        >"$dir/home/.asoundrc"
    wineserver -k 2>/dev/null; wineserver -w
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
    cp tests/support/full_game.txt "$dir/script.txt"
    (cd "$dir" && HOME=$dir/home SDL_VIDEODRIVER=dummy PELLORIX_CONTROLLER=script.txt PELLORIX_TRACE=trace.txt \
        timeout 120 wine Pellorix.exe)
    s=$?
    wineserver -k 2>/dev/null; wineserver -w
    wine reg delete 'HKCU\Software\Wine\Drivers' /v Audio /f >/dev/null 2>&1
    [ "$s" -eq 0 ] || { echo "  status $s"; return 1; }
    line=$(tr -d '\r' <"$dir/trace.txt" | grep '^audio ')
    echo "  $line"
    [ "$(echo "$line" | wc -l)" -eq 1 ] || { echo "  one audio line expected"; return 1; }
    read -r _ driver rate channels samples <<<"$line"
    [ "$driver" = dsound ] || { echo "  the driver is $driver, not DirectSound"; return 1; }
    [ "$rate" = 22050 ] && [ "$channels" = 2 ] || { echo "  not the game's 22050 Hz stereo"; return 1; }
    [ "$samples" -gt 0 ] && [ "$samples" -le 2048 ] || { echo "  a buffer of $samples samples"; return 1; }
    [ -s "$dir/sound.raw" ] || { echo "  Wine wrote nothing to ALSA"; return 1; }
    python3 - "$dir/sound.raw" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[: len(data) // 2 * 2])
loud = sum(1 for s in samples if abs(s) > 1000)
print(f"  {len(samples)} samples reached ALSA, {loud} of them loud")
sys.exit(0 if loud > 1000 else 1)
PY
}
check "sound goes through DirectSound with a buffer of at most 2048 samples, and is heard" directsound

# 11. An Xbox-style pad through XInput: a stand-in DLL in place of the
# system's plays the menus, the ship, every fire button, the pause, is pulled
# out and plugged in again mid-game, and ends with BACK. Replayed by the Linux
# build, its recording makes the same recording and the same trace.
xinput_pad() {
    unpack win_pad
    linux_copy linux_pad
    local dir=$work/win_pad s
    x86_64-w64-mingw32-gcc -O1 -Wall -shared -o "$dir/xinput1_4.dll" tests/windows/xinput_standin.c ||
        { echo "  the stand-in DLL did not build"; return 1; }
    (cd "$dir" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=n" PAD_SCRIPT=$root/tests/windows/xinput_game.txt \
        PAD_LOG=pad_log.txt PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 wine Pellorix.exe)
    s=$?
    [ "$s" -eq 0 ] || { echo "  status $s"; return 1; }
    python3 tests/windows/pad_presses.py tests/windows/xinput_game.txt "$dir/recording.txt" || return 1
    python3 tests/windows/pad_asks.py "$dir/pad_log.txt" || return 1
    cp "$dir/recording.txt" "$work/linux_pad/script.txt"
    (cd "$work/linux_pad" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PELLORIX_CONTROLLER=script.txt \
        PELLORIX_TRACE=trace.txt PELLORIX_RECORD=recording.txt timeout 120 ./pellorix)
    [ $? -eq 0 ] || { echo "  the Linux build's replay failed"; return 1; }
    same_files "$work/win_pad" "$work/linux_pad" recording.txt && same_files "$work/win_pad" "$work/linux_pad" trace.txt
}
check "an XInput pad plays a whole game, pulled out and plugged in again, as the Linux build replays it" xinput_pad

# 12. Neither XInput DLL: the game still starts and plays.
no_xinput() {
    unpack win_no_xinput
    cp tests/support/full_game.txt "$work/win_no_xinput/script.txt"
    (cd "$work/win_no_xinput" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4,xinput9_1_0=d" \
        PELLORIX_CONTROLLER=script.txt SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 wine Pellorix.exe)
    status=$?
    [ "$status" -eq 0 ] || { echo "  status $status"; return 1; }
    same_files "$work/win_no_xinput" "$work/linux_game" "*.ppm"
}
check "with no XInput DLL the game starts and plays as on Linux" no_xinput

# 13. The unit suite, cross-built with MinGW, under Wine; the files only Linux
# can run are left out in tests/windows/unit.cmake, single tests here.
# Runs the suite's tests that FILTER (GoogleTest's) picks, from DIR; the rest
# are environment settings. Passes when they all ran to the summary and passed.
run_units() {
    local dir=$1 filter=$2; shift 2
    (cd "$dir" && env "$@" SDL_AUDIODRIVER=dummy timeout 600 wine unit_tests.exe --gtest_brief=1 \
        "--gtest_filter=$filter") >"$dir/out.txt" 2>&1
    local s=$?
    tr -d '\r' <"$dir/out.txt" >"$dir/out_lf.txt"
    grep -E '^\[  (PASSED|FAILED) ' "$dir/out_lf.txt" | sed 's/^/  /'
    [ "$s" -eq 0 ] || { echo "  status $s"; grep -B5 -A5 -E 'Failure|Unhandled' "$dir/out_lf.txt" | head -60; return 1; }
    local ran all
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$dir/out_lf.txt")
    all=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$dir/out_lf.txt")
    [ -n "$ran" ] && [ "$ran" -gt 0 ] && [ "$all" = "$ran" ] ||
        { echo "  GoogleTest's summary: ${ran:-none} ran, ${all:-none} passed"; return 1; }
}
# The tests of the scaled window, which only a real window has.
in_a_window_only=('*FullscreenRefusal*')
unit_suite() {
    local dir=$work/unit
    mkdir -p "$dir"
    cmake --build build-win/build --target unit_tests -j"$build_jobs" >"$dir/build.txt" 2>&1 ||
        { tail -20 "$dir/build.txt"; return 1; }
    cp build-win/build/unit_tests.exe build-win/deps/bin/SDL.dll build-win/deps/bin/SDL_mixer.dll "$dir/" || return 1
    local linux_only=(
        # glibc's own rand() sequence: Windows' C library has another; the
        # game's one generator is tested by the rest.
        Rand.EverySeedGivesTheCLibrarysSequence
        # keys.conf's XDG rule: Windows' is %APPDATA%, run by the installed run above.
        KeyConfig.ThePathFollowsTheXdgRules
        # Sets the mode again on SDL's dummy driver: the Windows edition scales,
        # and so sets fullscreen, only in a real window (the Xvfb runs above).
        FullscreenKeys.TheWindowFollowsWhatIsWantedAcrossVideoModes
    )
    run_units "$dir" "-$(IFS=:; echo "${linux_only[*]}:${in_a_window_only[*]}")" SDL_VIDEODRIVER=dummy
}
check "the unit suite passes under Wine" unit_suite

# 13b. The window's own tests, in a window on Xvfb: a refused fullscreen.
unit_window() {
    local dir=$work/unit display xvfb ok=1
    [ -f "$dir/unit_tests.exe" ] || { echo "  the unit suite was not built"; return 1; }
    wineserver -k 2>/dev/null; wineserver -w
    xvfb_start "$dir" 1280x800x24
    run_units "$dir" "$(IFS=:; echo "${in_a_window_only[*]}")" DISPLAY="$display" SDL_VIDEODRIVER=windib && ok=0
    wineserver -k 2>/dev/null
    xvfb_stop
    return $ok
}
check "in a window under Wine, a refused fullscreen leaves the window at its scale until asked anew" unit_window

# Every recording of the corpus verifies on the Windows edition, as it does on
# Linux: each a check of its own, named after it.
corpus() {
    local file=$1 name
    name=$(basename "$file")
    unpack "corpus_$name"
    cp "$file" "$work/corpus_$name/$name"
    (cd "$work/corpus_$name" && timeout 600 wine Pellorix.exe --verify "$name" >out.txt 2>err.txt)
    local s=$?
    tr -d '\r' <"$work/corpus_$name/out.txt" | sed 's/^/  /'
    [ "$s" -eq 0 ] && grep -q "^$name: verified: all " "$work/corpus_$name/out.txt" ||
        { echo "  status $s"; tr -d '\r' <"$work/corpus_$name/err.txt" | sed 's/^/  /'; return 1; }
}
for recording in tests/recordings/*.txt; do
    check "the corpus's $(basename "$recording") verifies" corpus "$recording"
done

wineserver -k 2>/dev/null
summary windows
