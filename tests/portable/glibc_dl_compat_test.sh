#!/usr/bin/env bash
# tools/glibc_dl_compat.py on small libraries it builds here (glibc 2.36):
# one calling dlopen, dlsym, dlclose and dlerror, which then ask for glibc
# 2.34. A program built in a Debian 11 root (glibc 2.31) against it is
# refused by that root's loader before the rewrite and runs after it, there
# and here; nothing else in the library's list of symbols moves; a second
# rewrite changes nothing; a call that is not libdl's keeps its version; a
# library that does not ask for the first version is refused and left as it is.
# Usage: glibc_dl_compat_test.sh DEBIAN_11_ROOT (one with gcc: build-portable/root)
set -uo pipefail
cd "$(dirname "$0")/../.."
rewrite=$PWD/tools/glibc_dl_compat.py
root=$(realpath "$1")
dir=$root/tmp/glibc_dl_compat
rm -rf "$dir"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "  $*"; failures=$((failures + 1)); }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin /bin/sh -c "cd /tmp/glibc_dl_compat && $1"; }
# "symbol version" of each undefined dynamic symbol, sorted.
symbols() { objdump -T "$1" | sed -n 's/.*\*UND\*\s\+\S\+\s\+(\?\([^ )]*\))\?\s\+\(\S\+\)$/\2 \1/p' | sort; }

cat >"$dir/fixture.c" <<'EOF'
#include <dlfcn.h>
#include <stdlib.h>
double fixture_cos(double x) {
    void* m = dlopen("libm.so.6", RTLD_NOW);
    if (!m) return -1;
    double (*f)(double) = (double (*)(double))dlsym(m, "cos");
    double r = f ? f(x) : -2;
    dlclose(m);
    return getenv("FIXTURE_NEVER_SET") ? -3 : r;
}
int fixture_error(void) { return dlopen("no-such-library.so", RTLD_NOW) == 0 && dlerror() != 0; }
EOF
cat >"$dir/main.c" <<'EOF'
#include <stdio.h>
double fixture_cos(double);
int fixture_error(void);
int main(void) {
    double c = fixture_cos(0);
    int said = fixture_error();
    printf("cos(0) = %g, dlerror %s\n", c, said ? "said why" : "said nothing");
    return c == 1.0 && said ? 0 : 1;
}
EOF
cat >"$dir/mixed.c" <<'EOF'
#include <dlfcn.h>
#include <pthread.h>
static void* run(void* arg) { return arg; }
int mixed(void) {
    pthread_t t;
    if (pthread_create(&t, 0, run, 0) != 0) return 1;
    pthread_join(t, 0);
    return dlopen("libm.so.6", RTLD_NOW) == 0;
}
EOF
# No start files: no __cxa_finalize, so nothing asks libc for GLIBC_2.2.5.
cat >"$dir/bare.c" <<'EOF'
#include <dlfcn.h>
void* bare(void) { return dlopen("libm.so.6", RTLD_NOW); }
EOF
gcc -shared -fPIC -O2 "$dir/fixture.c" -o "$dir/libfixture.so" &&
    gcc -shared -fPIC -O2 "$dir/mixed.c" -o "$dir/libmixed.so" &&
    gcc -shared -fPIC -O2 -nostartfiles "$dir/bare.c" -o "$dir/libbare.so" || { echo "  the fixtures did not build"; exit 1; }
# Found by its full path: \$ORIGIN needs /proc, which the root may lack.
in_root "gcc -O2 main.c -o main -L. -lfixture -Wl,--allow-shlib-undefined -Wl,-rpath,/tmp/glibc_dl_compat" ||
    { echo "  the program did not build in $root"; exit 1; }
symbols "$dir/libfixture.so" | grep -q "^dlopen GLIBC_2.34$" ||
    { echo "  the fixture does not ask for dlopen@GLIBC_2.34:"; symbols "$dir/libfixture.so"; exit 1; }

out=$(in_root ./main 2>&1) && fail "before the rewrite it ran on glibc 2.31: $out"
[[ "$out" == *"version \`GLIBC_2.34' not found"* ]] || fail "before the rewrite, not the loader's refusal: $out"

before=$(symbols "$dir/libfixture.so")
said=$(python3 "$rewrite" "$dir/libfixture.so") || fail "the rewrite failed"
for call in dlopen dlsym dlclose dlerror; do
    grep -q "^$dir/libfixture.so: $call@GLIBC_2.34 -> $call@GLIBC_2.2.5 " <<<"$said" || fail "$call's move not said: $said"
done
after=$(symbols "$dir/libfixture.so")
want=$(sed 's/^\(dlopen\|dlsym\|dlclose\|dlerror\) GLIBC_2.34$/\1 GLIBC_2.2.5/' <<<"$before" | sort)
[ "$after" = "$want" ] || fail "the symbols after the rewrite:"$'\n'"$after"$'\n'"  wanted:"$'\n'"$want"
readelf -V "$dir/libfixture.so" | grep -q "GLIBC_2.34" && fail "GLIBC_2.34 still in the versions needed"
readelf -d "$dir/libfixture.so" | grep -q "NEEDED.*\[libdl.so.2\]" || fail "libdl.so.2 is not needed"
python3 tests/portable/glibc_versions.py 2.31 "$dir/libfixture.so" >/dev/null || fail "the glibc check still finds a newer symbol"

out=$(in_root ./main 2>&1) || fail "after the rewrite, on glibc 2.31: $out"
[ "$out" = "cos(0) = 1, dlerror said why" ] || fail "on glibc 2.31 it said: $out"
out=$(LD_LIBRARY_PATH=$dir "$dir/main" 2>&1) || fail "after the rewrite, on this system's glibc: $out"
[ "$out" = "cos(0) = 1, dlerror said why" ] || fail "on this system it said: $out"

cp "$dir/libfixture.so" "$dir/again.so"
said=$(python3 "$rewrite" "$dir/again.so") || fail "a second rewrite failed"
[ -z "$said" ] && cmp -s "$dir/libfixture.so" "$dir/again.so" || fail "a second rewrite changed the file: $said"

python3 "$rewrite" "$dir/libmixed.so" >/dev/null || fail "the mixed library's rewrite failed"
symbols "$dir/libmixed.so" | grep -q "^pthread_create GLIBC_2.34$" || fail "pthread_create's version moved"
symbols "$dir/libmixed.so" | grep -q "^dlopen GLIBC_2.2.5$" || fail "the mixed library's dlopen did not move"
readelf -V "$dir/libmixed.so" | grep -q "Name: GLIBC_2.34" || fail "GLIBC_2.34 left the list, pthread_create still asks for it"

cp "$dir/libbare.so" "$dir/bare_before.so"
out=$(python3 "$rewrite" "$dir/libbare.so" 2>&1) && fail "a library without GLIBC_2.2.5 was not refused"
[[ "$out" == *"dlopen asks for GLIBC_2.34, and the file does not ask libc.so.6 for GLIBC_2.2.5"* ]] ||
    fail "the refusal said: $out"
cmp -s "$dir/libbare.so" "$dir/bare_before.so" || fail "the refused library was changed"

[ "$failures" -eq 0 ]
