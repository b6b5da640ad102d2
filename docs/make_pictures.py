#!/usr/bin/env python3
"""Makes the README's pictures of each screen: build/pellorix plays a script
headless, snaps the frame it shows at each screen, and the snaps become PNGs
in this folder. Run it from anywhere once the program is built:

    python3 docs/make_pictures.py

The enemies start at random places, so every run gives other pictures.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

DOCS = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.path.join(DOCS, "..", "build", "pellorix")

SCRIPT = """
30 -
snap title.ppm
1 CROSS
30 -
1 LEFT
20 -
snap world_selection.ppm
1 CROSS
60 -
20 - 0 128
1 CIRCLE
4 -
1 TRIANGLE
4 -
snap game.ppm
1 START
10 -
snap pause.ppm
1 START
1 SELECT
"""


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, maxval, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    if magic != b"P6" or maxval != b"255" or len(pixels) != width * height * 3:
        sys.exit(f"{path}: not the P6 snap expected")
    return width, height, pixels


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    stride = width * 3
    rows = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if not os.access(PROGRAM, os.X_OK):
        sys.exit("build/pellorix is missing: run ./play.sh or tools/build.sh first")
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "pictures.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", PELLORIX_CONTROLLER=script)
        subprocess.run([PROGRAM], cwd=work, env=env, check=True)
        for name in ("title", "world_selection", "game", "pause"):
            width, height, rgb = read_ppm(os.path.join(work, name + ".ppm"))
            write_png(os.path.join(DOCS, name + ".png"), width, height, rgb)
            print(f"docs/{name}.png")


if __name__ == "__main__":
    main()
