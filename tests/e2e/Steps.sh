# Sourced by the desktop tests: naming steps, failing, and waiting on a condition with a time limit. The test
# keeps the name of its current step in $step for its failure message.

# begin <step>: names what runs now, for the failure message and the progress log.
begin() {
    step=$1
    echo "[$SECONDS s] $step"
}

fail() {
    echo "FAIL: $*"
    exit 1
}

# wait_for <seconds> <what> <command...>: polls the command until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || fail "timed out after ${limit}s waiting for $what"
        sleep 0.1
    done
}
