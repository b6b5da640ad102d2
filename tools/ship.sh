# shellcheck shell=bash
# What the Debian package (package.sh), the tarballs (portable.sh) and the
# Windows zip (windows.sh) do alike. Sourced from the tree's top.

# ship_tree DEST PATH...: the sources a build needs, copied into DEST (a root's
# folder) afresh: the build's own files, PATH..., and every room of
# cmake/rooms.txt.
ship_tree() {
    local dest=$1 rooms
    shift
    mapfile -t rooms < <(sed 's/#.*//' cmake/rooms.txt | awk 'NF {print $1}')
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -c CMakeLists.txt cmake "$@" "${rooms[@]}" | tar -x -C "$dest"
}

# ship_libraries FROM TO NEEDS COPY FILE...: the libraries FILE... need, and
# theirs, that are ours to ship: each name that `NEEDS FILE` prints and FROM
# holds is copied once, by `COPY FROM/NAME TO/NAME`, and walked in its turn.
ship_libraries() {
    local from=$1 to=$2 needs=$3 copy=$4 file name
    shift 4
    local todo=("$@")
    while [ ${#todo[@]} -gt 0 ]; do
        file=${todo[0]}
        todo=("${todo[@]:1}")
        for name in $("$needs" "$file"); do
            if [ -e "$from/$name" ] && [ ! -f "$to/$name" ]; then
                "$copy" "$from/$name" "$to/$name"
                todo+=("$to/$name")
            fi
        done
    done
}

# ship_licences DEST LIBRARIES GCC_RUNTIME: Pellorix's licence, the shipped
# libraries' (LIBRARIES/*.txt, their Debian copyright files), that of GCC's
# run-time (its Debian copyright file), and the full texts those refer to:
# the LGPL of SDL, SDL_mixer and libvorbis, and the GPL with GCC's run-time
# exception.
ship_licences() {
    local dest=$1 libraries=$2 gcc_runtime=$3
    mkdir -p "$dest"
    cp desktop/copyright "$dest/Pellorix.txt"
    cp "$libraries"/*.txt "$dest/"
    cp "$gcc_runtime" "$dest/gcc-runtime.txt"
    cp /usr/share/common-licenses/LGPL-2.1 "$dest/LGPL-2.1.txt"
    cp /usr/share/common-licenses/GPL-3 "$dest/GPL-3.txt"
}
