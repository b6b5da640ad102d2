#!/usr/bin/env bash
# Builds the Debian package build/pellorix_<version>_<arch>.deb and checks it
# with Debian's own tools: lintian, desktop-file-validate, appstreamcli.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh dpkg-dev lintian desktop-file-utils appstream
tools/build.sh
(cd build && cpack -G DEB >/dev/null)
version=$(tools/version.sh)
deb=build/pellorix_${version}_$(dpkg --print-architecture).deb

# The checks look at the files as they would be installed.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
lintian --fail-on error "$deb"
desktop-file-validate "$root"/usr/share/applications/pellorix.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null
echo "Built $deb: lintian, desktop-file-validate and appstreamcli validate pass."
