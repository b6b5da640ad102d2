#!/usr/bin/env python3
"""Whether a window captured by xwd shows a snap (binary PPM) at twice its size,
or, with --fit, as large as the window lets it be with its proportions kept,
nearest neighbour, black bars around.

Usage: window_matches_snap.py [--fit] CAPTURE.xwd SNAP.ppm; prints why not and exits 1."""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red, green, blue = fields[14:17]
    colours = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"capture: {bits_per_pixel} bits a pixel, 32 expected")
    pixels = data[header_size + 12 * colours:]
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift(red), shift(green), shift(blue)
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
        words = struct.unpack(f"{order}{width}I", line)
        rows.append([((w >> rs) & 255, (w >> gs) & 255, (w >> bs) & 255) for w in words])
    return width, height, rows


def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    if parts[0] != b"P6":
        sys.exit(f"{path}: not a binary PPM")
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    return width, height, [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
                           for y in range(height)]


def fitted(cw, ch, sw, sh, snap):
    """The snap as the window should show it, fitted."""
    w, h = cw, cw * sh // sw
    if h > ch:
        w, h = ch * sw // sh, ch
    left, top = (cw - w) // 2, (ch - h) // 2
    black = (0, 0, 0)
    rows = []
    for y in range(ch):
        if not top <= y < top + h:
            rows.append([black] * cw)
            continue
        line = snap[(y - top) * sh // h]
        rows.append([line[(x - left) * sw // w] if left <= x < left + w else black for x in range(cw)])
    return rows


def main():
    args = sys.argv[1:]
    fit = args[0] == "--fit"
    if fit:
        args = args[1:]
    cw, ch, capture = read_xwd(args[0])
    sw, sh, snap = read_ppm(args[1])
    if fit:
        expected = fitted(cw, ch, sw, sh, snap)
        wrong = sum(capture[y][x] != expected[y][x] for y in range(ch) for x in range(cw))
        if wrong or cw < 2 * sw:
            print(f"{wrong} of {cw * ch} pixels differ from the snap fitted to {cw}x{ch}")
            return 1
        print(f"window {cw}x{ch} shows the snap fitted")
        return 0
    if (cw, ch) != (2 * sw, 2 * sh):
        print(f"window {cw}x{ch}, {2 * sw}x{2 * sh} expected")
        return 1
    wrong = sum(capture[y][x] != snap[y // 2][x // 2] for y in range(ch) for x in range(cw))
    if wrong:
        print(f"{wrong} of {cw * ch} pixels differ from the snap at 2x")
        return 1
    print(f"window {cw}x{ch} shows the snap at 2x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
