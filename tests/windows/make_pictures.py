#!/usr/bin/env python3
"""Writes PNG pictures of every kind SDL_image tells apart into a folder:
grey, grey with alpha, palette, palette with one or several transparent
entries, RGB with a transparent colour, 16 bits a channel and small depths. Usage: make_pictures.py FOLDER"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(path, width, height, depth, colour, rows, palette=None, trns=None):
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in rows)))
    out += chunk(b"IEND", b"")
    open(path, "wb").write(out)


def pattern(width, height, channels, depth=8):
    size = 2 if depth == 16 else 1
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            for c in range(channels):
                v = (x * 37 + y * 11 + c * 71) & 255
                row += bytes([v, (v * 3) & 255]) if size == 2 else bytes([v])
        rows.append(bytes(row))
    return rows


def packed(width, height, depth):
    per_byte = 8 // depth
    rows = []
    for y in range(height):
        values = [(x + y) % (1 << depth) for x in range(width)]
        row = bytearray()
        for i in range(0, width, per_byte):
            b = 0
            for j, v in enumerate(values[i:i + per_byte]):
                b |= v << (8 - depth * (j + 1))
            row.append(b)
        rows.append(bytes(row))
    return rows


def main(folder):
    os.makedirs(folder, exist_ok=True)
    w, h = 13, 7
    palette = [((i * 40) & 255, (i * 90) & 255, (255 - i * 20) & 255) for i in range(16)]
    p = lambda name: os.path.join(folder, name)
    png(p("grey.png"), w, h, 8, 0, pattern(w, h, 1))
    png(p("grey_alpha.png"), w, h, 8, 4, pattern(w, h, 2))
    # No grey with a transparent grey: SDL_image makes a 16-bit surface of it,
    # whose meaningless masks SDL 1.2 keeps and SDL2 replaces.
    png(p("grey4.png"), w, h, 4, 0, packed(w, h, 4))
    png(p("rgb.png"), w, h, 8, 2, pattern(w, h, 3))
    png(p("rgb_key.png"), w, h, 8, 2, pattern(w, h, 3), trns=struct.pack(">HHH", 37, 71, 142))
    png(p("rgb16.png"), w, h, 16, 2, pattern(w, h, 3, 16))
    png(p("rgba.png"), w, h, 8, 6, pattern(w, h, 4))
    png(p("rgba16.png"), w, h, 16, 6, pattern(w, h, 4, 16))
    png(p("palette.png"), w, h, 8, 3, [bytes((x + y) % 16 for x in range(w)) for y in range(h)], palette)
    png(p("palette2.png"), w, h, 2, 3, packed(w, h, 2), palette[:4])
    png(p("palette_key.png"), w, h, 8, 3, [bytes((x + y) % 16 for x in range(w)) for y in range(h)], palette,
        trns=bytes([255, 255, 0, 255]))
    png(p("palette_alpha.png"), w, h, 8, 3, [bytes((x + y) % 16 for x in range(w)) for y in range(h)], palette,
        trns=bytes([255, 128, 0]))
    png(p("palette_two_keys.png"), w, h, 8, 3, [bytes((x + y) % 16 for x in range(w)) for y in range(h)], palette,
        trns=bytes([0, 255, 0]))


if __name__ == "__main__":
    main(sys.argv[1])
