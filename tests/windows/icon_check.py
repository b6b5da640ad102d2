#!/usr/bin/env python3
"""Whether an .ico (as wrestool rebuilds it from an exe) holds the desktop icon
at 16, 24, 32, 48, 64, 128 and 256 pixels, each a PNG of its size, those
desktop/icons/ has being its very bytes.

Usage: icon_check.py ICON.ico ICONS_DIR; prints why not and exits 1."""
import os
import struct
import sys

SIZES = [16, 24, 32, 48, 64, 128, 256]


def main():
    data = open(sys.argv[1], "rb").read()
    icons = sys.argv[2]
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        sys.exit("  not an icon file")
    found = {}
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        image = data[offset:offset + size]
        if image[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"  image {i} is not a PNG")
        pw, ph = struct.unpack_from(">II", image, 16)
        if (pw, ph) != (w or 256, h or 256):
            sys.exit(f"  image {i}: the directory says {w or 256}, the PNG {pw} x {ph}")
        found[pw] = image
    if sorted(found) != SIZES:
        sys.exit(f"  sizes {sorted(found)}, not {SIZES}")
    for size in SIZES:
        path = os.path.join(icons, f"pellorix-{size}.png")
        if os.path.exists(path) and open(path, "rb").read() != found[size]:
            sys.exit(f"  the {size}-pixel icon is not {path}")
    print(f"  {len(found)} sizes, from 16 to 256 pixels")


if __name__ == "__main__":
    main()
