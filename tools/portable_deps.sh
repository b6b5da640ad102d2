#!/usr/bin/env bash
# Builds the portable tarball's libraries into build-portable/root/build/prefix,
# inside a Debian 11 root of their own: what is built against its glibc (2.31)
# runs on every glibc since, where Debian 12's toolchain would ask for 2.35 and
# later (its libgcc_eh calls _dl_find_object). The sources are Debian 12's
# own source packages, the versions build/pellorix runs with, so that both draw
# and save the same bytes. sdl12-compat comes as Debian 12 built it (its only
# need of glibc 2.34, dlopen, dlsym and dlclose, portable.sh points at glibc
# 2.2.5's: tools/glibc_dl_compat.py); its source package, like SDL_image's, is
# not to be had here, and the program loads its pictures itself (as the Windows
# edition does). Each piece is built once; later runs reuse what is there.
#
# Usage: tools/portable_deps.sh [x86_64|aarch64]. The aarch64 libraries are
# cross-built in an x86-64 Debian 11 root of their own, build-portable/aarch64,
# with Debian 11's aarch64 cross compiler and its arm64 packages beside the
# x86-64 ones: the same glibc, far faster than building under emulation.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/jobs.sh
arch=${1:-x86_64}
case $arch in
    x86_64) top=$PWD/build-portable triplet=x86_64-linux-gnu host=() dev_arch="" ;;
    aarch64) top=$PWD/build-portable/aarch64 triplet=aarch64-linux-gnu host=(--host=aarch64-linux-gnu) dev_arch=:arm64 ;;
    *) echo "portable_deps: no such architecture: $arch (x86_64 or aarch64)" >&2; exit 2 ;;
esac
root=$top/root
build=$root/build
prefix=/build/prefix  # as the root sees it
log=$top/build.log
mkdir -p "$top"
: >"$log"
quiet() { "$@" >>"$log" 2>&1 || { echo "portable_deps: failed: $*; see $log" >&2; tail -20 "$log" >&2; exit 1; }; }

if [ ! -f "$top/root.done" ]; then
    echo "portable_deps: a Debian 11 root to build in ($arch)"
    rm -rf --one-file-system "$root"
    # The X11, Wayland, sound and D-Bus headers are for SDL2's back-ends, which
    # it loads at run time from the system it runs on; on aarch64 KMS/DRM's
    # too, for the handhelds that have no X and no Wayland.
    dev=(libx11-dev libxext-dev libxcursor-dev libxi-dev libxinerama-dev libxrandr-dev libxss-dev libxxf86vm-dev
         libxfixes-dev libwayland-dev libxkbcommon-dev libegl-dev libgl-dev libgles-dev libasound2-dev libpulse-dev
         libpipewire-0.3-dev libdbus-1-dev libudev-dev)
    tools=(build-essential cmake pkg-config file wayland-protocols)
    archs=amd64
    if [ "$arch" = aarch64 ]; then
        dev+=(libdrm-dev libgbm-dev libc6-dev)
        tools+=(gcc-aarch64-linux-gnu g++-aarch64-linux-gnu libwayland-bin)
        archs=amd64,arm64
    fi
    include=$(printf '%s,' "${tools[@]}" "${dev[@]/%/$dev_arch}")
    quiet mmdebstrap --variant=minbase --architectures=$archs --include="${include%,}" \
        bullseye "$root" "deb http://deb.debian.org/debian bullseye main"
    touch "$top/root.done"
fi
mkdir -p "$build/src" "$build/prefix/lib" "$build/licences"
# Cross-built, pkg-config looks only at the arm64 packages' files and the prefix's.
cross=()
[ "$arch" = aarch64 ] && cross=("PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/lib/$triplet/pkgconfig:/usr/share/pkgconfig")
in_root() { quiet chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/build \
    PKG_CONFIG_PATH=$prefix/lib/pkgconfig CPPFLAGS=-I$prefix/include LDFLAGS=-L$prefix/lib \
    CFLAGS=-O2 "${cross[@]}" /bin/bash -euo pipefail -c "$1"; }
tools/debian_sources.sh "$top/apt" "$build/src" zlib libpng1.6 libogg libvorbis libsdl2 sdl-mixer1.2
source_dir() { (cd "$build/src" && find . -maxdepth 1 -type d -name "$1-*" | head -1 | sed 's|^\./|/build/src/|'); }
licence() { cp "$root$(source_dir "$1")/debian/copyright" "$build/licences/$2.txt"; }
# Configures, builds and installs an autotools package into the prefix.
autotools() {
    local dir=$1; shift
    in_root "cd $dir && ./configure ${host[*]} --prefix=$prefix --disable-static $* && make -j$build_jobs && make install"
}

echo "portable_deps: zlib"
# zlib's configure takes its compiler from CHOST.
zlib_host=""
[ "$arch" = aarch64 ] && zlib_host="CHOST=$triplet"
[ -f "$build/prefix/lib/libz.so.1" ] ||
    in_root "cd $(source_dir zlib) && $zlib_host ./configure --prefix=$prefix && make -j$build_jobs && make install"
licence zlib zlib

echo "portable_deps: libpng"
[ -f "$build/prefix/lib/libpng16.so.16" ] || autotools "$(source_dir libpng1.6)"
licence libpng1.6 libpng

echo "portable_deps: libogg"
[ -f "$build/prefix/lib/libogg.so.0" ] || autotools "$(source_dir libogg)"
licence libogg libogg

echo "portable_deps: libvorbis"
[ -f "$build/prefix/lib/libvorbisfile.so.3" ] ||
    autotools "$(source_dir libvorbis)" --disable-oggtest --disable-docs --disable-examples
licence libvorbis libvorbis

# Debian 12's packages of this architecture, unpacked into DIR/tree: the
# host's own apt for x86-64; for aarch64, unpacked by mmdebstrap with the
# packages they need, which are not used (the host's apt knows no arm64).
debian12_debs() {
    local dir=$1; shift
    if [ "$arch" = x86_64 ]; then
        (cd "$dir" && quiet apt-get download "$@")
        for deb in "$dir"/*.deb; do dpkg-deb -x "$deb" "$dir/tree"; done
    else
        quiet mmdebstrap --variant=extract --architectures=arm64 --include="$(IFS=,; echo "$*")" \
            bookworm "$dir/tree" "deb http://deb.debian.org/debian bookworm main"
    fi
}

echo "portable_deps: sdl12-compat"
if [ ! -x "$build/prefix/bin/sdl-config" ]; then
    debs=$top/debs
    rm -rf "$debs"
    mkdir -p "$debs"
    debian12_debs "$debs" libsdl1.2-compat libsdl1.2-compat-dev
    mkdir -p "$build/prefix/include"
    cp -r "$debs/tree/usr/include/SDL" "$build/prefix/include/"
    cp "$debs/tree/usr/lib/$triplet/sdl12-compat/libSDL-1.2.so.1.2."* "$build/prefix/lib/"
    ln -sf "$(basename "$build"/prefix/lib/libSDL-1.2.so.1.2.*)" "$build/prefix/lib/libSDL-1.2.so.0"
    ln -sf libSDL-1.2.so.0 "$build/prefix/lib/libSDL.so"
    cp "$debs/tree/usr/share/doc/libsdl1.2-compat/copyright" "$build/licences/sdl12-compat.txt"
    mkdir -p "$build/prefix/lib/pkgconfig"
    cat >"$build/prefix/lib/pkgconfig/sdl.pc" <<EOF
prefix=$prefix
Name: sdl12_compat
Description: SDL 1.2's API on SDL2
Version: 1.2.60
Libs: -L\${prefix}/lib -lSDL
Cflags: -I\${prefix}/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT
EOF
    # For SDL_mixer's configure, which asks sdl-config.
    mkdir -p "$build/prefix/bin"
    cat >"$build/prefix/bin/sdl-config" <<EOF
#!/bin/sh
for arg; do
    case "\$arg" in
    --version) echo 1.2.60 ;;
    --prefix|--exec-prefix) echo $prefix ;;
    --cflags) echo -I$prefix/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT ;;
    --libs) echo -L$prefix/lib -lSDL ;;
    esac
done
EOF
    chmod +x "$build/prefix/bin/sdl-config"
fi

echo "portable_deps: SDL_mixer 1.2"
# WAV effects and Ogg Vorbis music, vorbis linked, not looked for at run time.
# The library alone: its sample players are programs, which would be checked
# against this root's glibc.
# Its config.sub is older than aarch64: SDL2's knows it.
mixer_sub=true
[ "$arch" = aarch64 ] && mixer_sub="cp $(source_dir libsdl2)/build-scripts/config.sub build-scripts/"
[ -f "$build/prefix/lib/libSDL_mixer-1.2.so.0" ] || in_root "cd $(source_dir sdl-mixer1.2) && $mixer_sub &&
    ./configure ${host[*]} --prefix=$prefix --disable-static --with-sdl-prefix=$prefix --disable-sdltest \
        --disable-music-cmd --disable-music-mod --disable-music-midi --disable-music-flac \
        --disable-music-mp3 --enable-music-ogg --disable-music-ogg-shared --disable-smpegtest &&
    make -j$build_jobs build/libSDL_mixer.la && make install-hdrs install-lib"
licence sdl-mixer1.2 SDL_mixer

echo "portable_deps: PipeWire's headers"
# SDL2 asks for PipeWire 0.3.20's headers to build its back-end, Debian 11 has
# 0.3.19's: Debian 12's, for the build alone (the library is the system's, loaded
# at run time).
if [ ! -f "$build/pipewire/done" ]; then
    rm -rf "$build/pipewire"
    mkdir -p "$build/pipewire/debs"
    debian12_debs "$build/pipewire/debs" libpipewire-0.3-dev libspa-0.2-dev
    mkdir -p "$build/pipewire/usr/lib/$triplet"
    cp -r "$build/pipewire/debs/tree/usr/include" "$build/pipewire/usr/"
    cp -r "$build/pipewire/debs/tree/usr/lib/$triplet/pkgconfig" "$build/pipewire/usr/lib/$triplet/"
    sed -i 's|^prefix=.*|prefix=/build/pipewire/usr|' "$build"/pipewire/usr/lib/$triplet/pkgconfig/*.pc
    touch "$build/pipewire/done"
fi

echo "portable_deps: SDL2"
# Upstream's defaults: X11, Wayland, PulseAudio, PipeWire and ALSA loaded when
# present, so that a system lacking one still plays through another; on
# aarch64 KMS/DRM too, libdrm and libgbm loaded likewise.
kmsdrm=()
[ "$arch" = aarch64 ] && kmsdrm=(--enable-video-kmsdrm --enable-kmsdrm-shared)
[ -f "$build/prefix/lib/libSDL2-2.0.so.0" ] || autotools "$(source_dir libsdl2)" --disable-rpath \
    PKG_CONFIG_PATH=$prefix/lib/pkgconfig:/build/pipewire/usr/lib/$triplet/pkgconfig \
    --enable-x11-shared --enable-wayland-shared --enable-pulseaudio-shared --enable-pipewire-shared \
    --enable-alsa-shared "${kmsdrm[@]}"
licence libsdl2 SDL2
