# shellcheck shell=bash
# Sourced by the desktop tests of the tray item, after setting $app (the brambin executable): a private X
# server with a window manager and a tray host, a home and data folder of its own for the application, and
# the ways to find its tray icon and popover and to click the icon. Exits 77 (skipped) when a program is
# missing; the caller may name more programs it needs in $also_needs first. On failure, the cleanup shows
# what the application said, the windows and the pointer, then calls show_more_on_failure when defined.

here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=Steps.sh
source "$here/Steps.sh"
# shellcheck source=Desktop.sh
source "$here/Desktop.sh"
# shellcheck disable=SC2086
need Xvfb openbox trayer xdotool xwininfo xprop ${also_needs:-}

on_failure() {
    echo "--- windows:"
    xwininfo -root -tree 2>/dev/null | grep -v 'has no name'
    echo "--- pointer:"
    xdotool getmouselocation 2>/dev/null
    if declare -F show_more_on_failure >/dev/null; then
        show_more_on_failure
    fi
}

# A user who finished the first-run setup and keeps the application in the tray only.
# The server keeps its screen in a file, which ScreenShot.py reads.
private_home '{"onboarded": true, "appPresence": "menubar"}'
mkdir -p "$tmp/fb"
start_desktop 1280x800x24 -fbdir "$tmp/fb"

# The application's viewable windows with this exact title, one a line as "id x y width height" (absolute
# position). Read from the whole window tree: the tray icon lives inside the tray host's window.
windows_titled() {
    local id
    xwininfo -root -tree 2>/dev/null |
        awk -v title="\"$1\":" '$2 == title && $3 == "(\"brambin\"" {
            split($(NF-1), size, /[x+]/); split($NF, at, /[+]/); print $1, at[2], at[3], size[1], size[2] }' |
        while read -r id x y w h; do
            xwininfo -id "$id" 2>/dev/null | has_line 'IsViewable' && echo "$id $x $y $w $h"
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

# start_app: starts the application in the background, its output in $tmp/app.log, and waits for its icon.
start_app() {
    "$BASH" -c 'exec "$0" >"$1" 2>&1' "$app" "$tmp/app.log" &
    app_pid=$!
    pids+=("$app_pid")
    wait_for 30 "the tray icon" find_icon
    kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
}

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
    click_icon && within 5 find_popover
}
