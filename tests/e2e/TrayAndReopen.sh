#!/usr/bin/env bash
# The application on a whole desktop: a private X server with a window manager and a tray host. Its icon
# shows in the tray, a click on it opens the popover below it and a second click closes it; starting the
# application again brings the library window forward instead of running a second copy. Every wait is on a
# condition with a time limit.
# Usage: TrayAndReopen.sh <brambin executable>. Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1

# shellcheck source=Steps.sh
source "$(dirname "$0")/Steps.sh"
# shellcheck source=Desktop.sh
source "$(dirname "$0")/Desktop.sh"
need Xvfb openbox trayer xdotool xwininfo xprop xmessage

on_failure() {
    echo "--- windows:"
    xwininfo -root -tree 2>/dev/null | grep -v 'has no name'
    echo "--- pointer:"
    xdotool getmouselocation 2>/dev/null
}

# A user who finished the first-run setup and keeps the application in the tray only.
private_home '{"onboarded": true, "appPresence": "menubar"}'
start_desktop 1280x800x24

# The application's viewable windows with this exact title, one a line as "id x y width height" (absolute
# position). Read from the whole window tree: the tray icon lives inside the tray host's window.
windows_titled() {
    local id
    xwininfo -root -tree 2>/dev/null |
        awk -v title="\"$1\":" '$2 == title && $3 == "(\"brambin\"" {
            split($(NF-1), size, /[x+]/); split($NF, at, /[+]/); print $1, at[2], at[3], size[1], size[2] }' |
        while read -r id x y w h; do
            xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && echo "$id $x $y $w $h"
        done
}
# The tray icon: the application's small window that the tray host took in.
icon=""
find_icon() {
    local id x y w h
    while read -r id x y w h; do
        if ((w > 1 && w <= 48 && h > 1 && h <= 48)); then
            icon="$x $y $w $h"
            return 0
        fi
    done < <(windows_titled Brambin)
    return 1
}
# The popover: a viewable "Brambin" window larger than the icon, placed just below it.
popover=""
find_popover() {
    local id x y w h ix iy iw ih
    read -r ix iy iw ih <<<"$icon"
    while read -r id x y w h; do
        if ((w > 48 && y >= iy + ih && y <= iy + ih + 12)); then
            popover="$x $y $w $h"
            return 0
        fi
    done < <(windows_titled Brambin)
    return 1
}
no_popover() { ! find_popover; }

begin "starting the application"
"$BASH" -c 'exec "$0" >"$1" 2>&1' "$app" "$tmp/app.log" &
app_pid=$!
pids+=("$app_pid")
wait_for 30 "the tray icon" find_icon
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
# In the tray only: no library window at launch.
if xdotool search --onlyvisible --name '^Brambin Library$' >/dev/null 2>&1; then
    fail "the library window opened at launch although appPresence is menubar"
fi

begin "clicking the tray icon"
# The tray host may still be moving its panel into place after it took the icon in: the icon is looked up
# afresh before every click.
click_icon() {
    local ix iy iw ih
    find_icon || return 1
    read -r ix iy iw ih <<<"$icon"
    xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
}
# A click that still went to the old place is repeated, after giving each click time to show the popover.
popover_after_click() {
    local end=$((SECONDS + 5))
    click_icon
    until find_popover; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
wait_for 30 "the popover below the icon" popover_after_click
read -r px py pw ph <<<"$popover"
echo "icon at $icon; popover at $px,$py ${pw}x$ph"
((px + pw <= 1280 && px >= 0)) || fail "the popover leaves the screen"

begin "clicking the tray icon again"
sleep 0.5 # past the guard that keeps the closing click from reopening it at once
click_icon
wait_for 20 "the popover to close" no_popover

begin "starting the application a second time"
timeout 60 "$app" >"$tmp/second.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status: $(cat "$tmp/second.log")"
library=""
find_library() { library=$(xdotool search --onlyvisible --name '^Brambin Library$' 2>/dev/null | head -n1) && [ -n "$library" ]; }
wait_for 20 "the library window" find_library
kill -0 "$app_pid" 2>/dev/null || fail "the first application exited"
library_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$library" ]; }
wait_for 20 "the library window to be active" library_active

begin "starting it once more while another window is in front"
xmessage -geometry 1200x700+0+0 "In front" &
pids+=($!)
other_active() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "xmessage" ]; }
wait_for 20 "the other window in front" other_active
timeout 60 "$app" >"$tmp/third.log" 2>&1 || fail "the third start failed: $(cat "$tmp/third.log")"
wait_for 20 "the library window raised" library_active
[ "$(xdotool search --name '^Brambin Library$' 2>/dev/null | wc -l)" -eq 1 ] || fail "more than one library window"
kill -0 "$app_pid" 2>/dev/null || fail "the first application exited"

echo "PASS"
