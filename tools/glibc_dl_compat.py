#!/usr/bin/env python3
"""Makes a shared library built on glibc 2.34 or later ask for dlopen, dlsym,
dlclose and the rest of libdl's calls as glibc before 2.34 gives them, so that
those calls alone no longer need glibc 2.34.

glibc 2.34 moved them from libdl.so.2 into libc.so.6 and gave them a new
version, GLIBC_2.34; both libraries still have them at their first version
(GLIBC_2.2.5 on x86-64, GLIBC_2.17 on aarch64), libdl.so.2 as a stub that
leads to libc's from 2.34 on. So each such call is pointed at that first
version, which the file already asks of libc.so.6 (the loader finds a symbol
by its version's name in any library loaded, not only in the one named
beside the version); a version that no call asks for any more is taken out of
the file's list of what it needs, or the loader would still refuse glibc
2.33; and libdl.so.2 is added to what the file needs (patchelf --add-needed),
so that a system older than 2.34 loads the library that has them. Nothing else
in the file moves: its sections keep their places and sizes.

Only 64-bit little-endian files (x86-64, aarch64). A file without such calls
is left as it is; one that has them but lacks the first version in its list is
refused. Says what it moved.

Usage: glibc_dl_compat.py FILE..."""
import struct
import subprocess
import sys

# Each call's first version on each machine (glibc's sysdeps/.../libdl.abilist).
FIRST_VERSIONS = {
    62: {  # EM_X86_64
        "dlopen": "GLIBC_2.2.5", "dlsym": "GLIBC_2.2.5", "dlclose": "GLIBC_2.2.5", "dlerror": "GLIBC_2.2.5",
        "dladdr": "GLIBC_2.2.5", "dlvsym": "GLIBC_2.2.5", "dladdr1": "GLIBC_2.3.3", "dlinfo": "GLIBC_2.3.3",
        "dlmopen": "GLIBC_2.3.4",
    },
    183: {  # EM_AARCH64
        name: "GLIBC_2.17" for name in
        ("dlopen", "dlsym", "dlclose", "dlerror", "dladdr", "dlvsym", "dladdr1", "dlinfo", "dlmopen")
    },
}
SHT_DYNSYM, SHT_GNU_VERNEED, SHT_GNU_VERSYM = 11, 0x6FFFFFFE, 0x6FFFFFFF
VERSYM_HIDDEN = 0x8000


class Refused(Exception):
    pass


def version_key(name):
    return tuple(int(part) for part in name.split("_", 1)[1].split("."))


def c_string(data, offset):
    return data[offset:data.index(b"\0", offset)].decode()


def sections(data):
    """[(type, offset, size, link)] of the file's section headers."""
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    found = []
    for i in range(shnum):
        _, sh_type, _, _, offset, size, link = struct.unpack_from("<IIQQQQI", data, shoff + i * shentsize)
        found.append((sh_type, offset, size, link))
    return found


def rewrite(data):
    """Rewrites data (a bytearray) in place; returns [(symbol, old, new)] moved."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise Refused("not a 64-bit little-endian ELF file")
    machine, = struct.unpack_from("<H", data, 0x12)
    if machine not in FIRST_VERSIONS:
        raise Refused(f"machine {machine} is not x86-64 or aarch64")
    first = FIRST_VERSIONS[machine]
    headers = sections(data)
    by_type = {h[0]: h for h in headers}
    if SHT_GNU_VERNEED not in by_type or SHT_GNU_VERSYM not in by_type:
        return []
    _, sym_off, sym_size, sym_link = by_type[SHT_DYNSYM]
    strtab = headers[sym_link][1]
    _, versym_off, _, _ = by_type[SHT_GNU_VERSYM]
    _, need_off, _, need_link = by_type[SHT_GNU_VERNEED]
    need_strtab = headers[need_link][1]

    # libc.so.6's entry in the list of versions needed, and its versions by index.
    libc = None
    offset = need_off
    while True:
        _, vn_cnt, vn_file, vn_aux, vn_next = struct.unpack_from("<HHIII", data, offset)
        if c_string(data, need_strtab + vn_file) == "libc.so.6":
            libc = (offset, vn_cnt, vn_aux)
        if vn_next == 0:
            break
        offset += vn_next
    if libc is None:
        return []
    need_entry, count, aux_start = libc
    auxes = []  # (offset, index, name) in the chain's order
    offset = need_entry + aux_start
    for _ in range(count):
        _, _, other, name, vna_next = struct.unpack_from("<IHHII", data, offset)
        auxes.append((offset, other, c_string(data, need_strtab + name)))
        offset += vna_next
    index_of = {name: index for _, index, name in auxes}
    name_of = {index: name for _, index, name in auxes}

    # Each undefined libdl call asking libc for a later version than its first.
    moved = []
    used = set()
    for i in range(sym_size // 24):
        st_name, _, _, st_shndx = struct.unpack_from("<IBBH", data, sym_off + i * 24)
        versym_at = versym_off + i * 2
        versym, = struct.unpack_from("<H", data, versym_at)
        index = versym & ~VERSYM_HIDDEN
        symbol = c_string(data, strtab + st_name)
        if index in name_of and st_shndx == 0 and symbol in first and \
                version_key(name_of[index]) > version_key(first[symbol]):
            if first[symbol] not in index_of:
                raise Refused(f"{symbol} asks for {name_of[index]}, and the file does not ask libc.so.6 "
                              f"for {first[symbol]} to point it at")
            struct.pack_into("<H", data, versym_at, index_of[first[symbol]])
            moved.append((symbol, name_of[index], first[symbol]))
            index = index_of[first[symbol]]
        used.add(index)

    # The versions only those calls asked for leave libc's list: its entries
    # are written anew, closed up, in the same place.
    emptied = {index_of[old] for _, old, _ in moved} - used
    if emptied:
        offsets = [o for o, _, _ in auxes]
        if offsets != sorted(offsets) or any(b - a != 16 for a, b in zip(offsets, offsets[1:])):
            raise Refused("libc.so.6's versions are not one after the other")
        kept = [data[o:o + 16] for o, index, _ in auxes if index not in emptied]
        for n, entry in enumerate(kept):
            entry = bytearray(entry)
            struct.pack_into("<I", entry, 12, 16 if n + 1 < len(kept) else 0)
            data[offsets[n]:offsets[n] + 16] = entry
        for o in offsets[len(kept):]:
            data[o:o + 16] = bytes(16)
        struct.pack_into("<H", data, need_entry + 2, len(kept))
    return moved


def needs_libdl(path):
    dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    return "Shared library: [libdl.so.2]" in dynamic


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    status = 0
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            data = bytearray(f.read())
        try:
            moved = rewrite(data)
        except Refused as e:
            print(f"glibc_dl_compat: {path}: {e}", file=sys.stderr)
            status = 1
            continue
        if not moved:
            continue
        with open(path, "r+b") as f:
            f.write(data)
        if not needs_libdl(path):
            subprocess.run(["patchelf", "--add-needed", "libdl.so.2", path], check=True)
        for symbol, old, new in moved:
            print(f"{path}: {symbol}@{old} -> {symbol}@{new} (libdl.so.2 before glibc 2.34)")
    return status


if __name__ == "__main__":
    sys.exit(main())
