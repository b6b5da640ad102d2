# What every Linux tarball must be, whatever its processor (tests/portable/run.sh
# and aarch64.sh source this).

# The newest glibc a shipped file may ask for: Debian 11's.
glibc_limit=2.31

# In the unpacked Pellorix folder DIR, lib/ holds only what a bare system
# lacks, none of what the system must give (its C and C++ run time, graphics,
# display, sound); the launcher needs the C library alone; every library finds
# the rest beside it, not where it was built; the C++ run time is in the
# program. Usage: shipped_libraries DIR
shipped_libraries() {
    local dir=$1 ok=0 lib
    for lib in "$dir"/lib/*; do
        case $(basename "$lib") in
            libc.so*|libm.so*|ld-linux*|libpthread*|libdl.so*|librt.so*|libstdc++*|libgcc_s*|libGL*|libEGL*|libvulkan*|\
            libX*|libxcb*|libwayland*|libxkbcommon*|libasound*|libpulse*|libpipewire*|libdbus*|libudev*|libdrm*|libgbm*)
                echo "  lib/$(basename "$lib") is the system's to give"; ok=1 ;;
        esac
    done
    [ "$(readelf -d "$dir/pellorix" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')" = libc.so.6 ] ||
        { echo "  the launcher needs more than libc.so.6:"; readelf -d "$dir/pellorix" | grep NEEDED; ok=1; }
    for lib in "$dir"/lib/*; do
        [ "$(readelf -d "$lib" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')" = '$ORIGIN' ] ||
            { echo "  lib/$(basename "$lib")'s RUNPATH is not \$ORIGIN"; ok=1; }
    done
    readelf -d "$dir/lib/pellorix" | grep -q 'NEEDED.*\(libstdc++\|libgcc_s\)' &&
        { echo "  pellorix needs the system's libstdc++ or libgcc_s"; ok=1; }
    return $ok
}

# The window named Pellorix on $display, once DIR/title.ppm is written (within
# SECONDS), shows that snap at twice its size, pixel for pixel; then the game,
# process GAME, and the X server are ended. Usage: shows_title_at_twice DIR GAME SECONDS
shows_title_at_twice() {
    local dir=$1 game=$2 id ok=1
    id=$(pellorix_window "$dir/title.ppm" "$3")
    if [ -n "$id" ]; then
        sleep 0.5
        DISPLAY=$display xwd -id "$id" -silent -out "$dir/window.xwd" &&
            python3 tests/support/window_matches_snap.py "$dir/window.xwd" "$dir/title.ppm" && ok=0
    else
        echo "  no window named Pellorix"
        [ -f "$dir/out.txt" ] && tail -5 "$dir/out.txt" | sed 's/^/    /'
    fi
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    xvfb_stop
    return $ok
}
