#!/usr/bin/env bash
# Installs what is missing, builds the Windows edition's libraries from Debian's
# source packages (once), cross-builds Pellorix with MinGW-w64 into build-win/build
# and makes build-win/Pellorix-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ship.sh
source tools/jobs.sh
tools/install_deps.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 dpkg-dev zip
tools/windows_deps.sh
cmake -S . -B build-win/build -DCMAKE_TOOLCHAIN_FILE=platform/windows/toolchain.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win/build -j"$build_jobs"

version=$(tools/version.sh)
name=Pellorix-$version-windows-x64
stage=build-win/$name
deps=build-win/deps
rm -rf "$stage" "build-win/$name.zip"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/Pellorix.exe" build-win/build/Pellorix.exe

# The DLLs the program imports, and theirs, that are ours to ship; the rest are
# Windows' own (tests/windows/run.sh checks that).
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
copy() { x86_64-w64-mingw32-strip -o "$2" "$1"; }
ship_libraries "$deps/bin" "$stage" imports copy "$stage/Pellorix.exe"

cp -r data "$stage/data"
sed "s/@VERSION@/$version/" platform/windows/README.txt | sed 's/$/\r/' >"$stage/README.txt"
ship_licences "$stage/licences" "$deps/licences" /usr/share/doc/gcc-mingw-w64-base/copyright
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
(cd build-win && zip -qr -X "$name.zip" "$name")
echo "build-win/$name.zip"
