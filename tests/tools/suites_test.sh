#!/usr/bin/env bash
# tools/suites.sh, as test.sh uses it: what each run ends with, and the
# summary it prints. Usage: suites_test.sh SOURCE_DIR
set -uo pipefail
suites=$(cd "${1:-$(dirname "$0")/../..}" && pwd)/tools/suites.sh
failures=0

# CASE: a name; CI: the variable's value; BODY: the run; then the status
# expected and lines the output must hold.
check() {
    local name=$1 ci=$2 body=$3 want=$4
    shift 4
    local out code
    out=$(CI=$ci bash -c "set -euo pipefail; source '$suites'; $body; exit \"\$status\"" 2>&1)
    code=$?
    if [ "$code" -ne "$want" ]; then
        echo "FAILED: $name: status $code, not $want"$'\n'"$out"
        failures=$((failures + 1))
    fi
    local line
    for line in "$@"; do
        if ! grep -qxF -- "$line" <<<"$out"; then
            echo "FAILED: $name: no line '$line' in:"$'\n'"$out"
            failures=$((failures + 1))
        fi
    done
}

check "a skip on a developer's machine" "" "suite ran true; skip web 'no browser'" 0 \
    "passed:  ran" "skipped: web: no browser"
check "a skip under CI" true "suite ran true; skip web 'no browser'" 1 \
    "passed:  ran" "FAILED:  web: skipped under CI=true: no browser"
check "a suite that fails" "" "suite good true; suite bad false; suite after true" 1 \
    "passed:  good" "FAILED:  bad" "passed:  after"
check "a run that stops" "" "suite good true; false" 1 \
    "passed:  good" "FAILED:  the run stopped before its end (status 1)"
check "a run stopped by a failed build names the suites that never ran" "" \
    "plan one two three; suite one true; false; suite two true" 1 \
    "passed:  one" "FAILED:  the run stopped before its end (status 1)" "not run: two" "not run: three"
check "a run stopped after a failed suite names those that never ran" "" \
    "plan one two; suite one false; false" 1 "FAILED:  one" "not run: two"
check "a run stopped by a signal names those that never ran" "" \
    "plan one two; suite one true; kill -TERM \$\$; suite two true" 143 "passed:  one" "not run: two"
check "a skipped suite ran, as far as the plan goes" "" \
    "plan one two; suite one true; skip two 'no browser'" 0 "passed:  one" "skipped: two: no browser"
check "CI=false is a developer's machine" false "skip web 'no browser'" 0 "skipped: web: no browser"

# A run that got to its end names nothing as not run.
out=$(bash -c "set -euo pipefail; source '$suites'; plan one; suite one true" 2>&1)
if grep -q "not run" <<<"$out"; then
    echo "FAILED: a whole run said a suite never ran:"$'\n'"$out"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "every run ends as it should"
exit $((failures > 0))
