#!/usr/bin/env bash
# A skipped test (GTEST_SKIP) is a skip on a developer's machine, and under
# CI=true a failure that gives its reason, with no line CTest would take for
# a skip. Usage: skips_test.sh PROBE (tests/tools/skip_probe.cpp)
set -uo pipefail
probe=$1
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

out=$(env -u CI "$probe" 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "without CI, the skip ends with status $code:"$'\n'"$out"
grep -q '^\[  SKIPPED \] Probe.Skips' <<<"$out" || fail "without CI, the test is not reported skipped:"$'\n'"$out"

out=$(CI=true "$probe" 2>&1)
code=$?
[ "$code" -ne 0 ] || fail "under CI=true, the skip ends with status 0:"$'\n'"$out"
grep -qxF "Skipped, which fails under CI=true:" <<<"$out" && grep -qxF "the probe's own reason" <<<"$out" ||
    fail "under CI=true, the failure does not give the reason:"$'\n'"$out"
grep -q '^\[  FAILED  \] Probe.Skips' <<<"$out" || fail "under CI=true, the test is not reported failed:"$'\n'"$out"
grep -q '\[  SKIPPED \]' <<<"$out" && fail "under CI=true, a line CTest takes for a skip:"$'\n'"$out"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "a skip fails under CI=true, with its reason"
