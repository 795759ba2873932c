#!/usr/bin/env bash
# Presses the real capture shortcut in real browsers and checks what lands in the library: the application,
# Firefox ESR and Chromium run on a private X server with a window manager and a session bus with
# accessibility on, and pages come from a local server. Every wait is on a condition with a time limit. Each
# browser ends with ten warm presses on new pages, and the median time from a press to the library written is
# logged.
# Usage: CaptureInBrowsers.sh <brambin executable> <folder of pages>. Exits 77 (skipped) when a program it
# needs is missing.
set -uo pipefail

app=$1
pages=$2

# The system's Python: the test changes HOME, which per-user Python installs depend on.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
for program in Xvfb openbox dbus-daemon dbus-send xdotool xprop setxkbmap "$python" firefox-esr chromium; do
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
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "--- failed while $step; the application said:"
        cat "$tmp/app.log" 2>/dev/null
        echo "--- library:"
        cat "$tmp/data/links.json" 2>/dev/null
        echo "--- the browsers said:"
        tail -n 20 "$tmp/firefox.log" "$tmp/chromium.log" 2>/dev/null
        echo "--- windows:"
        xwininfo -root -tree 2>/dev/null | grep -v 'has no name' | head -n 30
    fi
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
    rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp"; }
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=Steps.sh
source "$(dirname "$0")/Steps.sh"

mkdir -p "$tmp/home" "$tmp/data" "$tmp/www"
cp "$pages"/*.html "$pages"/*.pdf "$tmp/www/"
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
# The browsers build their accessibility trees only with accessibility on.
session_bus_with_accessibility

begin "starting the window manager"
openbox >"$tmp/openbox.log" 2>&1 &
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | has_line 'window id'; }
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
import json, os, sys
try:
    links = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    links = []
try:
    for link in links:
        print(link["url"] + "\t" + link["title"])
except BrokenPipeError:  # a reader that has seen enough (grep -q)
    os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
EOF
}
has_link() { library | has_line "^$1	"; }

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

# press_timed <address>: one tap of the shortcut, waiting for the library to hold the address; prints the
# milliseconds from the press to the written library.
press_timed() {
    "$python" - "$tmp/data/links.json" "$1" <<'EOF'
import json, subprocess, sys, time
path, address = sys.argv[1], sys.argv[2]
def saved():
    try:
        return any(link["url"] == address for link in json.load(open(path)))
    except (OSError, ValueError, KeyError):
        return False
start = time.monotonic()
subprocess.run(["xdotool", "key", "ctrl+d"], check=True)
while not saved():
    if time.monotonic() - start > 20:
        sys.exit("no link for " + address)
    time.sleep(0.005)
print(round((time.monotonic() - start) * 1000))
EOF
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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

# The first key press of the session: the keyboard it comes from is announced as a new keyboard just before
# it, and the shortcut must stay held through that; the page's accessibility is only being built, and the
# page's title must still be the one saved.
begin "Firefox: the first press after it started"
tap
expect_saved "$site/alpha.html" "Alpha page" 1

open_tab "$site/bravo.html" "Mozilla Firefox"
wait_for 20 "the second tab" front_is "Bravo page — Mozilla Firefox"

begin "Firefox: a press held as people do"
hold 0.3
expect_saved "$site/bravo.html" "Bravo page" 2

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
expect_saved "$site/charlie.html" "Charlie page" 3

begin "Firefox: a page without a title"
open_tab "$site/untitled.html" "Mozilla Firefox"
# Firefox names the window alike before and after this page loads, so only the server tells it was asked
# for; a press that comes before the page shows saves nothing, and the next one is tried.
wait_for 20 "the untitled page to be served" grep -q 'GET /untitled.html' "$tmp/http.log"
pressed_until_saved() {
    tap
    within 5 has_link "$1"
}
wait_for 30 "the untitled page in the library" pressed_until_saved "$site/untitled.html"
expect_saved "$site/untitled.html" "$site/untitled.html" 4

# keymap_press <layout> <address> <title> <links in all>: opens the page in the tab in front, then switches the
# keyboard layout, as a person switching languages does, and presses the shortcut at once, while the
# application still hears of the new keymap.
keymap_press() {
    "$opener" "$2"
    wait_for 20 "the page before the switch to $1" front_is "$3$title_suffix"
    setxkbmap -layout "$1" || fail "setxkbmap $1 failed"
    tap
    expect_saved "$2" "$3" "$4"
}
# open_until_front <address> <window title> <what>: opens the page with the browser's opener and waits for its
# window in front. Now and then a browser on a busy machine does not open an address typed into it; a page
# that has not come is asked for again, and what was in front is logged. The test measures the presses.
open_until_front() {
    local try
    for try in 1 2 3; do
        "$opener" "$1"
        within 10 front_is "$2" && return 0
        echo "[$SECONDS s] $3 did not come (in front: \"$(front_title)\"); asking again"
    done
    fail "timed out waiting for $3; in front: \"$(front_title)\""
}
# warm_presses <browser> <links before>: ten new pages, each opened and pressed.
warm_presses() {
    local browser=$1 count=$2 n page address times=()
    for n in 1 2 3 4 5 6 7 8 9 10; do
        page=$([ $((n % 2)) -eq 0 ] && echo Alpha || echo Bravo)
        address="$site/${page,,}.html?warm=$browser$n"
        open_until_front "$address" "$page page$title_suffix" "warm page $n"
        times+=("$(press_timed "$address")") || fail "warm press $n was not saved"
        count=$((count + 1))
    done
    [ "$(library | wc -l)" -eq "$count" ] || fail "expected $count links after the warm presses"
    echo "$browser: press to library written, median of 10 warm presses: $(printf '%s\n' "${times[@]}" | median) ms" \
        "(each: ${times[*]})"
}
in_firefox_tab() {
    xdotool key ctrl+l
    xdotool type --delay 5 "$1"
    xdotool key Return
}
opener=in_firefox_tab
title_suffix=" — Mozilla Firefox"
begin "Firefox: presses after keyboard layout switches"
keymap_press gb "$site/delta.html?gb-firefox" "Delta page" 5
keymap_press us "$site/echo.html?us-firefox" "Echo page" 6

begin "Firefox: warm presses"
warm_presses Firefox 6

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
expect_saved "$site/echo.html" "Echo page" 17
expect_absent "$site/delta.html"

begin "Chromium: a New Tab page in front"
xdotool key ctrl+t
wait_for 20 "a new tab" front_is "New Tab - Chromium"
tap
chromium "${chromium_flags[@]}" "$site/alpha.html?chromium" >>"$tmp/chromium.log" 2>&1
wait_for 20 "the third tab" front_is "Alpha page - Chromium"
begin "Chromium: a press held as people do"
hold 0.3
expect_saved "$site/alpha.html?chromium" "Alpha page" 18

begin "Chromium: a press held for two seconds"
chromium "${chromium_flags[@]}" "$site/bravo.html?chromium" >>"$tmp/chromium.log" 2>&1
wait_for 20 "the fourth tab" front_is "Bravo page - Chromium"
hold 2
expect_saved "$site/bravo.html?chromium" "Bravo page" 19
expect_absent "$site/delta.html"

# The PDF viewer names no page title; the window's title has the document's own.
begin "Chromium: a PDF in front"
chromium "${chromium_flags[@]}" "$site/foxtrot.pdf" >>"$tmp/chromium.log" 2>&1
wait_for 30 "the PDF's title" front_is "Foxtrot report - Chromium"
tap
expect_saved "$site/foxtrot.pdf" "Foxtrot report" 20

in_chromium_tab() { chromium "${chromium_flags[@]}" "$1" >>"$tmp/chromium.log" 2>&1; }
opener=in_chromium_tab
title_suffix=" - Chromium"
begin "Chromium: presses after keyboard layout switches"
keymap_press gb "$site/delta.html?gb-chromium" "Delta page" 21
keymap_press us "$site/echo.html?us-chromium" "Echo page" 22

begin "Chromium: warm presses"
warm_presses Chromium 22

# Two windows whose pages have one title: the later one, in front, is read, not the first with that title.
begin "Chromium: two windows on pages of one title"
chromium "${chromium_flags[@]}" --new-window "$site/charlie.html?back" >>"$tmp/chromium.log" 2>&1
wait_for 20 "the first window" front_is "Charlie page - Chromium"
back=$(xdotool getactivewindow)
chromium "${chromium_flags[@]}" --new-window "$site/charlie.html?front" >>"$tmp/chromium.log" 2>&1
later_in_front() { [ "$(xdotool getactivewindow)" != "$back" ] && front_is "Charlie page - Chromium"; }
wait_for 20 "the second window in front" later_in_front
tap
expect_saved "$site/charlie.html?front" "Charlie page" 33
expect_absent "$site/charlie.html?back"

# A private window's accessible name carries a mark its window title lacks.
begin "Chromium: a private window in front"
chromium "${chromium_flags[@]}" --incognito "$site/delta.html?private" >>"$tmp/chromium.log" 2>&1
private_in_front() { front_is "Delta page - Chromium" || front_is "Delta page - Chromium (Incognito)"; }
wait_for 20 "the private window" private_in_front
tap
expect_saved "$site/delta.html?private" "Delta page" 34

begin "Chromium: a second instance (another profile) in front"
chromium "${chromium_flags[@]/--user-data-dir=*/--user-data-dir=$tmp/chromium-second}" "$site/echo.html?second" \
    >>"$tmp/chromium.log" 2>&1 &
wait_for 60 "the second Chromium" bring_to_front "Echo page - Chromium"
tap
expect_saved "$site/echo.html?second" "Echo page" 35

begin "done"
echo "PASS: every press saved the tab in front, once, and nothing else"
