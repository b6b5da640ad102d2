#!/usr/bin/env bash
# Prints the project's one version, from project(... VERSION ...) in CMakeLists.txt.
set -euo pipefail
sed -n 's/^project(pellorix VERSION \([0-9.]*\) .*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
