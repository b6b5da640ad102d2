#!/usr/bin/env bash
# Installs what is missing, builds the portable edition's libraries (once) and
# program in build-portable/, and makes build/Pellorix-<version>-linux-x86_64.tar.gz:
# a Pellorix folder that plays on any x86-64 Linux with glibc 2.31 or later,
# whatever SDL it has or lacks, and says so on an older one.
# `./portable.sh aarch64` makes build/Pellorix-<version>-linux-aarch64.tar.gz the
# same way, cross-built in build-portable/aarch64: for the Raspberry Pi and the
# Linux handhelds.
set -euo pipefail
cd "$(dirname "$0")"
arch=${1:-x86_64}
case $arch in
    x86_64) root=build-portable/root strip=strip cross=() ;;
    aarch64) root=build-portable/aarch64/root strip=aarch64-linux-gnu-strip
        cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64
               -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++) ;;
    *) echo "portable.sh: no such architecture: $arch (x86_64 or aarch64)" >&2; exit 2 ;;
esac
source tools/ship.sh
source tools/jobs.sh
tools/install_deps.sh mmdebstrap patchelf dpkg-dev binutils
[ "$arch" = aarch64 ] && tools/install_deps.sh binutils-aarch64-linux-gnu
tools/portable_deps.sh "$arch"
version=$(tools/version.sh)

# The program, built in the root from this tree's sources. desktop/icons: the
# window's icon is compiled in; desktop/pellorix.desktop: --add-to-menu's entry
# is built in.
ship_tree "$root/build/pellorix" desktop/icons desktop/pellorix.desktop
# Cross-built, pkg-config looks only at the arm64 packages' files and the prefix's.
pkg_config=(PKG_CONFIG_PATH=/build/prefix/lib/pkgconfig)
[ "$arch" = aarch64 ] &&
    pkg_config+=(PKG_CONFIG_LIBDIR=/build/prefix/lib/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/build "${pkg_config[@]}" \
    /bin/bash -euo pipefail -c "
    cmake -S /build/pellorix -B /build/program -DPELLORIX_PORTABLE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo ${cross[*]} >/dev/null
    cmake --build /build/program -j$build_jobs >/dev/null"

name=Pellorix-$version-linux-$arch
stage=build-portable/stage-$arch
rm -rf "$stage"
mkdir -p "$stage/Pellorix/lib" "$stage/Pellorix/icons"
# What the player starts checks the system's glibc, then starts lib/pellorix.
$strip -o "$stage/Pellorix/pellorix" "$root/build/program/pellorix_launcher"
$strip -o "$stage/Pellorix/lib/pellorix" "$root/build/program/pellorix"
# The libraries the program needs and theirs, under their sonames, each
# finding the others beside itself. sdl12-compat loads SDL2 at run time, so
# SDL2 is named here; the rest follow from what each file needs. Debian 12's
# sdl12-compat asks for glibc 2.34's dlopen, dlsym and dlclose: they are
# pointed at the ones every glibc has (tools/glibc_dl_compat.py).
# A file's own name comes first, so that SDL2 is taken from the prefix too.
needs() { basename "$1"; readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
copy() {
    $strip --strip-unneeded -o "$2" "$(readlink -f "$1")"
    tools/glibc_dl_compat.py "$2" >/dev/null
    patchelf --set-rpath '$ORIGIN' "$2"
}
prefix=$root/build/prefix/lib
ship_libraries "$prefix" "$stage/Pellorix/lib" needs copy "$stage/Pellorix/lib/pellorix" "$prefix/libSDL2-2.0.so.0"
patchelf --set-rpath '$ORIGIN' "$stage/Pellorix/lib/pellorix"

cp -r data "$stage/Pellorix/data"
# For --add-to-menu.
cp desktop/icons/pellorix-*.png "$stage/Pellorix/icons/"
readme=platform/portable/README.txt
if [ "$arch" = aarch64 ]; then
    readme=platform/portable/README-aarch64.txt
    # What a handheld's ports menu runs.
    cp platform/portable/start.sh "$stage/Pellorix/start.sh"
fi
sed "s/@VERSION@/$version/" "$readme" >"$stage/Pellorix/README.txt"
ship_licences "$stage/Pellorix/licences" "$root/build/licences" "$root/usr/share/doc/libstdc++6/copyright"
mkdir -p build
tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name -czf "build/$name.tar.gz" Pellorix
echo "build/$name.tar.gz"
