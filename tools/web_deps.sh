#!/usr/bin/env bash
# Builds zlib and libpng for the browser from Debian's own source packages into
# build-web/deps (no wasm build of them is packaged). Skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$PWD/build-web/deps
[ -f "$deps/lib/libpng.a" ] && [ -f "$deps/lib/libz.a" ] && exit 0
export NODE_PATH=/usr/share/nodejs
mkdir -p "$deps/src" "$deps/include" "$deps/lib"

# A deb-src entry of our own for the release this machine runs (not its security
# suite), in a private apt state so the system's lists stay untouched.
apt_dir=$PWD/build-web/apt
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src http://deb.debian.org/debian $suite main" >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update -qq
(cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq --download-only zlib libpng1.6 >/dev/null)
(cd "$deps/src" && for d in *.dsc; do dpkg-source -x --no-check "$d" >/dev/null; done)

zsrc=$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -1)
(cd "$zsrc" && emconfigure ./configure --static --prefix="$deps" >/dev/null && emmake make -j2 libz.a >/dev/null)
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
