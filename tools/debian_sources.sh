#!/usr/bin/env bash
# Fetches Debian's own source packages and unpacks each into SRC_DIR, once: a
# package already unpacked there is left as it is. A deb-src entry of our own
# for the release this machine runs, in a private apt state under APT_DIR, so
# the system's lists stay untouched.
# Usage: tools/debian_sources.sh APT_DIR SRC_DIR PACKAGE...
set -euo pipefail
apt_dir=$1 src=$2
shift 2
mkdir -p "$src"
need=()
for p in "$@"; do
    [ -n "$(find "$src" -maxdepth 1 -type d -name "$p-*" | head -1)" ] || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0

suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src http://deb.debian.org/debian $suite main" >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" update -qq
(cd "$src" && apt-get "${apt_opts[@]}" source -qq --download-only "${need[@]}" >/dev/null)
(cd "$src" && for p in "${need[@]}"; do dpkg-source -x --no-check "$p"_*.dsc >/dev/null; done)
