#!/usr/bin/env bash
# Builds zlib and libpng for the browser from Debian's own source packages into
# build-web/deps (no wasm build of them is packaged). Skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
deps=$PWD/build-web/deps
[ -f "$deps/lib/libpng.a" ] && [ -f "$deps/lib/libz.a" ] && exit 0
export NODE_PATH=/usr/share/nodejs
mkdir -p "$deps/src" "$deps/include" "$deps/lib"

tools/debian_sources.sh "$PWD/build-web/apt" "$deps/src" zlib libpng1.6

zsrc=$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -1)
(cd "$zsrc" && emconfigure ./configure --static --prefix="$deps" >/dev/null && emmake make -j"$build_jobs" libz.a >/dev/null)
cp "$zsrc/libz.a" "$deps/lib/"
cp "$zsrc/zlib.h" "$zsrc/zconf.h" "$deps/include/"

psrc=$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)
cp "$psrc/scripts/pnglibconf.h.prebuilt" "$psrc/pnglibconf.h"
objs=()
for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
         pngtrans pngwio pngwrite pngwtran pngwutil; do
    emcc -O2 -I"$deps/include" -c "$psrc/$f.c" -o "$psrc/$f.o"
    objs+=("$psrc/$f.o")
done
rm -f "$deps/lib/libpng.a"
emar rcs "$deps/lib/libpng.a" "${objs[@]}"
cp "$psrc/png.h" "$psrc/pngconf.h" "$psrc/pnglibconf.h" "$deps/include/"
