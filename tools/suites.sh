# shellcheck shell=bash
# The suites of a test run and what became of each, said at its end.
# Sourced by test.sh: `suite NAME COMMAND...` runs one, `skip NAME REASON`
# says one could not run; under CI=true a skip fails the run. The run's status
# is in $status; the summary is printed when the shell exits.
passed=() failed=() skipped=()
status=0

suite() {
    local name=$1
    shift
    echo "=== $name"
    if "$@"; then
        passed+=("$name")
    else
        failed+=("$name")
        status=1
    fi
}

skip() {
    echo "SKIPPED: $1 ($2)"
    if [ "${CI:-}" = true ]; then
        failed+=("$1: skipped under CI=true: $2")
        status=1
    else
        skipped+=("$1: $2")
    fi
}

suites_summary() {
    local code=$? s
    echo
    echo "=== summary"
    for s in "${passed[@]}"; do echo "passed:  $s"; done
    for s in "${failed[@]}"; do echo "FAILED:  $s"; done
    for s in "${skipped[@]}"; do echo "skipped: $s"; done
    # set -e ended the run before its end (a build or an install failed).
    if [ "$code" -ne 0 ] && [ "$status" -eq 0 ]; then
        echo "FAILED:  the run stopped before its end (status $code)"
    fi
}
trap suites_summary EXIT
