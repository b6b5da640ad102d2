#!/usr/bin/env bash
# Installs the Debian packages Pellorix builds and tests with, only those missing.
# Usage: tools/install_deps.sh [extra packages...]
set -euo pipefail

packages=(libsdl1.2-compat-dev libsdl-mixer1.2-dev libsdl-image1.2-dev libpng-dev
          cmake pkg-config g++ libgtest-dev "$@")

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
