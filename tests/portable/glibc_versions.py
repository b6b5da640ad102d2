#!/usr/bin/env python3
"""Fails when an ELF file needs a glibc symbol version newer than MAX, naming the
file, the symbol and its version. Files that are not ELF are passed over.

Usage: glibc_versions.py MAX FILE...  (MAX as 2.34); prints the newest version
each file needs."""
import re
import subprocess
import sys


def version_key(text):
    return tuple(int(part) for part in text.split("."))


def needed(path):
    """{version: [symbols]} of the glibc versions the file needs."""
    # The version references the loader checks, whether or not a symbol shows them.
    readelf = subprocess.run(["readelf", "-V", "--wide", path], capture_output=True, text=True, check=True).stdout
    versions = {v: [] for v in re.findall(r"Name: GLIBC_([0-9.]+)", readelf)}
    # And the undefined symbols that ask for each, as objdump shows them:
    # "0000000000000000      DF *UND*  0000000000000000 (GLIBC_2.34) __libc_start_main"
    objdump = subprocess.run(["objdump", "-T", path], capture_output=True, text=True, check=True).stdout
    for version, symbol in re.findall(r"\*UND\*\s+\S+\s+\(?GLIBC_([0-9.]+)\)?\s+(\S+)", objdump):
        versions.setdefault(version, []).append(symbol)
    return versions


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    limit = version_key(sys.argv[1])
    wrong = 0
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            if f.read(4) != b"\x7fELF":
                continue
        versions = needed(path)
        newest = max(versions, key=version_key, default=None)
        print(f"{path}: GLIBC_{newest}" if newest else f"{path}: no glibc version")
        for version in sorted(versions, key=version_key):
            if version_key(version) <= limit:
                continue
            for symbol in versions[version] or ["(no symbol named)"]:
                print(f"  {path} needs {symbol}@GLIBC_{version}, newer than GLIBC_{sys.argv[1]}")
                wrong += 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
