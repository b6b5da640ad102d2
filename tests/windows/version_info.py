#!/usr/bin/env python3
"""Whether an exe's VERSIONINFO resource (as wrestool extracts it) names the
product and the project's version, in its strings and in its fixed numbers.

Usage: version_info.py VERSION.bin VERSION; prints why not and exits 1."""
import struct
import sys


def strings(data):
    """The StringFileInfo's key/value pairs, walked as the resource's blocks nest."""
    found = {}

    def walk(at, end):
        while at + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", data, at)
            if length == 0:
                break
            key_end = at + 6
            while data[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = data[at + 6:key_end].decode("utf-16-le")
            body = (key_end + 2 + 3) & ~3
            if kind == 1 and value_length:
                found[key] = data[body:body + 2 * value_length].decode("utf-16-le").rstrip("\0")
            else:
                child = body + (value_length if kind == 0 else 2 * value_length)
                walk((child + 3) & ~3, at + length)
            at = (at + length + 3) & ~3

    walk(0, len(data))
    return found


def main():
    data = open(sys.argv[1], "rb").read()
    version = sys.argv[2]
    values = strings(data)
    ok = True
    for key, want in [("ProductName", "Pellorix"), ("FileVersion", version), ("ProductVersion", version)]:
        if values.get(key) != want:
            print(f"  {key} is {values.get(key)!r}, not {want!r}")
            ok = False
    for key in ("FileDescription", "LegalCopyright"):
        if not values.get(key):
            print(f"  no {key}")
            ok = False
    if "zlib" not in values.get("LegalCopyright", ""):
        print("  the copyright names no licence")
        ok = False
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        print("  no fixed file information")
        sys.exit(1)
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", data, fixed + 8)
    want = [int(n) for n in (version.split(".") + ["0"] * 4)[:4]]
    for name, ms, ls in [("file", file_ms, file_ls), ("product", product_ms, product_ls)]:
        got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if got != want:
            print(f"  the {name} version's numbers are {got}, not {want}")
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
