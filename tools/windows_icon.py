#!/usr/bin/env python3
"""Makes the Windows edition's icon: one .ico holding the desktop icon at 16, 24,
32, 48, 64, 128 and 256 pixels, each a PNG (as Windows Vista and later read them).
The sizes desktop/icons/ holds are taken as they are, the others area-averaged
from the 256-pixel one.

Usage: windows_icon.py ICONS_DIR OUT.ico
Standard library only: it runs on the build machine.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_site import png_bytes, read_rgba_png, resample  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)


def icon_pngs(icons):
    big = read_rgba_png(os.path.join(icons, "pellorix-256.png"))
    for size in SIZES:
        path = os.path.join(icons, f"pellorix-{size}.png")
        if os.path.exists(path):
            with open(path, "rb") as f:
                yield size, f.read()
        else:
            w, h, rows = big
            yield size, png_bytes(size, size, resample(w, h, rows, size))


def ico_bytes(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for size, png in images:
        # 256 is written 0 in the directory's byte-wide fields.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        bodies += png
        offset += len(png)
    return header + entries + bodies


def main():
    icons, out = sys.argv[1:3]
    data = ico_bytes(list(icon_pngs(icons)))
    with open(out + ".part", "wb") as f:
        f.write(data)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
