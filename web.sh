#!/usr/bin/env bash
# Installs what is missing, builds the web edition into build-web/, and serves it
# on 127.0.0.1 (the URL is printed). With --build it only builds.
# Usage: ./web.sh [--build] [--port N]
set -euo pipefail
cd "$(dirname "$0")"
build_only=false
port=8014
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build_only=true ;;
        --port) port=$2; shift ;;
        *) echo "usage: ./web.sh [--build] [--port N]" >&2; exit 2 ;;
    esac
    shift
done

tools/install_deps.sh emscripten dpkg-dev python3
# Emscripten's JS optimiser needs acorn, which Debian keeps there.
export NODE_PATH=/usr/share/nodejs
tools/web_deps.sh
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j2

$build_only && exit 0
echo "Pellorix, web edition: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
