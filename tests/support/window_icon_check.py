#!/usr/bin/env python3
"""Whether a window on an X display carries the game's own icon: one of the
pictures of its _NET_WM_ICON is desktop/icons/pellorix-N.png at its size N, or
for a size desktop/icons lacks the 256-pixel one area-averaged to it as the
Windows edition's .ico has it (tools/windows_icon.py), pixel for pixel (where
both are see-through, only that counts); and, when
CLASS is given, whether its WM_CLASS is CLASS for instance and class.

Usage: window_icon_check.py DISPLAY WINDOW_ID ICONS_DIR [CLASS]; prints why
not and exits 1."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from web_site import read_rgba_png, resample  # noqa: E402


def xprop(display, window, name, form=None):
    args = ["xprop", "-display", display, "-id", window, "-notype"]
    if form:
        args += ["-f", name, form]
    return subprocess.run(args + [name], capture_output=True, text=True).stdout


def window_icons(display, window):
    text = xprop(display, window, "_NET_WM_ICON", "32c")
    words = [int(w) for w in re.findall(r"\d+", text.partition("=")[2])]
    icons, at = [], 0
    while at + 2 <= len(words):
        w, h = words[at], words[at + 1]
        at += 2
        if w <= 0 or h <= 0 or at + w * h > len(words):
            break
        icons.append((w, h, words[at:at + w * h]))
        at += w * h
    return icons


def argb_of(icons_dir, size):
    path = os.path.join(icons_dir, f"pellorix-{size}.png")
    if os.path.exists(path):
        w, h, rows = read_rgba_png(path)
    else:
        w, h, rows = read_rgba_png(os.path.join(icons_dir, "pellorix-256.png"))
        rows = resample(w, h, rows, size)
        w = h = size
    pixels = []
    for row in rows:
        for x in range(w):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels.append(a << 24 | r << 16 | g << 8 | b)
    return pixels


def unlike(a, b):
    return sum(1 for p, q in zip(a, b) if p != q and (p >> 24 or q >> 24))


def main():
    display, window, icons_dir = sys.argv[1:4]
    icons = window_icons(display, window)
    if not icons:
        sys.exit("  the window has no _NET_WM_ICON")
    sizes = []
    for w, h, pixels in icons:
        sizes.append(f"{w}x{h}")
        if w != h or not 16 <= w <= 256:
            continue
        n = unlike(pixels, argb_of(icons_dir, w))
        if n:
            sys.exit(f"  the window's {w}-pixel icon has {n} of {w * w} pixels unlike the game's")
        print(f"  its {w}-pixel icon is the game's, pixel for pixel")
        break
    else:
        sys.exit(f"  no picture of the window's icon ({', '.join(sizes)}) is square, 16 to 256 pixels")
    if len(sys.argv) > 4:
        got = xprop(display, window, "WM_CLASS").partition("=")[2].strip()
        want = f'"{sys.argv[4]}", "{sys.argv[4]}"'
        if got != want:
            sys.exit(f"  WM_CLASS is {got or 'unset'}, not {want}")


if __name__ == "__main__":
    main()
