# Sourced (after Steps.sh) by the tests that run the application on a whole private desktop: an X server, a
# window manager and a tray host, a private home, and the cleanup that stops everything they started.
# A failure prints "$tmp/app.log", where the test sends the application's output, and then calls the test's
# on_failure() when it defines one.

# need <program...>: skips the test (exit 77) when one of them is missing.
need() {
    local program
    for program in "$@"; do
        if ! command -v "$program" >/dev/null; then
            echo "SKIP: $program is not installed (scripts/setup installs it)"
            exit 77
        fi
    done
}

tmp=$(mktemp -d)
# Every process started from here on carries the mark, the ones a session bus starts on its own included, so
# the cleanup finds them all.
export BRAMBIN_E2E_RUN=$tmp
pids=()
step="starting"

cleanup() {
    local status=$?
    trap - EXIT INT TERM
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "--- failed while $step; the application said:"
        cat "$tmp/app.log" 2>/dev/null
        if declare -F on_failure >/dev/null; then
            on_failure
        fi
    fi
    end_started
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# private_home <settings JSON> [folder]: a home, data and runtime folder of the test's own (in $tmp, or in the
# folder given, for a test that starts the application afresh several times), with these settings.
private_home() {
    local root=${2:-$tmp}
    mkdir -p "$root/home/.config/brambin" "$root/data" "$root/runtime"
    chmod 700 "$root/runtime"
    export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
    export XDG_CACHE_HOME=$root/home/.cache XDG_RUNTIME_DIR=$root/runtime BRAMBIN_DATA_DIR=$root/data
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    echo "$1" >"$XDG_CONFIG_HOME/brambin/com.orvane.brambin.json"
}

# start_desktop <screen WxHxD> [Xvfb arguments...]: the X server (DISPLAY points at it), openbox and trayer.
start_desktop() {
    local screen=$1
    shift
    begin "starting the X server"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    pids+=($!)
    wait_for 20 "the X server" test -s "$tmp/display"
    DISPLAY=:$(head -n1 "$tmp/display")
    export DISPLAY

    begin "starting the window manager and the tray host"
    openbox >"$tmp/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 20 "the window manager" wm_running
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
        >"$tmp/trayer.log" 2>&1 &
    pids+=($!)
    wait_for 20 "the tray host" tray_host
}
# start_app_for_presses [NAME=value...]: starts the application ("$app", with these in its environment; its output in
# $tmp/app.log, its process in app_pid) on a library holding one link archived long ago, which it purges at start
# right before it sets up the shortcut, and waits for the purge: from then on the application is ready for presses.
start_app_for_presses() {
    cat >"$BRAMBIN_DATA_DIR/links.json" <<'EOF'
[{"archivedAt": "2020-01-02T00:00:00Z", "folder": "Other", "id": "0E1B5B4C-0000-4000-8000-000000000001",
  "savedAt": "2020-01-01T00:00:00Z", "title": "Long archived", "updatedAt": "2020-01-02T00:00:00Z",
  "url": "https://archived.example/"}]
EOF
    env "$@" "$BASH" -c 'exec "$0" >"$1" 2>&1' "$app" "$tmp/app.log" &
    app_pid=$!
    pids+=("$app_pid")
    wait_for 30 "the application to start" app_ready
}
app_ready() {
    kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
    ! grep -q 'archived.example' "$BRAMBIN_DATA_DIR/links.json"
}
# steady <x> <y> <w> <h>: waits until that part of the screen (an Xvfb started with -fbdir "$tmp/fb") reads the
# same in two looks in a row: what just changed there has finished drawing, however slowly frames come.
steady() {
    last_look=""
    wait_for 20 "the screen to settle" unchanged_since_last_look "$@"
}
unchanged_since_last_look() {
    local now
    now=$(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/ScreenShot.py" "$tmp/fb" sum "$@") || return 1
    [ "$now" = "$last_look" ] && return 0
    last_look=$now
    return 1
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | has_line 'window id'; }
tray_host() { xdotool search --class trayer >/dev/null 2>&1; }
