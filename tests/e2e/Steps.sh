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

# has_line <grep arguments>: whether standard input has a matching line. Unlike `grep -q` it reads to the end:
# under pipefail, a writer cut off by grep's early exit dies of SIGPIPE and fails the pipe though the line was there.
has_line() {
    grep "$@" >/dev/null
}

# wait_for <seconds> <what> <command...>: polls the command until it succeeds. BRAMBIN_WAIT_SCALE stretches
# every limit for a slower build (the sanitizers run the application several times slower).
wait_for() {
    local limit=$(($1 * ${BRAMBIN_WAIT_SCALE:-1})) what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || fail "timed out after ${limit}s waiting for $what"
        sleep 0.1
    done
}

# within <seconds> <command...>: polls the command until it succeeds, for at most the seconds (fractions
# allowed, stretched like wait_for's); fails when they pass first, without ending the test.
within() {
    local end
    end=$(($(date +%s%3N) + $(awk -v s="$1" -v k="${BRAMBIN_WAIT_SCALE:-1}" 'BEGIN { printf "%d", s * k * 1000 }')))
    shift
    until "$@"; do
        (($(date +%s%3N) < end)) || return 1
        sleep 0.1
    done
}

# session_bus: a private session bus (DBUS_SESSION_BUS_ADDRESS points at it, its process joins the array pids),
# with the desktop's accessibility switch as a new desktop has it, off. Its address is kept in "$tmp/bus".
session_bus() {
    dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus" >"$tmp/bus.log" 2>&1 &
    pids+=($!)
    wait_for 20 "the session bus" test -s "$tmp/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

# accessibility <true|false>: sets the desktop's accessibility switch, as its settings do; programs that start
# while it is on build their accessibility trees.
accessibility() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled "variant:boolean:$1" >/dev/null ||
        fail "could not set accessibility to $1"
}

# session_bus_with_accessibility: a private session bus with accessibility switched on, which is what a screen
# reader does when it starts.
session_bus_with_accessibility() {
    session_bus
    accessibility true
}

# end_started: ends what the test started, from its mark BRAMBIN_E2E_RUN=$tmp: the processes in pids, newest
# first (TERM, then KILL after 10 s), and then whatever a bus or compositor started on its own and left behind.
end_started() {
    unset BRAMBIN_E2E_RUN
    local signal pid end i left
    for signal in TERM KILL; do
        for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
            kill -$signal "${pids[i]}" 2>/dev/null
        done
        end=$((SECONDS + 10))
        for pid in "${pids[@]}"; do
            while kill -0 "$pid" 2>/dev/null && ((SECONDS < end)); do sleep 0.1; done
        done
    done
    left=$(grep -lzxF "BRAMBIN_E2E_RUN=$tmp" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3)
    # shellcheck disable=SC2086
    [ -n "$left" ] && kill -KILL $left 2>/dev/null
}
