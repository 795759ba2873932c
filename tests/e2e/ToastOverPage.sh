#!/usr/bin/env bash
# The toast a press of the capture shortcut brings, as a person sees it over a white page filling the
# screen in a real browser window: on a private X server with a window manager and a tray host, with or
# without a compositing manager. From the press on, the top of the screen is photographed every 50 ms; a case
# passes only when a picture shows the toast's text and accent, a picture reads its words (a page opened from a
# file is not plucked: "Nothing to pluck"), no picture shows the grown pill with nothing written on it, and no
# picture shows a dark block where the page must still show beside and below the toast. Every wait is on a condition with a time limit.
# The X server and the browser are started once; each case starts the application afresh with its settings,
# under a compositing manager or without one.
# Usage: ToastOverPage.sh <brambin executable> <folder for the pictures> <case>...
#        where a case is <liquid|classic>-<plain|composited>-<light|dark>-<full|reduced>; its pictures go to
#        toast-<case>/ in the folder.
# Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1
pictures=$2
shift 2
here=$(dirname "$0")

# shellcheck source=Steps.sh
source "$here/Steps.sh"
# shellcheck source=Desktop.sh
source "$here/Desktop.sh"
need Xvfb openbox trayer xdotool xwininfo xprop firefox-esr tesseract
case " $* " in *-composited-*) need xcompmgr ;; esac

# The system's Python: HOME is the test's own, which per-user Python installs depend on.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

private_home '{"onboarded": true, "appPresence": "menubar"}'
mkdir -p "$tmp/fb"
start_desktop 1280x800x24 -fbdir "$tmp/fb"
# The page is read over the accessibility bus: without it a press brings the advice to allow accessibility
# instead of the toast of a press in the browser. Each case's home keeps this bus.
begin "starting the session bus with accessibility on"
session_bus_with_accessibility
bus=$DBUS_SESSION_BUS_ADDRESS
export NO_AT_BRIDGE=0
shots=$pictures
on_failure() { "$python" "$here/ScreenShot.py" "$tmp/fb" png "$shots/failure.png"; }

begin "opening a white page in Firefox, on the whole screen"
echo '<!doctype html><title>White page</title><body style="background:#fff;margin:0"></body>' >"$tmp/white.html"
mkdir -p "$tmp/firefox"
# On the whole screen at once, without the notice Firefox shows there.
cat "$here/firefox-user.js" - >"$tmp/firefox/user.js" <<'PREFS'
user_pref("full-screen-api.warning.timeout", 0);
user_pref("full-screen-api.transition-duration.enter", "0 0");
PREFS
MOZ_CRASHREPORTER_DISABLE=1 firefox-esr --kiosk --no-remote --new-instance --profile "$tmp/firefox" \
    "file://$tmp/white.html" >"$tmp/firefox.log" 2>&1 &
pids+=($!)
browser=""
find_browser() { browser=$(xdotool search --onlyvisible --name '^White page' 2>/dev/null | head -n1) && [ -n "$browser" ]; }
wait_for 60 "the browser window" find_browser
page_shows() {
    local spot
    for spot in "640 40" "340 10" "940 200" "640 790"; do
        # shellcheck disable=SC2086
        [ "$("$python" "$here/ScreenShot.py" "$tmp/fb" pixel $spot)" = "#ffffff" ] || return 1
    done
}
wait_for 30 "the page to fill the screen" page_shows

compositor=""
# The tree is read whole before it is searched: grep -q would stop reading at the match, and under pipefail
# xwininfo's death on the closed pipe would fail the check.
compositing() { [[ $(xwininfo -root -tree 2>/dev/null) == *'"xcompmgr"'* ]]; }
# desktop <plain|composited>: starts or stops the compositing manager as the case needs.
desktop() {
    if [ "$1" = composited ] && [ -z "$compositor" ]; then
        begin "starting the compositing manager"
        xcompmgr >"$tmp/xcompmgr.log" 2>&1 &
        compositor=$!
        pids+=("$compositor")
        wait_for 20 "the compositing manager" compositing
    elif [ "$1" = plain ] && [ -n "$compositor" ]; then
        begin "stopping the compositing manager"
        kill "$compositor"
        wait "$compositor" 2>/dev/null
        compositor=""
        wait_for 20 "the compositing manager to go" eval '! compositing'
    fi
}

# run_case <style> <desktop> <theme> <motion>
run_case() {
    local style=$1 theme=$3 motion=$4 animations=true accent text verdict attempt
    [ "$motion" = reduced ] && animations=false
    shots=$pictures/toast-$style-$2-$theme-$motion
    mkdir -p "$shots"
    desktop "$2"
    # A home and library of the case's own, so nothing of the case before carries over.
    private_home "{\"onboarded\": true, \"appPresence\": \"menubar\", \"toastStyle\": \"$style\",
        \"theme\": \"$theme\", \"animations\": $animations}" "$tmp/$style-$2-$theme-$motion"
    export DBUS_SESSION_BUS_ADDRESS=$bus

    begin "starting the application ($style, $2, $theme, $motion)"
    # The drop the application draws once, invisibly, shortly after its start shows nothing; a press while it
    # is drawn replaces it.
    start_app_for_presses

    begin "pressing the shortcut in the browser ($style, $2, $theme, $motion)"
    xdotool windowactivate --sync "$browser"
    browser_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$browser" ]; }
    wait_for 10 "the browser in front" browser_front
    page_shows || fail "the page does not fill the screen"
    # The toast's accent and text colours: a black drop with white text and the lime accent, or a card whose
    # text and accent follow the appearance.
    case "$style-$theme" in
    liquid-*) accent='#c8f031' text='#ffffff' ;;
    classic-light) accent='#4f6b00' text='#111213' ;;
    classic-dark) accent='#c8f031' text='#edede6' ;;
    esac
    # The library is written on its own thread, so the purge can reach the disk a moment before the shortcut
    # is held; a press that brought no toast came too early and is made again (a toast drawn wrong is never
    # retried).
    for attempt in 1 2 3; do
        "$python" "$here/ToastFrames.py" "$tmp/fb" 8 "$accent" "$text" "$shots" --words "Nothing to pluck" \
            >"$tmp/frames.log" 2>&1 &
        recorder=$!
        pids+=("$recorder")
        recording() { grep -q '^recording' "$tmp/frames.log" || ! kill -0 "$recorder" 2>/dev/null; }
        wait_for 10 "the pictures to start" recording
        xdotool key ctrl+d
        wait "$recorder"
        verdict=$?
        cat "$tmp/frames.log"
        ((verdict == 0)) || ! grep -q "no picture shows the toast's text and accent" "$tmp/frames.log" && break
        echo "press $attempt brought no toast: pressing again"
    done
    ((verdict == 0)) || fail "the toast over the page is not what a person must see (pictures in $shots)"
    echo "PASS: the $style toast ($theme, $2 desktop, $motion motion) shows over the page and nothing else"

    # The next case starts the application afresh.
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null
    # Its toast gone with it: the next case's first picture must show the page alone.
    wait_for 10 "the toast to go with the application" page_shows
}

for name in "$@"; do
    IFS=- read -r style desktop theme motion <<<"$name"
    run_case "$style" "$desktop" "$theme" "$motion"
done

begin "done"
