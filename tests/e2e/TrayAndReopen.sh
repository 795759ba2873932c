#!/usr/bin/env bash
# The application on a whole desktop: a private X server with a window manager and a tray host. Its icon
# shows in the tray without the OpenGL driver or the web engine loaded, a click on it opens the popover below it
# and a second click closes it; starting the application again brings the library window forward instead of
# running a second copy. Every wait is on a condition with a time limit.
# Usage: TrayAndReopen.sh <brambin executable>. Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1
also_needs=xmessage

# shellcheck source=TrayDesktop.sh
source "$(dirname "$0")/TrayDesktop.sh"

begin "starting the application"
start_app
# The OpenGL driver (with Xvfb, Mesa's software renderer and its compiler) waits for the first page shown.
if grep -q '_dri\.so' "/proc/$app_pid/maps"; then
    fail "the OpenGL driver was loaded at start: $(grep -o '[^/]*_dri\.so' "/proc/$app_pid/maps" | sort -u)"
fi
# So do the viewer's module, the web engine and the libraries only it uses.
engine='(brambin-viewer|libQt6WebEngine[A-Za-z]*|libQt6Quick[A-Za-z]*|libQt6Qml[A-Za-z]*|libQt6WebChannel[A-Za-z]*)\.so[.0-9]*$'
if grep -qE "$engine" "/proc/$app_pid/maps"; then
    fail "the web engine was loaded at start: $(grep -oE "[^/]*$engine" "/proc/$app_pid/maps" | sort -u | xargs)"
fi
# And the sound player's module with QtMultimedia and the audio libraries, for the first sound; the warm-up a
# moment after the icon shows no longer loads them either. It prepares the sounds first, then places the
# toast's panel, unseen, at the top of the screen, where the panel's window stays.
sound='(brambin-sound|libQt6Multimedia[A-Za-z]*|libpulse[A-Za-z0-9.-]*)\.so[.0-9]*$'
warmed_up() {
    xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Brambin\":" && $3 == "(\"brambin\"" {
        split($(NF-1), size, /[x+]/); if (size[1] > 48 && size[4] == 0) found = 1 } END { exit !found }'
}
wait_for 20 "the warm-up" warmed_up
if grep -qE "$sound" "/proc/$app_pid/maps"; then
    fail "the sound player was loaded at start: $(grep -oE "[^/]*$sound" "/proc/$app_pid/maps" | sort -u | xargs)"
fi
# In the tray only: no library window at launch.
if xdotool search --onlyvisible --name '^Brambin Library$' >/dev/null 2>&1; then
    fail "the library window opened at launch although appPresence is menubar"
fi

begin "clicking the tray icon"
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
# The taskbar ties the window to the launcher by its class, and shows the application's icon on it.
launcher_class=$(sed -n 's/^StartupWMClass=//p' "$(dirname "$0")/../../resources/com.orvane.brambin.desktop")
window_class=$(xprop -id "$library" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
[ -n "$launcher_class" ] && [ "$window_class" = "$launcher_class" ] ||
    fail "the window's class is \"$window_class\", the launcher names \"$launcher_class\""
# The icon property can follow the window's mapping by a moment on a loaded machine. xprop's answer, every icon
# drawn in text, is read whole before it is searched, for the reason compositing() in ToastOverPage.sh gives.
has_icon() { [[ $(xprop -id "$library" _NET_WM_ICON 2>/dev/null) == *'Icon ('* ]]; }
wait_for 10 "the library window's icon" has_icon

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
