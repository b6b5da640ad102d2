#!/usr/bin/env bash
# Builds the Debian package build/pellorix_<version>_<arch>.deb and checks it
# with Debian's own tools: lintian, desktop-file-validate, appstreamcli.
# `./package.sh arm64` cross-builds the arm64 package, for Raspberry Pi OS and
# Debian on arm64, in a Debian 12 root of its own (build-arm64/root: x86-64
# with arm64 added to its dpkg, the cross compiler and the arm64 -dev
# packages), made once; the host's own packages stay as they are.
set -euo pipefail
cd "$(dirname "$0")"
native=$(dpkg --print-architecture)
arch=${1:-$native}
if [ "$arch" != "$native" ] && [ "$arch" != arm64 ]; then
    echo "package.sh: no such architecture: $arch ($native or arm64)" >&2
    exit 2
fi
source tools/ship.sh
source tools/jobs.sh
tools/install_deps.sh dpkg-dev file lintian desktop-file-utils appstream
version=$(tools/version.sh)
deb=build/pellorix_${version}_$arch.deb
if [ "$arch" = "$native" ]; then
    tools/build.sh game
    (cd build && cpack -G DEB >/dev/null)
else
    tools/install_deps.sh mmdebstrap
    root=build-arm64/root
    if [ ! -f build-arm64/root.done ]; then
        echo "package.sh: a Debian 12 root to cross-build in"
        rm -rf --one-file-system "$root"
        mkdir -p build-arm64
        mmdebstrap --quiet --variant=minbase --architectures=amd64,arm64 \
            --include=build-essential,cmake,pkg-config,file,dpkg-dev,g++-aarch64-linux-gnu,libsdl1.2-compat-dev:arm64,libsdl-mixer1.2-dev:arm64,libsdl-image1.2-dev:arm64,libpng-dev:arm64 \
            bookworm "$root" "deb http://deb.debian.org/debian bookworm main" >build-arm64/root.log 2>&1 ||
            { echo "package.sh: mmdebstrap failed, see build-arm64/root.log" >&2; exit 1; }
        touch build-arm64/root.done
    fi
    ship_tree "$root/build/pellorix" desktop data
    # dpkg-shlibdeps finds the arm64 libraries' packages through DEB_HOST_ARCH.
    chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/build DEB_HOST_ARCH=arm64 \
        PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig /bin/bash -euo pipefail -c "
        cmake -S /build/pellorix -B /build/deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
            -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
            -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ \
            -DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=arm64 >/dev/null
        cmake --build /build/deb -j$build_jobs >/dev/null
        cd /build/deb && cpack -G DEB >/dev/null"
    mkdir -p build
    cp "$root/build/deb/pellorix_${version}_arm64.deb" "$deb"
fi

# The checks look at the files as they would be installed.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
lintian --fail-on error,warning "$deb"
desktop-file-validate "$root"/usr/share/applications/pellorix.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
echo "Built $deb: lintian, desktop-file-validate and appstreamcli validate pass."
