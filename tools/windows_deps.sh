#!/usr/bin/env bash
# Builds the Windows edition's libraries for x86_64-w64-mingw32 from Debian's own
# source packages into build-win/deps: SDL 1.2 and SDL_mixer 1.2 as DLLs, zlib,
# libpng, libogg and libvorbis as static libraries linked into them and into the
# program, and GoogleTest for the unit suite. Each library is built once; later
# runs reuse what is there.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
deps=$PWD/build-win/deps
host=x86_64-w64-mingw32
mkdir -p "$deps/src" "$deps/include" "$deps/lib" "$deps/bin" "$deps/licences"
# What a finished build holds; a build-win/deps of an older list is completed.
contents="sdl-dsound gtest"
[ "$(cat "$deps/done" 2>/dev/null)" = "$contents" ] && exit 0
jobs=-j$build_jobs
log=$deps/build.log
: >"$log"
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig PKG_CONFIG_PATH=
# libgcc into each DLL, so that none needs libgcc's own DLL.
export CFLAGS="-O2 -I$deps/include" LDFLAGS="-L$deps/lib -static-libgcc"
quiet() { "$@" >>"$log" 2>&1 || { echo "windows_deps: failed: $*; see $log" >&2; tail -20 "$log" >&2; exit 1; }; }

sources=(zlib libpng1.6 libogg libvorbis libsdl1.2 sdl-mixer1.2 googletest)
tools/debian_sources.sh "$PWD/build-win/apt" "$deps/src" "${sources[@]}"
source_dir() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | head -1; }
licence() { cp "$(source_dir "$1")/debian/copyright" "$deps/licences/$2.txt"; }

echo "windows_deps: zlib"
if [ ! -f "$deps/lib/libz.a" ]; then
    z=$(source_dir zlib)
    objs=()
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
             inflate inftrees trees uncompr zutil; do
        quiet $CC $CFLAGS -c "$z/$f.c" -o "$z/$f.o"
        objs+=("$z/$f.o")
    done
    quiet $AR rcs "$deps/lib/libz.a" "${objs[@]}"
    cp "$z/zlib.h" "$z/zconf.h" "$deps/include/"
fi
licence zlib zlib

echo "windows_deps: libpng"
if [ ! -f "$deps/lib/libpng.a" ]; then
    p=$(source_dir libpng1.6)
    cp "$p/scripts/pnglibconf.h.prebuilt" "$p/pnglibconf.h"
    objs=()
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
             pngtrans pngwio pngwrite pngwtran pngwutil; do
        quiet $CC $CFLAGS -c "$p/$f.c" -o "$p/$f.o"
        objs+=("$p/$f.o")
    done
    quiet $AR rcs "$deps/lib/libpng.a" "${objs[@]}"
    cp "$p/png.h" "$p/pngconf.h" "$p/pnglibconf.h" "$deps/include/"
fi
licence libpng1.6 libpng

echo "windows_deps: libogg"
if [ ! -f "$deps/lib/libogg.a" ]; then
    o=$(source_dir libogg)
    (cd "$o" && quiet ./configure --host=$host --prefix="$deps" --disable-shared --enable-static)
    quiet make -C "$o/src" $jobs install
    quiet make -C "$o/include" install
    quiet make -C "$o" install-pkgconfigDATA
fi
licence libogg libogg

echo "windows_deps: libvorbis"
if [ ! -f "$deps/lib/libvorbisfile.a" ]; then
    v=$(source_dir libvorbis)
    (cd "$v" && quiet ./configure --host=$host --prefix="$deps" --disable-shared --enable-static \
        --disable-oggtest --disable-docs --disable-examples)
    quiet make -C "$v/lib" $jobs install
    quiet make -C "$v/include" install
    quiet make -C "$v" install-pkgconfigDATA
fi
licence libvorbis libvorbis

echo "windows_deps: SDL 1.2"
if ! grep -qs "SDL_AUDIO_DRIVER_DSOUND 1" "$deps/include/SDL/SDL_config.h"; then
    s=$(source_dir libsdl1.2)
    # Only what the game uses: windowed video (GDI), DirectSound (waveOut's
    # buffers are a quarter second at least), the joystick, timers and threads;
    # the dummy drivers for headless runs. DirectX brings DirectDraw video too,
    # but GDI comes first in SDL's list, so it is what SDL opens.
    (cd "$s" && quiet ./configure --host=$host --prefix="$deps" --enable-shared --disable-static \
        --disable-cdrom --disable-nasm --disable-assembly --enable-directx --disable-video-opengl \
        --disable-stdio-redirect CFLAGS="$CFLAGS -fcommon")
    quiet make -C "$s" clean
    quiet make -C "$s" $jobs
    quiet make -C "$s" install-hdrs install-lib install-bin install-data
fi
licence libsdl1.2 SDL

echo "windows_deps: SDL_mixer 1.2"
if [ ! -f "$deps/bin/SDL_mixer.dll" ]; then
    m=$(source_dir sdl-mixer1.2)
    # WAV effects and Ogg Vorbis music, nothing else; vorbis linked in, not looked for at run time.
    (cd "$m" && quiet ./configure --host=$host --prefix="$deps" --with-sdl-prefix="$deps" \
        --enable-shared --disable-static --disable-music-cmd --disable-music-mod --disable-music-midi \
        --disable-music-flac --disable-music-mp3 --enable-music-ogg --disable-music-ogg-shared \
        --disable-smpegtest LIBS="-lvorbisfile -lvorbis -logg")
    quiet make -C "$m" $jobs build/libSDL_mixer.la
    quiet make -C "$m" install-hdrs install-lib
fi
licence sdl-mixer1.2 SDL_mixer

echo "windows_deps: GoogleTest"
if [ ! -f "$deps/lib/libgtest.a" ]; then
    g=$(source_dir googletest)/googletest
    quiet $CXX -O2 -std=c++17 -I"$g/include" -I"$g" -c "$g/src/gtest-all.cc" -o "$g/gtest-all.o"
    quiet $AR rcs "$deps/lib/libgtest.a" "$g/gtest-all.o"
    cp -r "$g/include/gtest" "$deps/include/"
fi
licence googletest googletest

echo "$contents" >"$deps/done"
