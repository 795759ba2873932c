# shellcheck shell=bash
# Sourced by the tests of the library window on a whole desktop, after setting $app (the brambin executable):
# the desktop itself with a screen the tests can read, starting the application (its output in
# $tmp/app.log), finding its tray icon, opening the library from the tray menu, the window's client area, and
# reading the screen. Exits 77 (skipped) when a program is missing; the caller may name more programs it
# needs in $also_needs first.

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=Steps.sh
source "$here/Steps.sh"
# shellcheck source=Desktop.sh
source "$here/Desktop.sh"
# shellcheck disable=SC2086
need Xvfb openbox trayer xdotool xwininfo xprop python3 ${also_needs:-}

# library_desktop <settings JSON>: a private home with these settings and a 1400 × 900 desktop whose screen
# the server keeps in a file, which ScreenShot.py reads.
library_desktop() {
    private_home "$1"
    mkdir -p "$tmp/fb"
    start_desktop 1400x900x24 -fbdir "$tmp/fb"
}

# The system's Python: HOME is the test's own, which per-user Python installs depend on.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
screen() { "$python" "$here/ScreenShot.py" "$tmp/fb" "$@"; }

# start_app: starts the application in the background and waits for its tray icon.
start_app() {
    "$BASH" -c 'exec "$0" >"$1" 2>&1' "$app" "$tmp/app.log" &
    app_pid=$!
    pids+=("$app_pid")
    wait_for 30 "the tray icon" find_icon
}

# The tray icon: the application's small "Brambin" window inside the tray host's.
icon=""
find_icon() {
    icon=$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Brambin\":" && $3 == "(\"brambin\"" {
        split($(NF-1), size, /[x+]/); split($NF, at, /[+]/)
        if (size[1] > 1 && size[1] <= 48) { print at[2] + size[1] / 2, at[3] + size[2] / 2; exit } }')
    [ -n "$icon" ]
}

library=""
find_library() { library=$(xdotool search --onlyvisible --name '^Brambin Library$' 2>/dev/null | head -n1) && [ -n "$library" ]; }
# The tray menu: a viewable window of the application's larger than its icon, other than the library window.
menu_open() {
    local id WIDTH HEIGHT
    for id in $(xdotool search --onlyvisible --classname '^brambin$' 2>/dev/null); do
        [ "$id" = "$library" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
        ((${WIDTH:-0} > 48 && ${HEIGHT:-0} > 48)) && return 0
    done
    return 1
}
# The menu takes the keyboard when it opens: the second item is "Open Library" (the separator is skipped).
open_from_menu() {
    find_icon || return 1
    read -r ix iy <<<"$icon"
    xdotool mousemove "$ix" "$iy" click 3
    within 5 menu_open || return 1
    xdotool key Down Down Return
    within 5 find_library
}
# open_library: opens the library window from the tray menu and reads its client area into wx wy ww wh.
open_library() {
    wait_for 30 "the library window" open_from_menu
    read -r wx wy ww wh <<<"$(client)"
    echo "library window at $wx,$wy ${ww}x$wh"
}

# The client area's place and size: "x y width height".
client() {
    xwininfo -id "$library" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ +Width/ {w=$NF} /^ +Height/ {h=$NF} END {print x, y, w, h}'
}

# colour_is <x> <y> <#rrggbb>: whether the screen shows that colour there.
colour_is() { [ "$(screen pixel "$1" "$2")" = "$3" ]; }
