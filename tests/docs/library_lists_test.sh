#!/usr/bin/env bash
# The lists of libraries the docs and scripts copy, held to where each is made:
# the arm64 package's -dev packages are tools/install_deps.sh's; the libraries
# the READMEs name for the tarballs and the zip are those whose licences
# tools/portable_deps.sh and tools/windows_deps.sh copy.
# Usage: library_lists_test.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
exec python3 - <<'PY'
import re, sys

def read(path):
    return open(path, encoding="utf-8").read()

def names(listed):
    # "SDL 1.2, SDL_mixer 1.2, libpng and zlib" -> {SDL, SDL_mixer, libpng, zlib}
    parts = re.split(r",\s*(?:and\s+)?|\s+and\s+", " ".join(listed.split()))
    return {re.sub(r"\s+1\.2$", "", p.strip()) for p in parts if p.strip()}

def licences(script):
    text = read(script)
    found = set(re.findall(r"^licence \S+ (\S+)$", text, re.M))
    found |= set(re.findall(r"licences/([A-Za-z0-9_.+-]+)\.txt", text))
    return found - {"googletest"}  # the tests' alone, not shipped

wrong = []
def same(what, listed, source, where):
    if listed is None:
        wrong.append(f"{what}: no list found")
    elif names(listed) != source:
        wrong.append(f"{what} names {sorted(names(listed))}; {where}, {sorted(source)}")

dev = set(re.findall(r"\b(lib[a-z0-9.+-]+-dev)\b", re.search(r"^packages=\((.*?)\)", read("tools/install_deps.sh"), re.S | re.M).group(1)))
dev.discard("libgtest-dev")  # the tests', which the package does not build
dev.discard("libc6-dev")  # the compiler's own, which the cross toolchain brings
arm = set(re.findall(r"\b(lib[a-z0-9.+-]+-dev):arm64", read("package.sh")))
if dev != arm:
    wrong.append(f"package.sh's arm64 root has {sorted(arm)}; tools/install_deps.sh builds with {sorted(dev)}")

def grab(path, pattern):
    m = re.search(pattern, read(path), re.S)
    return m.group(1) if m else None

portable = licences("tools/portable_deps.sh")
same("README.md's tarball", grab("README.md", r"the libraries a bare system lacks \((.*?)\)"), portable, "tools/portable_deps.sh")
for readme in ("platform/portable/README.txt", "platform/portable/README-aarch64.txt"):
    same(readme, grab(readme, r"The libraries in the lib\s+folder \((.*?)\)"), portable, "tools/portable_deps.sh")
windows = licences("tools/windows_deps.sh")
same("README.md's Windows zip", grab("README.md", r"it\s+builds (.*?) for 64-bit"), windows, "tools/windows_deps.sh")
zip_libs = grab("platform/windows/README.txt", r"The libraries in this zip\s+\((.*?)\) are")
if zip_libs:
    # Those built in, after the DLLs, end with the compiler's own run times.
    zip_libs = re.sub(r",?\s*the MinGW-w64 runtime and GCC's C\+\+ runtime$", "", re.sub(r"and, built into Pellorix\.exe,", "", zip_libs))
same("platform/windows/README.txt", zip_libs, windows, "tools/windows_deps.sh")

if wrong:
    print("FAILED:")
    print("\n".join(wrong))
    sys.exit(1)
print("the library lists are those the scripts build and ship")
PY
