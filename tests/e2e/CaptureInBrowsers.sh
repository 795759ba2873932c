#!/usr/bin/env bash
# Presses the real capture shortcut in real browsers and checks what lands in the library: the application,
# Firefox ESR and Chromium run on a private X server with a window manager and a session bus with
# accessibility on, and pages come from a local server. Every wait is on a condition with a time limit.
# Usage: CaptureInBrowsers.sh <brambin executable> <folder of pages>. Exits 77 (skipped) when a program it
# needs is missing.
set -uo pipefail

app=$1
pages=$2

# The system's Python: the test changes HOME, which per-user Python installs depend on.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for program in Xvfb openbox dbus-daemon dbus-send xdotool xprop "$python" firefox-esr chromium; do
    if ! command -v "$program" >/dev/null; then
        echo "SKIP: $program is not installed (scripts/setup installs it)"
        exit 77
    fi
done

tmp=$(mktemp -d)
# Every process started here carries this mark in its environment, also those that leave the process tree
# (crash handlers, services the bus starts), so that cleaning up finds exactly them.
export BRAMBIN_E2E_RUN=$tmp
step="starting"

# The processes of this run; fails when there are none. Judged by the output alone: grep also fails when
# a process vanishes while it reads.
marked() {
    local pids
    pids=$(grep -lzxF "BRAMBIN_E2E_RUN=$tmp" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3)
    [ -n "$pids" ] && echo "$pids"
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM
    # Unmarked from here on, so the searches below do not find themselves.
    unset BRAMBIN_E2E_RUN
    local signal pids end
    for signal in TERM KILL; do
        pids=$(marked) || break
        # shellcheck disable=SC2086
        kill -$signal $pids 2>/dev/null
        end=$((SECONDS + 10))
        while pids=$(marked) && ((SECONDS < end)); do
            sleep 0.2
        done
    done
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "--- failed while $step; the application said:"
        cat "$tmp/app.log" 2>/dev/null
        echo "--- library:"
        cat "$tmp/data/links.json" 2>/dev/null
    fi
    rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp"; }
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=Steps.sh
source "$(dirname "$0")/Steps.sh"

mkdir -p "$tmp/home" "$tmp/data" "$tmp/www"
cp "$pages"/*.html "$tmp/www/"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export MOZ_CRASHREPORTER_DISABLE=1 NO_AT_BRIDGE=0
unset WAYLAND_DISPLAY

begin "starting the X server"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
wait_for 20 "the X server" test -s "$tmp/display"
export DISPLAY=:$(head -n1 "$tmp/display")

begin "starting the session bus"
dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus" >"$tmp/bus.log" 2>&1 &
wait_for 20 "the session bus" test -s "$tmp/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
export DBUS_SESSION_BUS_ADDRESS
# What a screen reader does when it starts: browsers build their accessibility trees only then.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
    fail "could not switch accessibility on"

begin "starting the window manager"
openbox >"$tmp/openbox.log" 2>&1 &
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 "the window manager" wm_running

begin "starting the page server"
"$python" -u -m http.server 0 --bind 127.0.0.1 --directory "$tmp/www" >"$tmp/http.log" 2>&1 &
server_port() { sed -n 's/.* port \([0-9][0-9]*\) .*/\1/p' "$tmp/http.log" | head -n1; }
server_up() { [ -n "$(server_port)" ]; }
wait_for 20 "the page server" server_up
site="http://127.0.0.1:$(server_port)"

# The library starts with a link archived long ago, which the application purges at start right before it
# sets up the shortcut: once the link is gone, the application is ready for presses.
begin "starting the application"
cat >"$tmp/data/links.json" <<'EOF'
[
    {
        "archivedAt": "2020-01-02T00:00:00Z",
        "folder": "Other",
        "id": "0E1B5B4C-0000-4000-8000-000000000001",
        "savedAt": "2020-01-01T00:00:00Z",
        "title": "Long archived",
        "updatedAt": "2020-01-02T00:00:00Z",
        "url": "https://archived.example/"
    }
]
EOF
BRAMBIN_DATA_DIR=$tmp/data QT_QPA_PLATFORM=xcb "$app" >"$tmp/app.log" 2>&1 &
app_pid=$!
app_ready() {
    kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
    ! grep -q 'archived.example' "$tmp/data/links.json"
}
wait_for 30 "the application to start" app_ready

# The library as lines of "address<TAB>title".
library() {
    "$python" - "$tmp/data/links.json" <<'EOF'
import json, sys
try:
    links = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    links = []
for link in links:
    print(link["url"] + "\t" + link["title"])
EOF
}
has_link() { library | grep -q "^$1	"; }

# expect_saved <address> <title> <links in all>: waits for the press to land, then checks the library.
expect_saved() {
    local address=$1 title=$2 count=$3
    wait_for 20 "$address in the library" has_link "$address"
    local found
    found=$(library | grep "^$address	" | cut -f2-)
    [ "$found" = "$title" ] || fail "$address saved with the title \"$found\", not \"$title\""
    [ "$(library | wc -l)" -eq "$count" ] || fail "expected $count links, found: $(library)"
}
expect_absent() {
    ! has_link "$1" || fail "$1 was saved, but it was not the tab in front"
}

front_title() { xdotool getactivewindow getwindowname 2>/dev/null; }
front_is() { [ "$(front_title)" = "$1" ]; }
# bring_to_front <window title>: activates the browser window with this title and waits for it.
bring_to_front() {
    local id
    id=$(xdotool search --limit 1 --name "^$(printf '%s' "$1" | sed 's/[][\.*^$]/\\&/g')\$" 2>/dev/null)
    [ -n "$id" ] && xdotool windowactivate "$id" 2>/dev/null
    front_is "$1"
}

tap() { xdotool key ctrl+d; }
hold() {
    xdotool keydown ctrl+d
    sleep "$1"
    xdotool keyup ctrl+d
}
# A page opened in a new tab of the browser in front, by keyboard as a person would.
open_tab() {
    xdotool key ctrl+t
    wait_for 20 "a new tab" front_is "$2"
    xdotool type --delay 5 "$1"
    xdotool key Return
}

# ---- Firefox ESR: a fresh profile, two tabs, the second in front.
begin "starting Firefox"
mkdir -p "$tmp/firefox"
cp "$(dirname "$0")/firefox-user.js" "$tmp/firefox/user.js"
firefox-esr --no-remote --new-instance --profile "$tmp/firefox" "$site/alpha.html" >"$tmp/firefox.log" 2>&1 &
wait_for 60 "Firefox to show the first page" bring_to_front "Alpha page — Mozilla Firefox"
open_tab "$site/bravo.html" "Mozilla Firefox"
wait_for 20 "the second tab" front_is "Bravo page — Mozilla Firefox"

begin "Firefox: a press held as people do"
hold 0.3
expect_saved "$site/bravo.html" "Bravo page" 1
expect_absent "$site/alpha.html"

begin "Firefox: a New Tab page in front"
xdotool key ctrl+t
wait_for 20 "a new tab" front_is "Mozilla Firefox"
tap
# The next press proves the one before was served (reads are served in order) and saved nothing. The page
# opens in the New Tab itself: its title is the one a further new tab would have, so waiting for a further tab
# could pass at once and type the address before that tab has its address bar.
xdotool key ctrl+l
xdotool type --delay 5 "$site/charlie.html"
xdotool key Return
wait_for 20 "the third page" front_is "Charlie page — Mozilla Firefox"
begin "Firefox: a press held for two seconds"
hold 2
expect_saved "$site/charlie.html" "Charlie page" 2

begin "Firefox: a page without a title"
open_tab "$site/untitled.html" "Mozilla Firefox"
# Firefox names the window alike before and after this page loads, so only the server tells it was asked
# for; a press that comes before the page shows saves nothing, and the next one is tried.
wait_for 20 "the untitled page to be served" grep -q 'GET /untitled.html' "$tmp/http.log"
pressed_until_saved() {
    tap
    local end=$((SECONDS + 5))
    until has_link "$1"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
wait_for 30 "the untitled page in the library" pressed_until_saved "$site/untitled.html"
expect_saved "$site/untitled.html" "$site/untitled.html" 3

# ---- Chromium: a fresh profile, read on the very first press, two tabs, the second in front.
begin "starting Chromium"
chromium_flags=(--no-sandbox --disable-background-networking --disable-component-update --disable-sync
    --no-first-run --disable-gpu --no-default-browser-check --disable-crash-reporter
    --password-store=basic --user-data-dir="$tmp/chromium")
chromium "${chromium_flags[@]}" "$site/delta.html" >"$tmp/chromium.log" 2>&1 &
wait_for 60 "Chromium to show the first page" bring_to_front "Delta page - Chromium"
# A second start with the same profile opens the page as a new tab of the running browser.
chromium "${chromium_flags[@]}" "$site/echo.html" >>"$tmp/chromium.log" 2>&1
wait_for 20 "the second tab" front_is "Echo page - Chromium"

begin "Chromium: the first press, tapped"
tap
expect_saved "$site/echo.html" "Echo page" 4
expect_absent "$site/delta.html"

begin "Chromium: a New Tab page in front"
xdotool key ctrl+t
wait_for 20 "a new tab" front_is "New Tab - Chromium"
tap
chromium "${chromium_flags[@]}" "$site/alpha.html?chromium" >>"$tmp/chromium.log" 2>&1
wait_for 20 "the third tab" front_is "Alpha page - Chromium"
begin "Chromium: a press held as people do"
hold 0.3
expect_saved "$site/alpha.html?chromium" "Alpha page" 5

begin "Chromium: a press held for two seconds"
chromium "${chromium_flags[@]}" "$site/bravo.html?chromium" >>"$tmp/chromium.log" 2>&1
wait_for 20 "the fourth tab" front_is "Bravo page - Chromium"
hold 2
expect_saved "$site/bravo.html?chromium" "Bravo page" 6
expect_absent "$site/delta.html"

begin "Chromium: a second instance (another profile) in front"
chromium "${chromium_flags[@]/--user-data-dir=*/--user-data-dir=$tmp/chromium-second}" "$site/charlie.html?second" \
    >>"$tmp/chromium.log" 2>&1 &
wait_for 60 "the second Chromium" bring_to_front "Charlie page - Chromium"
tap
expect_saved "$site/charlie.html?second" "Charlie page" 7

begin "done"
echo "PASS: every press saved the tab in front, once, and nothing else"
