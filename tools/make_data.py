#!/usr/bin/env python3
"""Draws and synthesises every file in data/ and the icons in desktop/icons/.

Usage: make_data.py [OUT]
writes OUT/data/ and OUT/desktop/icons/ (OUT defaults to the checkout itself).

Standard library only; the music goes through oggenc (vorbis-tools): without
it, everything else is still written, and the run fails naming what is missing.
The output is the same byte for byte on every run: all randomness comes from
fixed seeds and no file carries a timestamp.
"""

import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the files go: the checkout, or the folder given.
OUT = ROOT
SR = 22050


# ---------------------------------------------------------------- utilities

class Rng:
    """xorshift64*: our own generator, so the output does not hang on the
    random module's algorithms staying the same between Python versions."""

    def __init__(self, seed):
        self.s = (seed * 0x9E3779B97F4A7C15 + 1) & 0xFFFFFFFFFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= s >> 12
        s ^= (s << 25) & 0xFFFFFFFFFFFFFFFF
        s ^= s >> 27
        self.s = s
        return (s * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def random(self):
        return (self.next() >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def randint(self, a, b):
        return a + self.next() % (b - a + 1)

    def choice(self, seq):
        return seq[self.next() % len(seq)]


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return (c0[0] + (c1[0] - c0[0]) * t,
            c0[1] + (c1[1] - c0[1]) * t,
            c0[2] + (c1[2] - c0[2]) * t)


def scale_col(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def ramp(stops, t):
    """Colour along a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def out_path(name):
    path = os.path.join(OUT, "data", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# ---------------------------------------------------------------- font

def load_font():
    """The glyphs of platform/console/debug_font.cpp, so there is one drawing
    of every letter."""
    src = open(os.path.join(ROOT, "platform", "console", "debug_font.cpp")).read()
    rows = [int(b, 2) for b in re.findall(r"0b([01]{8})", src)]
    if len(rows) != 96 * 8:
        sys.exit("debug_font.cpp: expected 96 glyphs of 8 rows, found %d rows" % len(rows))
    return {chr(32 + i): rows[i * 8:i * 8 + 8] for i in range(96)}


FONT = load_font()


class Mask:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.bits = bytearray(w * h)

    def get(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.bits[y * self.w + x]

    def set(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.bits[y * self.w + x] = 1

    def points(self):
        w = self.w
        return [(i % w, i // w) for i, b in enumerate(self.bits) if b]

    def grown(self, r, pad=None):
        """The mask dilated by a disc of radius r, on a canvas padded by pad."""
        pad = r if pad is None else pad
        m = Mask(self.w + 2 * pad, self.h + 2 * pad)
        disc = [(dx, dy) for dy in range(-r, r + 1) for dx in range(-r, r + 1)
                if dx * dx + dy * dy <= r * r + r]
        for x, y in self.points():
            for dx, dy in disc:
                m.set(x + pad + dx, y + pad + dy)
        return m


def text_mask(text, scale):
    """Proportionally spaced text: each glyph keeps only its inked columns,
    with one empty column between letters."""
    cells = []
    for ch in text:
        g = FONT[ch]
        cols = [c for c in range(8) if any(r & (0x80 >> c) for r in g)]
        if not cols:
            cells.append((g, 0, 3))
        else:
            cells.append((g, cols[0], cols[-1] - cols[0] + 1))
    units = sum(w for _, _, w in cells) + len(cells) - 1
    m = Mask(units * scale, 8 * scale)
    ux = 0
    for g, left, w in cells:
        for row in range(8):
            for c in range(w):
                if g[row] & (0x80 >> (left + c)):
                    for yy in range(scale):
                        for xx in range(scale):
                            m.set((ux + c) * scale + xx, row * scale + yy)
        ux += w + 1
    return m


def ink_rows(mask):
    """First and last row that has ink."""
    rows = [y for y in range(mask.h) if any(mask.bits[y * mask.w:(y + 1) * mask.w])]
    return rows[0], rows[-1]


# ---------------------------------------------------------------- pictures

class Img:
    def __init__(self, w, h, color=(0, 0, 0), alpha=None):
        self.w, self.h = w, h
        self.p = [list(map(float, color)) for _ in range(w * h)]
        self.a = None if alpha is None else [float(alpha)] * (w * h)

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def get(self, x, y):
        return self.p[y * self.w + x]

    def put(self, x, y, c, a=None):
        if self.inside(x, y):
            i = y * self.w + x
            self.p[i] = [float(c[0]), float(c[1]), float(c[2])]
            if a is not None and self.a is not None:
                self.a[i] = float(a)

    def blend(self, x, y, c, t):
        """Paint c over the pixel with opacity t (0..1)."""
        if t <= 0 or not self.inside(x, y):
            return
        i = y * self.w + x
        p = self.p[i]
        if self.a is None:
            p[0] += (c[0] - p[0]) * t
            p[1] += (c[1] - p[1]) * t
            p[2] += (c[2] - p[2]) * t
            return
        da = self.a[i] / 255.0
        oa = t + da * (1 - t)
        if oa <= 0:
            return
        for k in range(3):
            p[k] = (c[k] * t + p[k] * da * (1 - t)) / oa
        self.a[i] = oa * 255.0

    def add(self, x, y, c, t):
        """Light added on top (glows); clipped on output."""
        if t <= 0 or not self.inside(x, y):
            return
        p = self.p[y * self.w + x]
        p[0] += c[0] * t
        p[1] += c[1] * t
        p[2] += c[2] * t

    def rgb_rows(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for p in self.p[y * self.w:(y + 1) * self.w]:
                row += bytes(int(clamp(round(v), 0, 255)) for v in p)
            rows.append(row)
        return rows

    def rgba_rows(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = y * self.w + x
                row += bytes(int(clamp(round(v), 0, 255)) for v in self.p[i])
                row.append(int(clamp(round(self.a[i]), 0, 255)))
            rows.append(row)
        return rows

    def crop(self, x0, y0, w, h):
        c = Img(w, h)
        for y in range(h):
            for x in range(w):
                c.p[y * w + x] = list(self.get(x0 + x, y0 + y))
        return c


def vgradient(img, stops, y0=0, y1=None):
    y1 = img.h if y1 is None else y1
    for y in range(y0, y1):
        c = ramp(stops, (y - y0) / max(1, y1 - 1 - y0))
        for x in range(img.w):
            img.put(x, y, c)


def glow(img, cx, cy, rx, ry, color, strength):
    """A soft gaussian light, for nebulae, halos and haze."""
    for y in range(max(0, int(cy - 3 * ry)), min(img.h, int(cy + 3 * ry) + 1)):
        dy = (y + 0.5 - cy) / ry
        for x in range(max(0, int(cx - 3 * rx)), min(img.w, int(cx + 3 * rx) + 1)):
            dx = (x + 0.5 - cx) / rx
            e = dx * dx + dy * dy
            if e < 9:
                img.add(x, y, color, strength * math.exp(-e))


def in_rects(x, y, rects, margin=0):
    return any(x0 - margin <= x < x1 + margin and y0 - margin <= y < y1 + margin
               for x0, y0, x1, y1 in rects)


STAR_TINTS = [(255, 255, 255), (190, 215, 255), (255, 236, 200), (200, 255, 250)]


def starfield(img, rng, count, y_max=None, avoid=(), fade_to=None):
    """Mostly faint points, a few brighter crosses and a rare sparkle."""
    y_max = img.h if y_max is None else y_max
    for _ in range(count):
        x = rng.randint(0, img.w - 1)
        y = rng.randint(0, y_max - 1)
        if in_rects(x, y, avoid, 6):
            continue
        b = 0.22 + 0.78 * rng.random() ** 3
        if fade_to:
            b *= clamp(1.0 - y / fade_to) ** 0.7
        tint = rng.choice(STAR_TINTS)
        kind = rng.random()
        img.blend(x, y, tint, b)
        if b > 0.75 and kind < 0.25:
            for r, t in ((1, 0.7), (2, 0.4), (3, 0.15)):
                for dx, dy in ((r, 0), (-r, 0), (0, r), (0, -r)):
                    img.blend(x + dx, y + dy, tint, b * t)
        elif b > 0.5 and kind < 0.55:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                img.blend(x + dx, y + dy, tint, b * 0.3)


def disc_cover(d, r):
    """Antialiased coverage of a pixel whose centre is d from a disc of radius r."""
    return clamp(r - d + 0.5)


def planet(img, cx, cy, r, dark, light, lightdir=(-0.6, -0.55), bands=None,
           atmosphere=None, ring=None, craters=()):
    """A shaded sphere, optionally banded, with an atmosphere rim and a ring
    that passes behind and in front of it."""
    lx, ly = lightdir
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    reach = r + 8
    if ring:
        reach = max(reach, ring["r2"] + 2)
    for y in range(max(0, int(cy - reach)), min(img.h, int(cy + reach) + 1)):
        for x in range(max(0, int(cx - reach)), min(img.w, int(cx + reach) + 1)):
            dx = x + 0.5 - cx
            dy = y + 0.5 - cy
            d = math.hypot(dx, dy)
            ring_hit = None
            if ring:
                ca, sa = math.cos(ring["angle"]), math.sin(ring["angle"])
                u = dx * ca + dy * sa
                v = (-dx * sa + dy * ca) / ring["tilt"]
                rr = math.hypot(u, v)
                if ring["r1"] <= rr <= ring["r2"]:
                    k = (rr - ring["r1"]) / (ring["r2"] - ring["r1"])
                    dens = 0.55 + 0.45 * math.sin(k * 19.0) ** 2
                    if 0.62 < k < 0.68:
                        dens = 0.1
                    ring_hit = (ring["color"], ring["alpha"] * dens, v > 0)
            if ring_hit and not ring_hit[2]:
                img.blend(x, y, ring_hit[0], ring_hit[1])
            cov = disc_cover(d, r)
            if cov > 0:
                nx, ny = dx / r, dy / r
                nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
                lam = max(0.0, nx * lx + ny * ly + nz * lz)
                base = light
                if bands:
                    t = 0.5 + 0.5 * math.sin(ny * bands[0] + 0.6 * math.sin(nx * 3.0 + ny * 5.0))
                    base = mix(bands[1], bands[2], t)
                for (ccx, ccy, cr) in craters:
                    cd = math.hypot(nx - ccx, ny - ccy)
                    if cd < cr:
                        base = scale_col(base, 0.82 if cd < cr * 0.8 else 1.08)
                shade = 0.08 + 0.92 * lam ** 0.8
                # a few flat steps keep the sphere looking drawn rather than rendered
                shade = math.floor(shade * 7) / 7.0 + 0.06
                img.blend(x, y, mix(dark, base, clamp(shade)), cov)
            if atmosphere and d > r - 3:
                rim = math.exp(-abs(d - r) / 2.2)
                lit = clamp(0.35 + 0.65 * ((-dx / max(d, 1)) * -lx + (-dy / max(d, 1)) * -ly))
                img.add(x, y, atmosphere, 0.45 * rim * lit)
            if ring_hit and ring_hit[2]:
                img.blend(x, y, ring_hit[0], ring_hit[1])


def rrect_sdf(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    qx = abs(px - cx) - (hx - r)
    qy = abs(py - cy) - (hy - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def draw_mask(img, mask, ox, oy, color_at, alpha=1.0):
    for x, y in mask.points():
        img.blend(ox + x, oy + y, color_at(x, y), alpha)


def chrome_text(img, text, scale, cx, top, outline=3, shadow=4,
                hi=((0.0, (255, 252, 214)), (0.48, (255, 204, 72))),
                lo=((0.52, (196, 72, 24)), (1.0, (255, 176, 64))),
                edge=(22, 8, 40), halo=None):
    """Arcade title lettering: a bright sky-and-ground metal fill with a
    horizon line, a dark outline and a drop shadow."""
    m = text_mask(text, scale)
    y_first, y_last = ink_rows(m)
    ox = int(round(cx - m.w / 2.0))
    oy = top - y_first
    fat = m.grown(outline)
    if halo:
        for x, y in fat.grown(4, 0).points():
            img.add(ox - outline + x, oy - outline + y, halo, 0.10)
    if shadow:
        draw_mask(img, fat, ox - outline + shadow, oy - outline + shadow,
                  lambda x, y: (4, 2, 12), 0.6)
    draw_mask(img, fat, ox - outline, oy - outline, lambda x, y: edge)
    height = y_last - y_first + 1
    stops = list(hi) + list(lo)

    def fill(x, y):
        t = (y - y_first) / max(1, height - 1)
        c = ramp(stops, t)
        if not m.get(x, y - 1) or not m.get(x, y - 2):
            c = mix(c, (255, 255, 240), 0.55)
        elif not m.get(x, y + 1) or not m.get(x, y + 2):
            c = scale_col(c, 0.68)
        elif not m.get(x - 1, y):
            c = mix(c, (255, 255, 230), 0.25)
        return c

    draw_mask(img, m, ox, oy, fill)
    return ox, oy, m


def flat_text(img, text, scale, x, y, color, outline=None, outline_col=(0, 0, 0),
              shadow=None, shadow_col=(0, 0, 0), centre=False):
    m = text_mask(text, scale)
    y_first, _ = ink_rows(m)
    ox = int(round(x - m.w / 2.0)) if centre else x
    oy = y - y_first
    if outline:
        fat = m.grown(outline)
        if shadow:
            draw_mask(img, fat, ox - outline + shadow, oy - outline + shadow,
                      lambda a, b: shadow_col, 0.7)
        draw_mask(img, fat, ox - outline, oy - outline, lambda a, b: outline_col)
    elif shadow:
        draw_mask(img, m, ox + shadow, oy + shadow, lambda a, b: shadow_col)
    draw_mask(img, m, ox, oy, lambda a, b: color)
    return m


def resample(src, x0, y0, sw, sh, w, h):
    """Area-averaging scale of the source box (x0, y0, sw, sh) to w x h."""

    def weights(start, length, n, limit):
        out = []
        step = length / n
        for i in range(n):
            a = start + i * step
            b = a + step
            ws = []
            j = int(math.floor(a))
            while j < b:
                lo, hi = max(a, j), min(b, j + 1)
                if hi > lo and 0 <= j < limit:
                    ws.append((j, (hi - lo) / step))
                j += 1
            out.append(ws)
        return out

    wx = weights(x0, sw, w, src.w)
    wy = weights(y0, sh, h, src.h)
    rows = {}
    for ws in wy:
        for j, _ in ws:
            if j not in rows:
                line = []
                for xs in wx:
                    acc = [0.0, 0.0, 0.0]
                    for i, wgt in xs:
                        p = src.p[j * src.w + i]
                        acc[0] += p[0] * wgt
                        acc[1] += p[1] * wgt
                        acc[2] += p[2] * wgt
                    line.append(acc)
                rows[j] = line
    dst = Img(w, h)
    for y, ws in enumerate(wy):
        for x in range(w):
            acc = [0.0, 0.0, 0.0]
            for j, wgt in ws:
                p = rows[j][x]
                acc[0] += p[0] * wgt
                acc[1] += p[1] * wgt
                acc[2] += p[2] * wgt
            dst.p[y * w + x] = acc
    return dst


# ---------------------------------------------------------------- file formats

def png_bytes(w, h, rows, channels):
    """PNG with the usual per-row filter choice (least sum of |bytes|)."""
    bpp = channels
    prev = bytearray(w * bpp)
    raw = bytearray()
    for row in rows:
        best = None
        for ftype in range(5):
            f = bytearray(len(row))
            for i in range(len(row)):
                a = row[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if ftype == 0:
                    pred = 0
                elif ftype == 1:
                    pred = a
                elif ftype == 2:
                    pred = b
                elif ftype == 3:
                    pred = (a + b) >> 1
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                f[i] = (row[i] - pred) & 0xFF
            score = sum(v if v < 128 else 256 - v for v in f)
            if best is None or score < best[0]:
                best = (score, ftype, f)
        raw.append(best[1])
        raw += best[2]
        prev = row

    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body +
                struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

    colour_type = 6 if channels == 4 else 2
    ihdr = struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def save_png(img, name):
    if img.a is None:
        data = png_bytes(img.w, img.h, img.rgb_rows(), 3)
    else:
        data = png_bytes(img.w, img.h, img.rgba_rows(), 4)
    with open(out_path(name), "wb") as f:
        f.write(data)


def save_bmp(img, name):
    """Uncompressed 24-bit BI_RGB, bottom-up, rows padded to 4 bytes."""
    stride = (img.w * 3 + 3) & ~3
    body = bytearray()
    rows = img.rgb_rows()
    for row in reversed(rows):
        line = bytearray()
        for x in range(img.w):
            r, g, b = row[3 * x:3 * x + 3]
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        body += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(body), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, img.w, img.h, 1, 24, 0, len(body),
                       2835, 2835, 0, 0)
    with open(out_path(name), "wb") as f:
        f.write(header + info + body)


def wav_bytes(frames, channels):
    """16-bit PCM at SR; frames are floats in -1..1, interleaved."""
    pcm = struct.pack("<%dh" % len(frames),
                      *[int(round(clamp(v, -1.0, 1.0) * 32767)) for v in frames])
    fmt = struct.pack("<HHIIHH", 1, channels, SR, SR * channels * 2, channels * 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(pcm)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"data" + struct.pack("<I", len(pcm)) + pcm)


# ---------------------------------------------------------------- menus

BUTTON_W, BUTTON_H = 160, 60
PLAY_AT, EXIT_AT = (160, 100), (160, 190)


def space_backdrop(w, h, seed, stops, nebulae, stars, avoid=()):
    img = Img(w, h)
    vgradient(img, stops)
    for neb in nebulae:
        glow(img, *neb)
    starfield(img, Rng(seed), stars, avoid=avoid)
    return img


def make_menu():
    calm = [(PLAY_AT[0], PLAY_AT[1], PLAY_AT[0] + BUTTON_W, PLAY_AT[1] + BUTTON_H),
            (EXIT_AT[0], EXIT_AT[1], EXIT_AT[0] + BUTTON_W, EXIT_AT[1] + BUTTON_H)]
    img = space_backdrop(
        480, 272, 11,
        [(0.0, (6, 4, 22)), (0.55, (18, 10, 46)), (1.0, (44, 14, 62))],
        [(80, 200, 120, 60, (90, 20, 110), 0.35),
         (130, 120, 70, 40, (30, 40, 120), 0.30),
         (420, 60, 110, 50, (20, 60, 110), 0.30),
         (360, 150, 60, 35, (120, 30, 90), 0.20)],
        260, avoid=calm)
    planet(img, 456, 262, 92, dark=(14, 6, 30), light=(255, 150, 110),
           bands=(11.0, (235, 120, 90), (255, 190, 140)), atmosphere=(255, 140, 180),
           ring={"r1": 106, "r2": 132, "tilt": 0.24, "angle": 0.36,
                 "color": (210, 180, 230), "alpha": 0.55})
    planet(img, 62, 214, 20, dark=(10, 8, 26), light=(150, 200, 255),
           craters=((-0.3, -0.2, 0.25), (0.35, 0.3, 0.18), (0.1, -0.55, 0.14)),
           atmosphere=(120, 180, 255))
    chrome_text(img, "PELLORIX", 7, 240, 20, outline=3, shadow=5, halo=(255, 120, 200))
    # a thin laser underline, brightest in the middle
    for x in range(70, 410):
        t = 1.0 - abs(x - 240) / 170.0
        img.add(x, 84, (255, 90, 200), 0.9 * t)
        img.add(x, 83, (255, 90, 200), 0.25 * t)
        img.add(x, 85, (255, 90, 200), 0.25 * t)
        img.add(x, 84, (255, 255, 255), 0.4 * t * t)
    return img


def make_button(label, lit, backdrop, at):
    img = backdrop.crop(at[0], at[1], BUTTON_W, BUTTON_H)
    x0, y0, x1, y1, rad = 5, 5, BUTTON_W - 5, BUTTON_H - 5, 9
    if lit:
        border, top, bottom, ink, emboss = ((255, 246, 168), (255, 214, 84),
                                            (236, 104, 26), (58, 14, 52), (255, 236, 160))
    else:
        border, top, bottom, ink, emboss = ((96, 108, 138), (62, 70, 98),
                                            (34, 39, 60), (164, 176, 204), (16, 18, 32))
    for y in range(BUTTON_H):
        for x in range(BUTTON_W):
            d = rrect_sdf(x + 0.5, y + 0.5, x0, y0, x1, y1, rad)
            if d > 0:
                if lit and d < 5:
                    img.add(x, y, (255, 140, 30), 0.75 * (1 - d / 5.0) ** 1.5)
                elif not lit and d < 1.5:
                    img.blend(x, y, (8, 8, 18), 0.6 * (1 - d / 1.5))
                continue
            t = (y - y0) / float(y1 - y0)
            c = mix(top, bottom, t)
            if t < 0.42:
                c = mix(c, (255, 255, 255), 0.16 if lit else 0.06)
            if d > -2.5:
                c = border
            elif d > -3.5:
                c = mix(c, (0, 0, 0), 0.35)
            img.blend(x, y, c, clamp(0.5 - d))
    m = text_mask(label, 4)
    y_first, y_last = ink_rows(m)
    ox = (BUTTON_W - m.w) // 2
    oy = (BUTTON_H - (y_last - y_first + 1)) // 2 - y_first
    # the shadow (dim) or light edge (lit) sits under the letters
    draw_mask(img, m, ox + (0 if lit else 2), oy + 2, lambda x, y: emboss)
    draw_mask(img, m, ox, oy, lambda x, y: ink)
    if lit:
        for side in (-1, 1):
            tip = BUTTON_W // 2 + side * (m.w // 2 + 16)
            for dy in range(-6, 7):
                for k in range(7 - abs(dy)):
                    img.put(tip - side * k, BUTTON_H // 2 + dy, ink)
    return img


def make_world_menu():
    img = space_backdrop(
        480, 272, 23,
        [(0.0, (4, 6, 24)), (0.5, (12, 14, 44)), (1.0, (30, 12, 52))],
        [(240, 30, 220, 40, (60, 30, 120), 0.30),
         (60, 240, 90, 50, (20, 50, 110), 0.25),
         (430, 230, 90, 50, (90, 20, 80), 0.25)],
        170)
    chrome_text(img, "CHOOSE YOUR WORLD", 3, 240, 24, outline=2, shadow=3,
                halo=(120, 160, 255))
    for x in range(40, 440):
        t = 1.0 - abs(x - 240) / 200.0
        img.add(x, 58, (90, 200, 255), 0.8 * t)
        img.add(x, 57, (90, 200, 255), 0.2 * t)
        img.add(x, 59, (90, 200, 255), 0.2 * t)
    # dark recessed slots the thumbnails sit in
    for sx in (30, 180, 330):
        for y in range(101, 199):
            for x in range(sx - 4, sx + 134):
                d = rrect_sdf(x + 0.5, y + 0.5, sx - 4, 101, sx + 134, 199, 4)
                if d <= 0:
                    c = (10, 10, 26) if d < -2 else (70, 80, 120)
                    img.blend(x, y, c, clamp(0.5 - d) * 0.85)
    for sx, name, col in ((30, "VERDANT", (140, 255, 150)),
                          (180, "GLACIAL", (150, 215, 255)),
                          (330, "INFERNO", (255, 170, 90))):
        flat_text(img, name, 2, sx + 65, 228, col, outline=1, outline_col=(10, 6, 24),
                  centre=True)
    return img


def make_selector(w, h):
    img = Img(w, h, (255, 255, 255))
    ring = [(50, 16, 64), (255, 196, 40), (255, 214, 70), (255, 238, 150),
            (255, 150, 34), (236, 118, 24), (110, 36, 20)]
    for y in range(h):
        for x in range(w):
            d = min(x, y, w - 1 - x, h - 1 - y)
            if d < len(ring):
                c = ring[d]
                if x > w - 1 - d - 1 or y > h - 1 - d - 1:
                    c = scale_col(c, 0.86)  # lower and right edges in shade
                img.put(x, y, c)
    # cyan corner brackets just inside the frame
    arm, thick = 26, 3
    for cx, cy, sx, sy in ((0, 0, 1, 1), (w - 1, 0, -1, 1), (0, h - 1, 1, -1),
                           (w - 1, h - 1, -1, -1)):
        for i in range(arm):
            for k in range(thick):
                c = (70, 226, 255) if k < thick - 1 else (20, 90, 150)
                img.put(cx + sx * (7 + i), cy + sy * (7 + k), c)
                img.put(cx + sx * (7 + k), cy + sy * (7 + i), c)
    return img


# ---------------------------------------------------------------- worlds

def hills(img, base, parts, fill_top, fill_bottom, rim, rim_width=2, y_bottom=272):
    """A ridge of summed sines: parts are (amplitude, wavelength, phase)."""
    heights = []
    for x in range(img.w):
        hgt = base + sum(a * math.sin(2 * math.pi * x / wl + ph) for a, wl, ph in parts)
        heights.append(hgt)
    for x, top in enumerate(heights):
        t0 = int(math.floor(top))
        for y in range(max(0, t0), min(img.h, y_bottom)):
            t = (y - top) / max(1.0, y_bottom - top)
            c = mix(fill_top, fill_bottom, clamp(t))
            if y - top < rim_width:
                c = rim
            cov = clamp(y + 1 - top) if y == t0 else 1.0
            img.blend(x, y, c, cov)
    return heights


def peaks(img, rng, count, base, height, slope, lit, shade, snow=None, haze=None,
          floor=None):
    """Sharp mountains: each peak is a triangle, lit on its left face. They
    stand on base and are filled down to floor."""
    floor = base if floor is None else floor
    tops = [(rng.uniform(-20, img.w + 20), base - rng.uniform(0.45, 1.0) * height,
             slope * rng.uniform(0.8, 1.25)) for _ in range(count)]
    for x in range(img.w):
        best = None
        for px, py, s in tops:
            y = py + abs(x + 0.5 - px) * s
            if best is None or y < best[0]:
                best = (y, px, py)
        if best[0] >= base:
            continue
        top, px, py = best
        left = x + 0.5 < px
        for y in range(max(0, int(top)), int(floor) + 1):
            c = lit if left else shade
            if snow and y - py < (base - py) * 0.28 + (3 if left else 0):
                c = snow[0] if left else snow[1]
            if haze:
                c = mix(c, haze[0], haze[1] * clamp((y - top) / max(1.0, base - top)))
            img.blend(x, y, c, clamp(y + 1 - top) if y == int(top) else 1.0)


def make_world_green():
    img = Img(480, 272)
    vgradient(img, [(0.0, (4, 12, 18)), (0.45, (10, 38, 40)), (0.66, (40, 92, 66)),
                    (1.0, (40, 92, 66))])
    starfield(img, Rng(31), 150, y_max=170, fade_to=180)
    glow(img, 300, 175, 260, 40, (90, 160, 90), 0.25)
    planet(img, 360, 74, 40, dark=(12, 30, 26), light=(200, 255, 190),
           craters=((-0.35, -0.1, 0.22), (0.2, 0.35, 0.2), (0.3, -0.4, 0.15),
                    (-0.1, 0.6, 0.12)),
           atmosphere=(140, 255, 170))
    planet(img, 104, 52, 11, dark=(14, 20, 34), light=(210, 190, 255),
           atmosphere=(180, 160, 255))
    peaks(img, Rng(32), 11, 176, 60, 0.75, (38, 90, 76), (30, 74, 64),
          haze=((40, 88, 66), 0.55), floor=200)
    hills(img, 190, [(9, 210, 0.4), (5, 97, 1.3), (2, 41, 2.0)],
          (24, 70, 44), (16, 48, 32), (74, 150, 84))
    near = hills(img, 228, [(12, 260, 2.2), (6, 120, 0.3), (2, 53, 1.1)],
                 (14, 44, 26), (6, 22, 14), (56, 128, 60), rim_width=3)
    # glowing alien stalks on the near hills
    rng = Rng(33)
    for _ in range(9):
        x = rng.randint(8, 471)
        y = int(near[x]) + 1
        tall = rng.randint(7, 16)
        cap = rng.choice([(90, 255, 210), (255, 110, 230), (200, 255, 90)])
        for k in range(tall):
            img.put(x, y - k, (18, 60, 34))
        glow(img, x + 0.5, y - tall + 0.5, 5, 5, cap, 0.45)
        for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (-1, -1), (1, -1), (0, -2)):
            img.put(x + dx, y - tall + dy, mix(cap, (250, 250, 250), 0.3 if dy == -1 else 0))
    return img


def make_world_ice():
    img = Img(480, 272)
    horizon = 176
    vgradient(img, [(0.0, (2, 5, 22)), (0.5, (8, 26, 64)), (1.0, (36, 84, 132))], 0, horizon)
    starfield(img, Rng(41), 170, y_max=horizon, fade_to=200)
    # aurora curtains
    for x in range(img.w):
        line = 70 + 18 * math.sin(x * 0.013) + 9 * math.sin(x * 0.037 + 1.0)
        streak = 0.55 + 0.45 * math.sin(x * 0.21 + 2 * math.sin(x * 0.05)) ** 2
        for y in range(int(line) - 55, int(line) + 4):
            if 0 <= y < horizon:
                dy = line - y
                k = math.exp(-dy / 22.0) if dy >= 0 else math.exp(dy / 1.5)
                col = mix((70, 255, 170), (120, 120, 255), clamp(dy / 55.0))
                img.add(x, y, col, 0.32 * k * streak)
    planet(img, 400, 44, 15, dark=(20, 30, 60), light=(220, 236, 255),
           craters=((-0.3, 0.1, 0.25), (0.3, -0.3, 0.2)), atmosphere=(160, 200, 255))
    peaks(img, Rng(42), 8, horizon, 62, 1.1, (104, 140, 180), (58, 84, 126),
          snow=((196, 222, 244), (130, 160, 200)), haze=((40, 80, 128), 0.35))
    peaks(img, Rng(43), 6, horizon, 34, 1.3, (150, 186, 220), (74, 104, 150),
          snow=((222, 238, 250), (150, 180, 214)))
    vgradient(img, [(0.0, (16, 50, 96)), (1.0, (2, 10, 34))], horizon, 272)
    # shimmer on the water, densest under the moon
    rng = Rng(44)
    for y in range(horizon + 2, 272, 3):
        depth = (y - horizon) / float(272 - horizon)
        for _ in range(6):
            x = rng.randint(0, 479)
            ln = rng.randint(4, 10 + int(20 * depth))
            for k in range(ln):
                img.blend(x + k, y, (90, 150, 210), 0.35 * (1 - depth * 0.5))
        for _ in range(3):
            x = int(400 + rng.uniform(-14, 14) * (1 + depth * 2))
            ln = rng.randint(3, 9)
            for k in range(ln):
                img.blend(x + k - ln // 2, y, (200, 224, 255), 0.55)
    # drifting ice floes
    for fx, fy, fw in ((70, 214, 48), (230, 196, 26), (300, 246, 64), (150, 258, 30)):
        fh = fw * 0.16
        for y in range(int(fy - fh) - 1, int(fy + fh) + 5):
            for x in range(int(fx - fw) - 1, int(fx + fw) + 2):
                e = ((x + 0.5 - fx) / fw) ** 2 + ((y + 0.5 - fy) / fh) ** 2
                e2 = ((x + 0.5 - fx) / fw) ** 2 + ((y + 0.5 - fy - 4) / fh) ** 2
                if e <= 1:
                    img.blend(x, y, mix((200, 226, 246), (150, 186, 220), clamp(e)), 1)
                elif e2 <= 1 and y > fy:
                    img.blend(x, y, (70, 110, 160), 1)
    return img


def make_world_lava():
    img = Img(480, 272)
    horizon = 186
    vgradient(img, [(0.0, (16, 3, 10)), (0.45, (58, 10, 16)), (0.8, (140, 44, 20)),
                    (1.0, (176, 70, 24))], 0, horizon)
    starfield(img, Rng(51), 90, y_max=110, fade_to=120)
    # the big sun, cut by widening stripes towards the horizon
    cx, cy, r = 300, 138, 80
    glow(img, cx, cy, 150, 110, (255, 90, 30), 0.35)
    for y in range(cy - r - 1, cy + r + 1):
        band = y - (cy - 20)
        if band > 0 and band % 11 < 1 + band // 12:
            continue
        for x in range(cx - r - 1, cx + r + 2):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            cov = disc_cover(d, r)
            if cov > 0:
                t = (y - (cy - r)) / (2.0 * r)
                img.blend(x, y, ramp([(0.0, (255, 228, 120)), (0.5, (255, 150, 60)),
                                      (1.0, (226, 60, 50))], t), cov * 0.84)
    # flat-topped mesas with a sunlit rim
    for mx, mw, mh in ((40, 90, 52), (150, 40, 30), (390, 120, 44), (470, 40, 70)):
        top = horizon - mh
        for x in range(mx - mw // 2 - 8, mx + mw // 2 + 9):
            t_y = top + max(0, abs(x - mx) - mw // 2) * 3.2
            if t_y >= horizon:
                continue
            for y in range(int(t_y), horizon + 1):
                c = (44, 12, 16)
                if y - t_y < 2:
                    c = (170, 64, 30) if x < mx else (96, 30, 22)
                elif (y - top) % 9 == 4:
                    c = (54, 16, 18)  # strata
                img.blend(x, y, c, 1)
    # the plain, with low dunes catching the light
    vgradient(img, [(0.0, (78, 24, 16)), (0.3, (48, 13, 12)), (1.0, (20, 5, 8))],
              horizon, 272)
    for base, parts in ((200, [(3, 170, 0.4), (2, 61, 1.7)]),
                        (222, [(5, 230, 2.0), (2, 83, 0.6)])):
        hills(img, base, parts, (56, 15, 13), (26, 7, 9), (120, 42, 24), rim_width=1)
    # the lava river winds out of the distance and widens towards us
    river = []
    for y in range(horizon + 1, 272):
        p = (y - horizon) / float(272 - horizon)
        mid = 262 - 100 * p + 30 * math.sin(p * 7.5) * p
        half = 0.7 + 12 * p ** 1.4
        river.append((y, mid, half, p))
    for y, mid, half, p in river:
        reach = half + 4 + 10 * p
        for x in range(int(mid - reach) - 1, int(mid + reach) + 2):
            d = abs(x + 0.5 - mid)
            if d < half * 0.45:
                img.put(x, y, (255, 212, 96))
            elif d < half:
                img.put(x, y, (255, 124, 26))
            elif d < half + 1 + p:
                img.put(x, y, (70, 14, 10))
            else:
                img.add(x, y, (230, 60, 12), 0.5 * math.exp(-(d - half) / (2 + 5 * p)))
    # glowing cracks in the crust
    rng = Rng(52)
    for _ in range(8):
        x = rng.uniform(10, 470)
        y = rng.uniform(horizon + 14, 266)
        if abs(x - 200) < 60:
            x += 160
        heading = rng.uniform(-0.4, 0.4) + (math.pi if rng.random() < 0.5 else 0)
        for _ in range(rng.randint(5, 9)):
            length = rng.uniform(4, 11)
            nx, ny = x + math.cos(heading) * length, y + math.sin(heading) * length * 0.5
            steps = int(length * 2)
            for k in range(steps + 1):
                px = int(lerp(x, nx, k / float(steps)))
                py = int(lerp(y, ny, k / float(steps)))
                img.put(px, py, (255, 150, 40))
                img.add(px, py - 1, (200, 50, 10), 0.35)
                img.add(px, py + 1, (200, 50, 10), 0.35)
            x, y = nx, ny
            heading += rng.uniform(-0.9, 0.9)
    # boulders in the foreground
    for bx, by, bw, bh in ((40, 268, 26, 16), (420, 262, 20, 12), (330, 270, 14, 9)):
        for y in range(int(by - bh), 272):
            for x in range(int(bx - bw), int(bx + bw) + 1):
                e = ((x + 0.5 - bx) / bw) ** 2 + ((y + 0.5 - by) / bh) ** 2
                if e <= 1:
                    rim = e > 0.72 and y < by - bh * 0.5 and x < bx + bw * 0.3
                    img.put(x, y, (140, 50, 26) if rim else (30, 8, 10))
    # embers drifting up
    for _ in range(40):
        x, y = rng.randint(0, 479), rng.randint(60, 230)
        b = rng.uniform(0.3, 0.9)
        img.blend(x, y, (255, 170, 60), b)
        img.blend(x, y - 1, (255, 110, 30), b * 0.4)
    return img


def thumbnail(world, w=130, h=90):
    """The world scaled down to fill the slot, cropped at the sides."""
    sw = world.h * w / float(h)
    thumb = resample(world, (world.w - sw) / 2.0, 0, sw, world.h, w, h)
    for x in range(w):
        for y in range(h):
            if x in (0, w - 1) or y in (0, h - 1):
                thumb.put(x, y, (12, 12, 28))
            elif x in (1, w - 2) or y in (1, h - 2):
                thumb.blend(x, y, (200, 210, 240), 0.45)
    return thumb


# ---------------------------------------------------------------- sprites

SHIP_PALETTE = {
    "K": (12, 20, 42), "D": (56, 76, 110), "M": (122, 146, 178), "L": (192, 208, 228),
    "W": (240, 248, 255), "B": (28, 104, 206), "c": (40, 196, 250), "C": (170, 244, 255),
    "R": (236, 60, 92), "o": (255, 136, 30), "y": (255, 226, 90), "f": (255, 250, 214),
}

# Left half; the right half is its mirror image.
SHIP_HALF = [
    ".................K",
    "................KW",
    "................KL",
    "...............KLW",
    "...............KLW",
    "...............KML",
    "..............KMLW",
    "..............KMLK",
    "..............KLKC",
    ".............KMKCW",
    ".............KMKcC",
    ".............KMKcC",
    "...KK........KMKBc",
    "..KLMK.......KDMKB",
    "..KLMK......KDMLKK",
    "..KLMK.....KDMLMLL",
    "..KLMK....KDMLMMLW",
    "..KLMK...KDMLMMDLW",
    "..KLMK..KDMLMMDKLW",
    "..KLMK.KDMLMMDKRKL",
    "..KLMKKDMLMMDKRRKL",
    ".KLMMKDMLMMDKRRDKL",
    ".KLMMKMLMMDDKKKDML",
    ".KLMMKMMDDKK..KDML",
    ".KDMDKDDKK....KDML",
    "..KKKKKK......KDDM",
    "..............KKKD",
    "...............Koy",
    "...............Kyf",
    "................of",
    "................oy",
    ".................o",
]


def make_ship():
    w, h = 36, 32
    img = Img(w, h, (0, 0, 0), alpha=0)
    for y, half in enumerate(SHIP_HALF):
        row = half + half[::-1]
        for x, ch in enumerate(row):
            if ch != ".":
                img.put(x, y, SHIP_PALETTE[ch], 255)
    return img


ENEMY_PAL = {
    "K": (34, 8, 44), "P": (74, 22, 104), "p": (128, 44, 164), "q": (176, 92, 214),
    "s": (226, 170, 246), "G": (24, 110, 40), "g": (82, 200, 60), "l": (196, 255, 120),
    "e": (250, 250, 250), "T": (232, 230, 210), "m": (120, 10, 40),
}


def make_enemy():
    """A purple blob with a green glowing brain dome, angry eyes and fangs,
    shaded from the upper left and outlined; plain white around it."""
    w, h = 32, 32
    cx = 15.5
    img = Img(w, h, (255, 255, 255))
    shape = {}

    def body(x, y):
        # the blob: a wide dome over a skirt of four wavy tentacles
        dx = (x + 0.5 - cx) / 13.2
        dy = (y + 0.5 - 15.5) / 11.0
        if dx * dx + dy * dy <= 1.0 and y >= 6:
            return True
        if 20 <= y <= 29:
            for tx in (4.5, 11.5, 19.5, 26.5):
                sway = 1.0 * math.sin((y - 20) * 0.7 + tx)
                half = 2.6 - (y - 20) * 0.22
                if abs(x + 0.5 - (tx + sway)) <= half:
                    return True
        return False

    def dome(x, y):
        dx = (x + 0.5 - cx) / 8.4
        dy = (y + 0.5 - 9.0) / 7.0
        return dx * dx + dy * dy <= 1.0 and y <= 10

    for y in range(h):
        for x in range(w):
            if dome(x, y):
                shape[(x, y)] = "dome"
            elif body(x, y):
                shape[(x, y)] = "body"
    for (x, y), part in shape.items():
        if part == "dome":
            dx, dy = (x + 0.5 - cx) / 8.4, (y + 0.5 - 9.0) / 7.0
            lam = clamp(0.65 - 0.6 * dx - 0.7 * dy)
            c = "G" if lam < 0.45 else "g" if lam < 0.95 else "l"
        else:
            dx, dy = (x + 0.5 - cx) / 13.2, (y + 0.5 - 15.5) / 11.0
            lam = clamp(0.55 - 0.55 * dx - 0.45 * dy)
            c = "P" if lam < 0.35 else "p" if lam < 0.7 else "q"
            if y >= 21:
                c = "P" if c == "P" or (y >= 26) else "p"
        img.put(x, y, ENEMY_PAL[c])
    # brain folds on the dome and its rim
    for x, y in ((12, 5), (13, 6), (17, 4), (18, 5), (19, 7), (14, 8), (11, 8)):
        img.put(x, y, ENEMY_PAL["G"])
    for x in range(8, 24):
        if (x, 11) in shape:
            img.put(x, 11, ENEMY_PAL["K"])
    img.put(10, 4, ENEMY_PAL["e"])
    img.put(11, 3, ENEMY_PAL["e"])
    # angry eyes: slanted brows over glowing slits
    for side in (-1, 1):
        ex = int(cx + side * 5.5)
        for k in range(5):
            bx = ex - 2 + k if side < 0 else ex + 2 - k
            img.put(bx, 13 + k // 2, ENEMY_PAL["K"])
        for dx in (-1, 0, 1):
            for dy in (0, 1):
                img.put(ex + dx, 15 + dy, ENEMY_PAL["l"] if dy == 0 else ENEMY_PAL["g"])
        img.put(ex, 15, ENEMY_PAL["K"])
        img.put(ex, 16, ENEMY_PAL["K"])
    # the mouth and its fangs
    for x in range(10, 22):
        for y in (19, 20, 21):
            img.put(x, y, ENEMY_PAL["m"] if y > 19 else ENEMY_PAL["K"])
    for fx in (11, 14, 17, 20):
        img.put(fx, 20, ENEMY_PAL["T"])
        img.put(fx, 21 if fx in (11, 20) else 20, ENEMY_PAL["T"])
    img.put(12, 20, ENEMY_PAL["T"])
    img.put(19, 20, ENEMY_PAL["T"])
    for x in range(10, 22):
        img.put(x, 22, ENEMY_PAL["K"])
    # one-pixel dark outline round the whole silhouette
    for y in range(h):
        for x in range(w):
            if (x, y) in shape:
                continue
            if any((x + dx, y + dy) in shape for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                img.put(x, y, ENEMY_PAL["K"])
    return img


# ---------------------------------------------------------------- HUD, pause

def make_life_frame():
    w, h = 450, 20
    img = Img(w, h, (20, 24, 34))
    label_end = 46
    for y in range(h):
        for x in range(w):
            d = min(x, y, w - 1 - x, h - 1 - y)
            if d == 0:
                c = (16, 18, 26)
            elif d <= 2:
                c = (214, 222, 236) if (y <= 2 or x <= 2) else (74, 82, 98)
            elif x < label_end:
                c = (34, 38, 54)
            else:
                # a glossy tube: bright upper band, dark lower half
                t = (y - 3) / float(h - 7)
                c = ramp([(0.0, (230, 236, 244)), (0.3, (176, 184, 196)),
                          (0.55, (104, 110, 122)), (1.0, (62, 66, 78))], t)
            img.put(x, y, c)
    for x in range(label_end, w - 3, 40):
        for y in range(3, h - 3):
            img.put(x, y, (36, 40, 52))
            img.put(x + 1, y, (150, 156, 170) if y > 3 else (36, 40, 52))
    for y in range(3, h - 3):
        img.put(label_end - 1, y, (120, 128, 146))
    flat_text(img, "LIFE", 1, 8, 6, (255, 226, 110))
    return img


def make_pause():
    img = Img(480, 272, (6, 4, 20), alpha=150)
    chrome_text(img, "PAUSE", 8, 240, 92, outline=3, shadow=0)
    flat_text(img, "PRESS START", 2, 240, 168, (170, 232, 255), outline=2,
              outline_col=(8, 6, 24), centre=True)
    return img


# ---------------------------------------------------------------- sound

def poly_blep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def pulse(phase, dt, duty):
    """Band-limited pulse wave of the given duty cycle."""
    v = 1.0 if phase < duty else -1.0
    v += poly_blep(phase, dt)
    v -= poly_blep((phase - duty) % 1.0, dt)
    return v


# SDL_mixer adds the music and up to eight effect channels and clips the sum.
# An effect starts at the next mixing buffer, so copies started within one
# buffer (auto-fire starts about three) add up in phase. Every effect is
# levelled for eight copies in phase over the music's highest peak, with a
# tenth of full scale left for what the Vorbis coder and the output's
# resampling add: 8 * EFFECT_PEAK + MUSIC_PEAK = 0.9. A single effect still
# peaks at about 2.5 times the music's RMS.
MUSIC_PEAK = 0.16
EFFECT_PEAK = 0.0925


def levelled(frames, peak):
    top = max(abs(v) for v in frames)
    return [v * peak / top for v in frames]


def make_selection():
    n = int(0.11 * SR)
    out = []
    phase = 0.0
    split = int(0.04 * SR)
    for i in range(n):
        t = i / SR
        if i < split:
            f, env = 988.0, math.exp(-t / 0.05)
        else:
            f, env = 1319.0, 0.85 * math.exp(-(t - 0.04) / 0.03)
        env *= min(1.0, (i + 1) / 8.0) * min(1.0, (n - i) / (0.006 * SR))
        dt = f / SR
        out.append(env * (0.7 * pulse(phase, dt, 0.5) + 0.3 * math.sin(2 * math.pi * phase)))
        phase = (phase + dt) % 1.0
    return levelled(out, EFFECT_PEAK)


def make_shoot():
    # 75 ms: a click of noise, then a thin pulse falling from 1700 Hz that
    # decays by 20 dB in 46 ms, so auto-fire rattles instead of droning. The
    # thin pulse has a peak 2.6 times its RMS: a loud edge for little energy.
    n = int(0.075 * SR)
    duty = 0.125
    rng = Rng(61)
    out = []
    phase = 0.0
    noise = 0.0
    for i in range(n):
        t = i / SR
        f = 1700.0 * (260.0 / 1700.0) ** (t / 0.075)
        dt = f / SR
        env = math.exp(-t / 0.02) * min(1.0, (i + 1) / 12.0) * min(1.0, (n - i) / (0.006 * SR))
        noise += (rng.uniform(-1, 1) - noise) * 0.6
        tone = pulse(phase, dt, duty) - (2 * duty - 1)  # without its DC
        out.append(env * (tone + 0.6 * noise * math.exp(-t / 0.004)))
        phase = (phase + dt) % 1.0
    return levelled(out, EFFECT_PEAK)


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


class Song:
    """Renders into a buffer one loop long; anything ringing past the end
    wraps to the start, so the loop has no seam."""

    def __init__(self, seconds):
        self.n = int(round(seconds * SR))
        self.l = [0.0] * self.n
        self.r = [0.0] * self.n

    def put(self, i, v, pan):
        i %= self.n
        self.l[i] += v * (1.0 - pan)
        self.r[i] += v * pan

    def tone(self, start, length, midi, vol, pan, duty=0.5, attack=0.004, decay=0.08,
             sustain=0.6, release=0.03, vibrato=0.0, slide=0.0, echo=None):
        s0 = int(round(start * SR))
        n_on = int(length * SR)
        n = n_on + int(release * SR)
        phase = 0.0
        f0 = midi_hz(midi)
        for k in range(n):
            t = k / SR
            if k < n_on:
                if t < attack:
                    env = t / attack
                else:
                    env = sustain + (1 - sustain) * math.exp(-(t - attack) / decay)
            else:
                held = sustain + (1 - sustain) * math.exp(-(n_on / SR - attack) / decay)
                env = held * (1 - (k - n_on) / float(n - n_on))
            f = f0 * (1 + slide * math.exp(-t / 0.02))
            if vibrato and t > 0.12:
                f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
            dt = f / SR
            v = vol * env * pulse(phase, dt, duty)
            self.put(s0 + k, v, pan)
            if echo:
                delay, gain, epan = echo
                self.put(s0 + k + int(delay * SR), v * gain, epan)
            phase = (phase + dt) % 1.0

    def kick(self, start, vol):
        s0 = int(round(start * SR))
        phase = 0.0
        for k in range(int(0.16 * SR)):
            t = k / SR
            f = 45 + 110 * math.exp(-t / 0.025)
            phase += f / SR
            self.put(s0 + k, vol * math.exp(-t / 0.07) * math.sin(2 * math.pi * phase), 0.5)

    def snare(self, start, vol, rng):
        s0 = int(round(start * SR))
        lp = 0.0
        phase = 0.0
        for k in range(int(0.18 * SR)):
            t = k / SR
            x = rng.uniform(-1, 1)
            lp += (x - lp) * 0.55
            phase += 185.0 / SR
            v = lp * math.exp(-t / 0.055) + 0.5 * math.sin(2 * math.pi * phase) * math.exp(-t / 0.03)
            self.put(s0 + k, vol * v, 0.45)

    def hat(self, start, vol, rng, length=0.025):
        s0 = int(round(start * SR))
        prev = 0.0
        for k in range(int(length * 5 * SR)):
            t = k / SR
            x = rng.uniform(-1, 1)
            v = (x - prev) * 0.5
            prev = x
            self.put(s0 + k, vol * v * math.exp(-t / length), 0.62)


CHORDS = {  # root of the bass, then the arpeggio's chord tones
    "Am": (45, (69, 72, 76)), "F": (41, (65, 69, 72)), "C": (48, (67, 72, 76)),
    "G": (43, (67, 71, 74)), "E": (40, (68, 71, 76)),
}
PROGRESSION = ["Am", "F", "C", "G", "Am", "F", "G", "E",
               "F", "G", "Am", "Am", "F", "G", "E", "E"]
# One bar is eight eighth notes: (note or None, length in eighths).
MELODY = [
    [(76, 2), (72, 1), (76, 1), (81, 3), (79, 1)],
    [(77, 2), (76, 1), (72, 1), (69, 4)],
    [(72, 2), (76, 1), (79, 1), (84, 2), (83, 1), (79, 1)],
    [(79, 4), (74, 2), (71, 2)],
    [(76, 2), (72, 1), (76, 1), (81, 2), (84, 2)],
    [(84, 2), (81, 1), (77, 1), (81, 2), (77, 2)],
    [(79, 2), (77, 1), (76, 1), (74, 2), (71, 2)],
    [(76, 2), (80, 2), (83, 4)],
    [(81, 2), (77, 2), (72, 2), (77, 2)],
    [(79, 2), (74, 2), (71, 2), (74, 2)],
    [(76, 1), (77, 1), (76, 1), (74, 1), (72, 2), (69, 2)],
    [(72, 1), (74, 1), (76, 4), (None, 2)],
    [(81, 3), (77, 1), (84, 2), (81, 2)],
    [(83, 3), (79, 1), (86, 2), (83, 2)],
    [(80, 2), (83, 2), (88, 2), (86, 1), (83, 1)],
    [(80, 4), (76, 2), (71, 2)],
]


def make_music():
    bpm = 160.0
    beat = 60.0 / bpm
    eighth = beat / 2
    bar = beat * 4
    song = Song(bar * len(PROGRESSION))
    rng = Rng(71)
    for b, name in enumerate(PROGRESSION):
        root, tones = CHORDS[name]
        t0 = b * bar
        # bass: bouncing octaves
        for k, step in enumerate((0, 0, 12, 0, 0, 12, 0, 7)):
            song.tone(t0 + k * eighth, eighth * 0.8, root + step, 0.30, 0.5, duty=0.25,
                      decay=0.06, sustain=0.55, release=0.02)
        # arpeggio: sixteenths up through the chord, quiet, to the right
        arp = list(tones) + [tones[0] + 12]
        for k in range(16):
            song.tone(t0 + k * eighth / 2, eighth / 2 * 0.7, arp[k % 4], 0.07, 0.7,
                      duty=0.125, decay=0.03, sustain=0.3, release=0.01)
        # lead, left of centre, with an echo on the right
        t = t0
        for note, length in MELODY[b]:
            if note is not None:
                song.tone(t, length * eighth * 0.9, note, 0.16, 0.35, duty=0.5, decay=0.12,
                          sustain=0.7, release=0.04, vibrato=0.004,
                          echo=(3 * eighth / 2, 0.35, 0.8))
            t += length * eighth
        # drums
        for k in range(4):
            if k in (0, 2):
                song.kick(t0 + k * beat, 0.55)
            else:
                song.snare(t0 + k * beat, 0.32, rng)
            song.hat(t0 + k * beat + eighth, 0.12, rng)
        if b % 4 == 3:
            song.kick(t0 + 3.5 * beat, 0.4)
            song.hat(t0 + 3.5 * beat, 0.10, rng, length=0.09)
    peak = max(max(abs(v) for v in song.l), max(abs(v) for v in song.r))
    gain = MUSIC_PEAK / peak
    frames = []
    for a, b in zip(song.l, song.r):
        frames.append(a * gain)
        frames.append(b * gain)
    return frames


def write_music():
    """False when oggenc is missing."""
    if not shutil.which("oggenc"):
        print("make_data.py: oggenc not found: data/audio/fond.ogg not made "
              "(install vorbis-tools); everything else is written", file=sys.stderr)
        return False
    tmp = tempfile.mkdtemp()
    try:
        wav = os.path.join(tmp, "fond.wav")
        with open(wav, "wb") as f:
            f.write(wav_bytes(make_music(), 2))
        subprocess.run(["oggenc", "-Q", "-s", "20261216", "-q", "2",
                        "-o", out_path("audio/fond.ogg"), wav], check=True)
    finally:
        shutil.rmtree(tmp)
    return True


# ---------------------------------------------------------------- desktop icon

ICON_SIZES = (32, 64, 128, 256)


def icon_path(size):
    path = os.path.join(OUT, "desktop", "icons", "pellorix-%d.png" % size)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def make_icon():
    """The ship over the title menu's night, on a rounded tile, drawn at 256
    pixels; the smaller sizes are box-filtered from it."""
    size = 256
    art = Img(size, size)
    vgradient(art, [(0.0, (6, 4, 22)), (0.55, (18, 10, 46)), (1.0, (44, 14, 62))])
    glow(art, 60, 70, 90, 60, (90, 20, 110), 0.35)
    glow(art, 200, 190, 80, 60, (20, 60, 110), 0.35)
    starfield(art, Rng(31), 90)
    # the engines' flame lights the tile under the ship
    glow(art, 128, 214, 26, 30, (255, 136, 30), 0.55)
    ship = make_ship()
    k = 6
    ox, oy = (size - ship.w * k) // 2, (size - ship.h * k) // 2
    for y in range(ship.h):
        for x in range(ship.w):
            i = y * ship.w + x
            if ship.a[i] > 0:
                for dy in range(k):
                    for dx in range(k):
                        art.put(ox + x * k + dx, oy + y * k + dy, ship.p[i])
    tile = Img(size, size, (0, 0, 0), alpha=0)
    for y in range(size):
        for x in range(size):
            d = rrect_sdf(x + 0.5, y + 0.5, 4, 4, size - 4, size - 4, 44)
            cover = clamp(0.5 - d)
            if cover <= 0:
                continue
            c = art.get(x, y)
            if d > -5:
                c = mix(c, (200, 170, 255), 0.55)  # a bright rim
            tile.put(x, y, c, 255 * cover)
    return tile


def box_down(img, n):
    """img (with alpha) averaged over n x n boxes, colour weighted by alpha."""
    w, h = img.w // n, img.h // n
    out = Img(w, h, (0, 0, 0), alpha=0)
    for y in range(h):
        for x in range(w):
            acc, alpha = [0.0, 0.0, 0.0], 0.0
            for yy in range(y * n, y * n + n):
                for xx in range(x * n, x * n + n):
                    i = yy * img.w + xx
                    a = img.a[i]
                    alpha += a
                    for c in range(3):
                        acc[c] += clamp(img.p[i][c], 0, 255) * a
            if alpha > 0:
                out.put(x, y, [v / alpha for v in acc], alpha / (n * n))
    return out


def write_icons():
    big = make_icon()
    for size in ICON_SIZES:
        icon = big if size == big.w else box_down(big, big.w // size)
        with open(icon_path(size), "wb") as f:
            f.write(png_bytes(icon.w, icon.h, icon.rgba_rows(), 4))


# ---------------------------------------------------------------- main

def main():
    global OUT
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        sys.exit("usage: make_data.py [OUT]: writes OUT/data/ and OUT/desktop/icons/ "
                 "(OUT defaults to the checkout)")
    if len(sys.argv) == 2:
        OUT = os.path.abspath(sys.argv[1])
    menu = make_menu()
    save_png(menu, "menu.png")
    for label, at in (("PLAY", PLAY_AT), ("EXIT", EXIT_AT)):
        name = label.lower()
        save_bmp(make_button(label, False, menu, at), name + ".bmp")
        save_bmp(make_button(label, True, menu, at), name + "_p.bmp")
    save_png(make_world_menu(), "menu_w.png")
    worlds = (("monde", make_world_green), ("monde2", make_world_ice),
              ("monde3", make_world_lava))
    thumb = None
    for name, maker in worlds:
        world = maker()
        save_png(world, name + ".png")
        thumb = thumbnail(world)
        save_png(thumb, name + "b.png")
    save_bmp(make_selector(thumb.w + 40, thumb.h + 40), "selecteur.bmp")
    save_png(make_ship(), "tarvonel/vaisseaux.png")
    save_png(make_enemy(), "ennemy/plix1.png")
    save_bmp(make_life_frame(), "vie1.bmp")
    save_png(make_pause(), "PAUSE.png")
    with open(out_path("audio/selection.wav"), "wb") as f:
        f.write(wav_bytes(make_selection(), 1))
    with open(out_path("audio/shoot.wav"), "wb") as f:
        f.write(wav_bytes(make_shoot(), 1))
    music = write_music()
    write_icons()
    if not music:
        sys.exit(1)


if __name__ == "__main__":
    main()
