#!/usr/bin/env bash
# The README's commands on a player's fresh machine: bare Debian roots
# (mmdebstrap's minbase with git and ca-certificates, nothing else), a clone of
# this checkout's HEAD in each, run with a clean environment on this machine's
# CPU. On Debian 13: ./play.sh as root (the headless demo), then the test
# build and the native suites (test.sh's first), with no compiler warning, and
# ./package.sh; that .deb installs and starts in another bare Debian 13. On
# Debian 12, ./play.sh as a user with sudo, and the host's .deb installs and
# starts there and in a bare Debian 13. On Debian 11, ./play.sh says that
# building needs Debian 12 and ends with status 1. A step of the README that
# a fresh machine lacks fails here, as it can't on a developer's.
#
# The bare roots are made once a week and kept outside the checkout
# ($PELLORIX_BARE_CACHE, else ~/.cache/pellorix/bare: SUITE.base), each run
# starting from a fresh copy in build-bare/roots; the packages apt downloads
# are kept beside them, so a run installs everything anew without fetching it
# again.
# Usage: tests/bare/run.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
roots=$source/build-bare/roots
work=$source/build-bare/tests
cache=${PELLORIX_BARE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pellorix/bare}
linux=$source/build/pellorix
rm -rf "$work"
mkdir -p "$work" "$roots" "$cache"
. tests/support/suite.sh
jobs=$(nproc)
version=$(tools/version.sh)
deb=pellorix_${version}_$(dpkg --print-architecture).deb
# Where root's clone goes: not under /root, which the tests run as nobody can't reach.
root_checkout=/srv/pellorix
# A root older than this is made again, as a fresh install would be today's.
base_days=7

# Seconds each step took, said with its result.
timed() {
    local start=$SECONDS s
    "$@"
    s=$?
    echo "  ($((SECONDS - start)) s)"
    return $s
}

# The bare root of SUITE, made once: mmdebstrap in the background, waited for
# by base_ready.
declare -A base_job
base_start() {
    local suite=$1 base=$cache/$1.base
    [ -f "$base.done" ] && [ -z "$(find "$base.done" -mtime +$base_days)" ] && return 0
    (
        rm -rf --one-file-system "$base" "$base.done"
        mmdebstrap --quiet --variant=minbase --include=git,ca-certificates "$suite" "$base" \
            >"$cache/$suite.log" 2>&1 && touch "$base.done"
    ) &
    base_job[$suite]=$!
}
base_ready() {
    local suite=$1
    [ -n "${base_job[$suite]:-}" ] && wait "${base_job[$suite]}"
    base_job[$suite]=""
    [ -f "$cache/$suite.base.done" ] || { echo "  mmdebstrap $suite failed, see $cache/$suite.log"; return 1; }
}

# A fresh copy of SUITE's bare root in $roots/NAME, mounted; apt's downloads
# kept in $cache/SUITE.debs. Usage: fresh_root SUITE NAME
fresh_root() {
    local suite=$1 dir=$roots/$2
    base_ready "$suite" || return 1
    unmount_all
    rm -rf --one-file-system "$dir"
    cp -a "$cache/$suite.base" "$dir" || return 1
    mount_system "$dir" || { echo "  can't mount /proc and /dev in $dir"; return 1; }
    mkdir -p "$cache/$suite.debs/partial"
    mount --bind "$cache/$suite.debs" "$dir/var/cache/apt/archives" && mounted+=("$dir/var/cache/apt/archives")
    # apt keeps what it downloads (minbase's apt may be told otherwise).
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$dir/etc/apt/apt.conf.d/10keep-downloads"
    rm -f "$dir/etc/apt/apt.conf.d/docker-clean"
    # A root thrown away after the step need not be safe from a power cut.
    echo force-unsafe-io >"$dir/etc/dpkg/dpkg.cfg.d/unsafe-io"
}
# COMMAND in root NAME as root, with a clean environment and no display.
in_root() {
    local name=$1
    shift
    chroot "$roots/$name" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 "$@"
}
# A clone of this checkout's HEAD in DIR of root NAME. Usage: clone NAME DIR
clone() {
    git clone --quiet --no-hardlinks "$source" "$roots/$1$2" ||
        { echo "  git clone into $1 failed"; return 1; }
}

# The README's ./play.sh in root NAME, as USER (root, or a user with sudo):
# it installs, builds and plays the demo headless. Its first run is timed.
play_in() {
    local name=$1 user=$2 home=/root dir=$root_checkout out=$work/$1.play.txt s
    [ "$user" = root ] || { home=/home/$user; dir=$home/pellorix; }
    clone "$name" "$dir" || return 1
    [ "$user" = root ] || chroot "$roots/$name" chown -R "$user:" "$dir"
    local start=$SECONDS
    if [ "$user" = root ]; then
        in_root "$name" /bin/bash -c "cd $dir && ./play.sh" >"$out" 2>&1
    else
        local ids
        ids=$(in_root "$name" id -u "$user"):$(in_root "$name" id -g "$user")
        chroot --userspec="$ids" "$roots/$name" /usr/bin/env -i PATH=/usr/bin:/bin HOME="$home" \
            USER="$user" LANG=C.UTF-8 /bin/bash -c "cd $dir && ./play.sh" >"$out" 2>&1
    fi
    s=$?
    echo "  ./play.sh's first run: $((SECONDS - start)) s, installs included"
    [ "$s" -eq 0 ] || { echo "  status $s:"; tail -n 30 "$out" | sed 's/^/    /'; return 1; }
    # One line of ours on the install, none of dpkg's; the demo played to its end.
    grep -q "^Installing .* (apt's and dpkg's lines go to build/install.log)$" "$out" ||
        { echo "  no line saying what is installed:"; head -5 "$out" | sed 's/^/    /'; return 1; }
    grep -q "^Setting up \|^Unpacking " "$out" && { echo "  dpkg's lines on the terminal"; return 1; }
    grep -q "^The demo took [0-9]* screenshots:$" "$out" ||
        { echo "  the demo took no screenshot:"; tail -n 20 "$out" | sed 's/^/    /'; return 1; }
    # The game alone was built: no test program, no test library.
    [ ! -e "$roots/$name$dir/build/tests" ] || { echo "  ./play.sh built the tests"; return 1; }
    in_root "$name" dpkg-query -W libgtest-dev >/dev/null 2>&1 && { echo "  ./play.sh installed libgtest-dev"; return 1; }
    return 0
}

# test.sh's first suite in root NAME: its packages, the test build (with no
# compiler warning) and ctest -LE long, in the clone ./play.sh made.
native_suites_in() {
    local name=$1 dir=$root_checkout out=$work/$1.native.txt s
    in_root "$name" /bin/bash -c "cd $dir && PELLORIX_NATIVE_ONLY=true CI=true ./test.sh" >"$out" 2>&1
    s=$?
    [ "$s" -eq 0 ] || { echo "  status $s:"; grep -A40 "^The following tests FAILED\|^pellorix: \|^=== summary" "$out" |
        head -n 60 | sed 's/^/    /'; return 1; }
    grep -q "^passed:  unit and end-to-end tests$" "$out" || { echo "  the native suites did not run"; return 1; }
    local warnings
    warnings=$(grep -h "warning:" "$roots/$name$dir/build/build.log")
    [ -z "$warnings" ] || { echo "  the build warns:"; echo "$warnings" | head -n 20 | sed 's/^/    /'; return 1; }
}

# ./package.sh in root NAME: a .deb that lintian passes with no warning.
package_in() {
    local name=$1 dir=$root_checkout out=$work/$1.package.txt s
    in_root "$name" /bin/bash -c "cd $dir && ./package.sh" >"$out" 2>&1
    s=$?
    [ "$s" -eq 0 ] || { echo "  status $s:"; tail -n 30 "$out" | sed 's/^/    /'; return 1; }
    grep -q "^Built build/$deb: lintian" "$out" || { echo "  no package said:"; tail -n 5 "$out"; return 1; }
    cp "$roots/$name$dir/build/$deb" "$work/$name.deb"
}

# The package DEB installed by apt in a fresh SUITE root; /usr/games/pellorix
# starts, tells its version and plays a few frames headless, status 0.
# Usage: installs_and_starts SUITE DEB
installs_and_starts() {
    local suite=$1 file=$2 name=$1-install out s
    [ -f "$file" ] || { echo "  no $file"; return 1; }
    fresh_root "$suite" "$name" || return 1
    cp "$file" "$roots/$name/root/$deb"
    out=$(in_root "$name" /bin/sh -c "apt-get update -q && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends /root/$deb" 2>&1)
    s=$?
    [ "$s" -eq 0 ] || { echo "  apt-get install: status $s:"; tail -n 20 <<<"$out" | sed 's/^/    /'; return 1; }
    out=$(in_root "$name" /usr/games/pellorix --version 2>&1)
    [ "$out" = "Pellorix $version" ] || { echo "  --version said: $out"; return 1; }
    printf 'time 1700000000\n30 -\nsnap title.ppm\n1 SELECT\n' >"$roots/$name/tmp/script.txt"
    out=$(in_root "$name" /bin/sh -c 'cd /tmp && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        PELLORIX_CONTROLLER=script.txt timeout 60 /usr/games/pellorix' 2>&1)
    s=$?
    [ "$s" -eq 0 ] || { echo "  status $s: $out"; return 1; }
    [ -s "$roots/$name/tmp/title.ppm" ] || { echo "  no frame was shown"; return 1; }
}

# On Debian 11, which has no sdl12-compat: one sentence, status 1, before any
# install.
too_old_in() {
    local name=$1 out s
    local sentence="pellorix: building Pellorix needs Debian 12 or later, for sdl12-compat (libsdl1.2-compat-dev), which this system's packages lack; the portable tarball (see README.md) plays here instead."
    clone "$name" "$root_checkout" || return 1
    out=$(in_root "$name" /bin/bash -c "cd $root_checkout && ./play.sh" 2>&1)
    s=$?
    [ "$s" -eq 1 ] || { echo "  status $s, 1 expected:"; tail -n 10 <<<"$out" | sed 's/^/    /'; return 1; }
    grep -qxF "$sentence" <<<"$out" || { echo "  it said:"; sed 's/^/    /' <<<"$out"; return 1; }
    in_root "$name" dpkg-query -W cmake >/dev/null 2>&1 && { echo "  it installed cmake all the same"; return 1; }
    return 0
}

# A user of Debian 12 who may use sudo, as a player's own account is.
with_sudo_user() {
    local name=$1
    in_root "$name" /bin/sh -c "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends sudo && useradd --create-home --shell /bin/bash player &&
        echo 'player ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/player" >"$work/$name.sudo.txt" 2>&1 ||
        { echo "  can't make a user with sudo:"; tail -n 5 "$work/$name.sudo.txt"; return 1; }
}

# The host's own package, built on this system (Debian 12) by ./package.sh.
host_package() {
    ./package.sh >"$work/host.package.txt" 2>&1 || { echo "  ./package.sh:"; tail -n 20 "$work/host.package.txt"; return 1; }
    cp "build/$deb" "$work/host.deb"
}

# Each step from a fresh copy of its bare root.
trixie_play() { fresh_root trixie trixie && play_in trixie root; }
bookworm_play() { fresh_root bookworm bookworm && with_sudo_user bookworm && play_in bookworm player; }
bullseye_play() { fresh_root bullseye bullseye && too_old_in bullseye; }

git diff --quiet HEAD 2>/dev/null || echo "NOTE: the roots get a clone of HEAD: what is not committed is not tested"
for suite in trixie bookworm bullseye; do base_start "$suite"; done

# Debian 13, as root: the game, then the tests, then the package, in one clone.
check "trixie: ./play.sh in a bare root, as root, installs what it needs, builds the game alone and plays the demo" \
    timed trixie_play
check "trixie: test.sh's packages and build, with no compiler warning, and the native suites pass (ctest -LE long)" \
    timed native_suites_in trixie
check "trixie: ./package.sh builds a .deb that lintian passes with no warning or error" timed package_in trixie
check "trixie: the .deb built on Debian 13 installs and starts in a bare Debian 13" \
    timed installs_and_starts trixie "$work/trixie.deb"
# Debian 12, as a user with sudo; the host's package there and on Debian 13.
check "bookworm: ./play.sh in a bare root, as a user with sudo, installs, builds the game alone and plays the demo" \
    timed bookworm_play
check "the host's ./package.sh builds its .deb" timed host_package
check "bookworm: the .deb built on the host installs and starts in a bare Debian 12" \
    timed installs_and_starts bookworm "$work/host.deb"
check "trixie: the .deb built on the host installs and starts in a bare Debian 13" \
    timed installs_and_starts trixie "$work/host.deb"
# Debian 11: no sdl12-compat.
check "bullseye: ./play.sh says in a sentence that building needs Debian 12 or later, status 1" timed bullseye_play

unmount_all
summary "bare Debian roots"
