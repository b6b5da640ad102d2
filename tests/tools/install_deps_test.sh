#!/usr/bin/env bash
# tools/install_deps.sh against a stand-in apt: what it installs and says, the
# log it keeps, and each way it fails. Usage: install_deps_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# A folder that is a checkout as far as the script goes, and a PATH of the few
# programs it runs, apt and dpkg's among them only when a case wants them.
mkdir -p "$work/tree/tools" "$work/bin"
cp "$source_dir/tools/install_deps.sh" "$work/tree/tools/"
for tool in bash env wc tail head awk date mkdir dirname cat grep; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
# dpkg-query: installed are those in $work/installed. apt-cache: a candidate
# for every package but those in $work/absent. apt-get: writes what it was
# asked in $work/calls and dpkg's lines, and ends with $work/install_status.
cat >"$work/bin/dpkg-query" <<EOF
#!/bin/sh
eval "last=\\\${\$#}"
grep -qx "\$last" "$work/installed" && { printf 'install ok installed'; exit 0; }
exit 1
EOF
cat >"$work/bin/apt-cache" <<EOF
#!/bin/sh
grep -qx "\$2" "$work/absent" && { echo "\$2:"; echo "  Installed: (none)"; echo "  Candidate: (none)"; exit 0; }
echo "\$2:"; echo "  Installed: (none)"; echo "  Candidate: 1.0-1"
EOF
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/calls"
[ "\$1" = update ] && { echo "Hit:1 http://deb.debian.org/debian stable InRelease"; exit 0; }
for p in "\$@"; do case "\$p" in -*|install) ;; *) echo "Unpacking \$p (1.0-1) ..."; echo "Setting up \$p (1.0-1) ..." ;; esac; done
status=\$(cat "$work/install_status")
[ "\$status" -eq 0 ] || echo "E: Sub-process /usr/bin/dpkg returned an error code (1)"
exit "\$status"
EOF
# As root, whoever runs the test: no sudo.
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/apt-cache" "$work/bin/apt-get"

# Runs the script with INSTALLED, ABSENT and the install's STATUS; $out, $err, $code.
run() {
    printf '%s\n' $1 >"$work/installed"
    printf '%s\n' $2 >"$work/absent"
    echo "$3" >"$work/install_status"
    rm -rf "$work/calls" "$work/tree/build"
    out=$(PATH=$work/bin "$work/tree/tools/install_deps.sh" extra-pkg 2>"$work/err")
    code=$?
    err=$(cat "$work/err")
}
everything="libsdl1.2-compat-dev libsdl-mixer1.2-dev libsdl-image1.2-dev libpng-dev cmake make pkg-config gcc g++ libc6-dev extra-pkg"

# Nothing missing: nothing said, apt never asked.
run "$everything" "" 0
[ "$code" -eq 0 ] && [ -z "$out$err" ] && [ ! -e "$work/calls" ] || fail "nothing missing: status $code, said: $out$err"

# What a bare system lacks: one line, dpkg's lines in the log only, make and the compiler named.
run "" "" 0
[ "$code" -eq 0 ] || fail "a bare system: status $code: $err"
[ "$out" = "Installing $everything (apt's and dpkg's lines go to build/install.log)" ] ||
    fail "a bare system: it said: $out"
grep -q "Setting up make " "$work/tree/build/install.log" || fail "a bare system: dpkg's lines are not in the log"
grep -q "^install -y --no-install-recommends .* make .* g++ " "$work/calls" || fail "a bare system: apt was asked: $(cat "$work/calls")"
[ -z "$err" ] || fail "a bare system: on standard error: $err"

# Only what is missing.
run "${everything/ make / }" "" 0
[ "$(tail -n 1 "$work/calls")" = "install -y --no-install-recommends make" ] || fail "one missing: apt was asked: $(cat "$work/calls")"

# The install fails: our sentence first, naming the step and the log, then dpkg's last lines; status 1.
run "" "" 100
[ "$code" -eq 1 ] || fail "a failed install: status $code, 1 expected"
first=$(head -n 1 <<<"$err")
[[ "$first" == "pellorix: installing libsdl1.2-compat-dev "*" failed (status 100): mend what apt says"*"the last lines of build/install.log are below." ]] ||
    fail "a failed install: the first line said: $first"
grep -qF "E: Sub-process /usr/bin/dpkg returned an error code (1)" <<<"$err" || fail "a failed install: apt's error not shown: $err"

# No sdl12-compat in the system's sources (Debian 11): the sentence, status 1, nothing installed.
too_old="pellorix: building Pellorix needs Debian 12 or later, for sdl12-compat (libsdl1.2-compat-dev), which this system's packages lack; the portable tarball (see README.md) plays here instead."
run "" "libsdl1.2-compat-dev" 0
[ "$code" -eq 1 ] && [ "$err" = "$too_old" ] || fail "no sdl12-compat: status $code: $err"
grep -q "^install" "$work/calls" && fail "no sdl12-compat: apt-get install was run"
# Another package missing from the sources is named, nothing installed.
run "" "extra-pkg" 0
[ "$code" -eq 1 ] && [[ "$err" == "pellorix: no package extra-pkg in this system's sources: "* ]] ||
    fail "a package not in the sources: status $code: $err"
grep -q "^install" "$work/calls" && fail "a package not in the sources: apt-get install was run"

# No apt at all: the same sentence.
rm "$work/bin/apt-get" "$work/bin/dpkg-query"
run "" "" 0
[ "$code" -eq 1 ] && [ "$err" = "$too_old" ] || fail "no apt: status $code: $err"

[ "$failures" -eq 0 ] && echo "tools/install_deps.sh installs, says and fails as it should"
exit $((failures > 0))
