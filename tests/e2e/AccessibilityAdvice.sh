#!/usr/bin/env bash
# What a press of the capture shortcut tells a person whose browser cannot be read for want of accessibility,
# on a private X server with a window manager, a tray host and a session bus of its own: Chromium shows a white
# page on the whole screen and was started while the desktop's accessibility was off, so it never joins the
# accessibility bus. A press while accessibility is still off asks for it to be switched on; a press once it is
# on asks for the browser to be restarted. Each toast is photographed every 50 ms from the press and must show
# whole over the page, with its text and accent, its subtitle on as many lines as it takes and nothing dark
# beside or below it; its text is read over AT-SPI as well. Every wait is on a condition with a time limit.
# Usage: AccessibilityAdvice.sh <brambin executable> <folder for the pictures>
# Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1
shots=$2
here=$(dirname "$0")

# shellcheck source=Steps.sh
source "$here/Steps.sh"
# shellcheck source=Desktop.sh
source "$here/Desktop.sh"
# The system's Python, which holds pyatspi (scripts/setup installs it): HOME is the test's own, which per-user
# Python installs depend on.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
need Xvfb openbox trayer xdotool xprop dbus-daemon dbus-send chromium "$python"
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "SKIP: pyatspi is not installed (scripts/setup installs it)"
    exit 77
}

private_home '{"onboarded": true, "appPresence": "menubar", "toastStyle": "liquid", "theme": "light"}'
rm -rf "$shots"
mkdir -p "$tmp/fb" "$shots"
start_desktop 1280x800x24 -fbdir "$tmp/fb"
on_failure() { "$python" "$here/ScreenShot.py" "$tmp/fb" png "$shots/failure.png"; }

begin "starting the session bus with accessibility off"
session_bus
accessibility false

begin "opening a white page in Chromium, on the whole screen"
echo '<!doctype html><title>White page</title><body style="background:#fff;margin:0"></body>' >"$tmp/white.html"
chromium --kiosk --no-sandbox --disable-background-networking --disable-component-update --disable-sync \
    --no-first-run --disable-gpu --no-default-browser-check --disable-crash-reporter --password-store=basic \
    --user-data-dir="$tmp/chromium" "file://$tmp/white.html" >"$tmp/chromium.log" 2>&1 &
pids+=($!)
browser=""
find_browser() {
    browser=$(xdotool search --onlyvisible --name '^White page' 2>/dev/null | head -n1) && [ -n "$browser" ]
}
wait_for 60 "the browser window" find_browser
# No pixel but the page's white at the top of the screen, where the toast shows.
top_is_page() {
    [ "$("$python" "$here/ScreenShot.py" "$tmp/fb" count 320 0 640 220 '#ffffff' -8)" = 0 ]
}
wait_for 30 "the page to fill the screen" top_is_page

# Its accessibility bridge is on whatever the desktop's switch says, so that its toasts can be read; what it tells
# the user follows the desktop's switch, which it asks for itself.
begin "starting the application"
start_app_for_presses QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
xdotool windowactivate --sync "$browser"
browser_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$browser" ]; }
wait_for 10 "the browser in front" browser_front

# press <pictures> <title> <subtitle> <subtitle lines>: presses the shortcut once the application holds it and the
# top of the screen shows the page alone (an earlier toast gone), photographs the toast and reads it over AT-SPI.
press() {
    local pictures=$shots/$1 title=$2 subtitle=$3 lines=$4
    wait_for 20 "the application to hold the shortcut" "$python" "$here/KeyHeld.py" d Control
    wait_for 30 "the page alone at the top of the screen" top_is_page
    # Five seconds of pictures from the press, longer for a slower build: the toast must show within them.
    "$python" "$here/ToastFrames.py" "$tmp/fb" $((5 * ${BRAMBIN_WAIT_SCALE:-1})) '#c8f031' '#ffffff' "$pictures" \
        '#a3abb4' "$lines" \
        >"$tmp/frames.log" 2>&1 &
    local recorder=$!
    pids+=("$recorder")
    recording() { grep -q '^recording' "$tmp/frames.log" || ! kill -0 "$recorder" 2>/dev/null; }
    wait_for 10 "the pictures to start" recording
    "$python" "$here/ScreenReader.py" alert "$title" "$subtitle" >"$tmp/reader.log" 2>&1 &
    local reader=$!
    pids+=("$reader")
    xdotool key ctrl+d
    wait "$recorder"
    local seen=$?
    cat "$tmp/frames.log"
    ((seen == 0)) || fail "the toast over the page is not what a person must see (pictures in $pictures)"
    wait "$reader"
    local heard=$?
    cat "$tmp/reader.log"
    ((heard == 0)) || fail "the toast does not read \"$title\", \"$subtitle\""
}

begin "pressing the shortcut with accessibility off"
press off "Allow Accessibility for Chromium" \
    "Turn on assistive technologies in your desktop's accessibility settings" 2

begin "pressing the shortcut once accessibility is on, in the browser started before"
accessibility true
press late "Restart Chromium" "It started before accessibility was on, so it can't be read" 2

grep -q '"url"' "$BRAMBIN_DATA_DIR/links.json" && fail "a press saved a link: $(cat "$BRAMBIN_DATA_DIR/links.json")"
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

begin "done"
echo "PASS: each press explained, whole, what keeps the browser from being read"
