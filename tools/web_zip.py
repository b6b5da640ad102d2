#!/usr/bin/env python3
"""Packs the web edition's site as one zip for a static host or a game site.

Usage: web_zip.py SITE_DIR OUT.zip

index.html at the zip's root and every other file beside it, as the page names
them (relative addresses only); the compressed copies stay out, for a host
compresses as it likes. Entries are in name order with one fixed time, so the
same site packs to the same bytes. Game sites take at most 1000 files.

Standard library only: it runs on the build machine.
"""
import os
import sys
import zipfile

MOST_FILES = 1000
LEFT_OUT = (".gz", ".part")
# zip's earliest time; a build's zip changes only when its files do.
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def site_files(site):
    names = []
    for folder, _, files in os.walk(site):
        for name in files:
            if name.startswith(".") or name.endswith(LEFT_OUT):
                continue
            names.append(os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/"))
    return sorted(names)


def pack(site, out):
    names = site_files(site)
    if "index.html" not in names:
        raise SystemExit(f"{site}: no index.html (build it with ./web.sh --build)")
    if len(names) > MOST_FILES:
        raise SystemExit(f"{site}: {len(names)} files, more than the {MOST_FILES} a game site takes")
    part = out + ".part"
    with zipfile.ZipFile(part, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(site, name), "rb") as f:
                z.writestr(info, f.read())
    os.replace(part, out)
    return names


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    names = pack(sys.argv[1], sys.argv[2])
    print(f"{sys.argv[2]}: {len(names)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
