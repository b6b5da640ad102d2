#!/usr/bin/env bash
# Installs what is missing, builds the Windows edition's libraries from Debian's
# source packages (once), cross-builds Pellorix with MinGW-w64 into build-win/build
# and makes build-win/Pellorix-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 dpkg-dev zip
tools/windows_deps.sh
cmake -S . -B build-win/build -DCMAKE_TOOLCHAIN_FILE=platform/windows/toolchain.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win/build -j2

version=$(tools/version.sh)
name=Pellorix-$version-windows-x64
stage=build-win/$name
deps=build-win/deps
rm -rf "$stage" "build-win/$name.zip"
mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/Pellorix.exe" build-win/build/Pellorix.exe

# The DLLs the program imports, and theirs, that are ours to ship; the rest are
# Windows' own (tests/windows/run.sh checks that).
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
todo=("$stage/Pellorix.exe")
while [ ${#todo[@]} -gt 0 ]; do
    file=${todo[0]}
    todo=("${todo[@]:1}")
    for dll in $(imports "$file"); do
        if [ -f "$deps/bin/$dll" ] && [ ! -f "$stage/$dll" ]; then
            x86_64-w64-mingw32-strip -o "$stage/$dll" "$deps/bin/$dll"
            todo+=("$stage/$dll")
        fi
    done
done

cp -r data "$stage/data"
sed "s/@VERSION@/$version/" platform/windows/README.txt | sed 's/$/\r/' >"$stage/README.txt"
cp desktop/copyright "$stage/licences/Pellorix.txt"
cp "$deps"/licences/*.txt "$stage/licences/"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.txt"
# The full texts the Debian copyright files above refer to: SDL's LGPL, and the
# GPL with GCC's run-time exception.
cp /usr/share/common-licenses/LGPL-2.1 "$stage/licences/LGPL-2.1.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licences/GPL-3.txt"
(cd build-win && zip -qr -X "$name.zip" "$name")
echo "build-win/$name.zip"
