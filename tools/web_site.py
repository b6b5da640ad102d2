#!/usr/bin/env python3
"""Finishes the web edition's site once the game is linked.

Usage: web_site.py SOURCE_DIR SITE_DIR

- icon-192.png and icon-512.png for the web app manifest, resampled from the
  desktop icon (desktop/icons/pellorix-256.png);
- sw.js from platform/web/sw.js.in, listing every file of the site with its
  SHA-256 and named after a hash of them all, so that a new build is cached
  whole, apart from the last one;
- a .gz beside each file that compresses, for servers that send it as it is.

Standard library only: it runs on the build machine.
"""
import gzip
import hashlib
import json
import os
import struct
import sys
import zlib

COMPRESSED = (".html", ".js", ".wasm", ".data", ".css", ".webmanifest", ".txt", ".json", ".svg")
NOT_CACHED = ("sw.js",)


# --- PNG, 8-bit RGB or RGBA: the desktop icons, and the game's own pictures
# and screenshots, which the web tests read ------------------------------------

def decode_png(data):
    """An 8-bit RGB or RGBA PNG, not interlaced. Returns (w, h, channels, bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    if header is None:
        raise ValueError("a PNG without its header")
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"wants 8-bit RGB or RGBA, not interlaced ({header})")
    n = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride, out, prev = w * n, bytearray(), bytearray(w * n)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - n] if x >= n else 0
            b = prev[x]
            c = prev[x - n] if x >= n else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, n, bytes(out)


def read_rgba_png(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        w, h, n, pixels = decode_png(data)
    except ValueError as error:
        raise ValueError(f"{path}: {error}") from None
    if n != 4:
        raise ValueError(f"{path}: wants RGBA")
    stride = 4 * w
    return w, h, [bytearray(pixels[y * stride:(y + 1) * stride]) for y in range(h)]


def png_bytes(w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- area resampling -------------------------------------------------------------

def area_weights(src, dst):
    """For each output pixel, the source pixels it covers and by how much (sums to 1).
    A whole-number enlargement comes out as plain pixel repetition."""
    scale = src / dst
    out = []
    for i in range(dst):
        start, end = i * scale, (i + 1) * scale
        taps, j = [], int(start)
        while j < end and j < src:
            overlap = min(end, j + 1) - max(start, j)
            if overlap > 1e-9:
                taps.append((j, overlap / scale))
            j += 1
        out.append(taps)
    return out


def resample(w, h, rows, size):
    """Square RGBA picture to size x size, averaged with premultiplied alpha so that
    the transparent corners do not darken the tile's edge."""
    pre = [[(r[4 * x] * r[4 * x + 3], r[4 * x + 1] * r[4 * x + 3], r[4 * x + 2] * r[4 * x + 3], r[4 * x + 3])
            for x in range(w)] for r in rows]
    wx, wy = area_weights(w, size), area_weights(h, size)
    across = [[tuple(sum(line[j][c] * k for j, k in taps) for c in range(4)) for taps in wx] for line in pre]
    out = []
    for taps in wy:
        line = bytearray()
        for x in range(size):
            p = [sum(across[j][x][c] * k for j, k in taps) for c in range(4)]
            a = p[3]
            if a < 0.5:
                line += b"\0\0\0\0"
            else:
                line += bytes(min(255, round(p[c] / a)) for c in range(3)) + bytes([min(255, round(a))])
        out.append(line)
    return out


def write_icons(source, site):
    icon = os.path.join(source, "desktop", "icons", "pellorix-256.png")
    w, h, rows = read_rgba_png(icon)
    for size in (192, 512):
        target = os.path.join(site, f"icon-{size}.png")
        if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(icon):
            continue
        write_if_changed(target, png_bytes(size, size, resample(w, h, rows, size)))


# --- the service worker and the compressed copies ----------------------------------

def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def site_files(site):
    return sorted(n for n in os.listdir(site)
                  if os.path.isfile(os.path.join(site, n)) and not n.startswith(".")
                  and not n.endswith((".gz", ".part")) and n not in NOT_CACHED)


def build_version(site, names):
    digest = hashlib.sha256()
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    return digest.hexdigest()[:16]


def write_service_worker(source, site):
    names = site_files(site)
    with open(os.path.join(source, "platform", "web", "sw.js.in")) as f:
        text = f.read()
    hashes = {}
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            hashes[name] = hashlib.sha256(f.read()).hexdigest()
    text = text.replace("@VERSION@", build_version(site, names)).replace("@FILES@", json.dumps(hashes, indent=1))
    write_if_changed(os.path.join(site, "sw.js"), text.encode())


def write_compressed(site):
    for name in os.listdir(site):
        path = os.path.join(site, name)
        if not name.endswith(COMPRESSED) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        # mtime=0: the same file compresses to the same bytes at every build.
        write_if_changed(path + ".gz", gzip.compress(data, 9, mtime=0))


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    source, site = sys.argv[1], sys.argv[2]
    write_icons(source, site)
    write_service_worker(source, site)
    write_compressed(site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
