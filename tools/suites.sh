# shellcheck shell=bash
# The suites of a test run and what became of each, said at its end.
# Sourced by test.sh: `plan NAME...` names the suites it means to run, `suite
# NAME COMMAND...` runs one, `skip NAME REASON` says one could not run; under
# CI=true a skip fails the run. The run's status is in $status; the summary is
# printed when the shell exits, and names the planned suites that never ran.
passed=() failed=() skipped=() planned=() done=()
status=0

plan() { planned+=("$@"); }

suite() {
    local name=$1
    shift
    echo "=== $name"
    done+=("$name")
    if "$@"; then
        passed+=("$name")
    else
        failed+=("$name")
        status=1
    fi
}

skip() {
    echo "SKIPPED: $1 ($2)"
    done+=("$1")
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
    local p d ran unrun=()
    for p in "${planned[@]}"; do
        ran=false
        for d in "${done[@]}"; do [ "$d" = "$p" ] && ran=true; done
        $ran || unrun+=("$p")
    done
    # set -e or a signal ended the run before its end (a build or an install failed).
    if [ "$code" -ne 0 ] && { [ "$status" -eq 0 ] || [ ${#unrun[@]} -gt 0 ]; }; then
        echo "FAILED:  the run stopped before its end (status $code)"
    fi
    for p in "${unrun[@]}"; do echo "not run: $p"; done
}
trap suites_summary EXIT
# Stopped by a key or a kill, the summary is still said.
trap 'exit 130' INT
trap 'exit 143' TERM
