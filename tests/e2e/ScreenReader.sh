#!/usr/bin/env bash
# What a screen reader finds of the application on a whole desktop: a private X server with a window manager
# and a tray host, and a session bus with accessibility switched on, as a screen reader does when it starts.
# ScreenReader.py reads the windows over AT-SPI: every step of the first-run setup, the library window, each
# settings tab and the tray popover must name every object that takes the focus, every control and every list
# item, the links list and the popover's list read the first five links of the library, newest first, and the
# focus a reader follows moves with the arrows in the links list. Then a task by keyboard alone: Shift+Down and
# Ctrl+Space pick links, Delete archives them, the notice offers Undo and Ctrl+Z takes it, Return opens a link in
# the viewer and Escape comes back to it, the menu key and the arrows move a link to another folder, and a
# reader's action on a segment changes the setting.
# Every wait is on a condition with a time limit.
# Usage: ScreenReader.sh <brambin executable>. Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1

# The system's Python, which holds pyatspi (scripts/setup installs it).
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
also_needs="dbus-daemon dbus-send $python"
# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "SKIP: pyatspi is not installed (scripts/setup installs it)"
    exit 77
}
reader() { "$python" "$here/ScreenReader.py" "$@"; }

# A new user (the setup window comes first) whose library holds seven links; filing is off, so they stay
# where they are. Newest first, the links list and the popover read the first five of them in this order.
library_desktop '{"appPresence": "menubar", "autoSort": false, "theme": "light"}'
ago() { date -u -d "-$1" +%Y-%m-%dT%H:%M:%SZ; }
titles=("Night trains across Europe" "A field guide to mosses" "https://untitled.example/page" "Bread at home"
    "Typography in practice" "Rust release notes" "Knots for climbers")
{
    echo "["
    for i in "${!titles[@]}"; do
        title=${titles[$i]}
        # The third link has no title: it is read by its address.
        [ "$i" -eq 2 ] && title=""
        pin=""
        [ "$i" -eq 1 ] && pin=', "pin": 0'
        ((i)) && echo ","
        printf '{"id": "7A2B3C4D-0000-4000-8000-00000000000%d", "url": "https://link%d.example/", "title": "%s",' \
            "$i" "$i" "$title"
        folder=Reading
        # The last link is the only one in Outdoors, so the others have a folder to move to.
        [ "$i" -eq 6 ] && folder=Outdoors
        printf ' "folder": "%s", "savedAt": "%s"%s}' "$folder" "$(ago "$((i + 1)) hours")" "$pin"
    done
    echo "]"
} >"$tmp/data/links.json"
sed -i 's#https://link2.example/#https://untitled.example/page#' "$tmp/data/links.json"

begin "starting the session bus with accessibility on"
session_bus_with_accessibility

begin "starting the application"
start_app

begin "reading every step of the setup window"
setup=""
find_setup() { setup=$(xdotool search --onlyvisible --name '^Welcome to Brambin$' 2>/dev/null | head -n1) && [ -n "$setup" ]; }
wait_for 30 "the setup window" find_setup
# Each Return goes one step on, once the shortcut step has heard the shortcut (Ctrl+D); the browser step may
# first ask once more about accessibility. Each step is read once the window reads differently: a Return the
# shortcut step took before it heard the shortcut is pressed again.
for n in 1 2 3 4 5 6 7 8; do
    find_setup || break
    reader walk "Welcome to Brambin" || fail "the setup window at step $n is not read whole"
    reader step "Welcome to Brambin" 5 ctrl+d Return >/dev/null ||
        reader step "Welcome to Brambin" 20 Return || fail "the setup window does not go on from step $n"
done
find_setup && fail "the setup window is still shown after eight steps"

begin "reading the library window"
wait_for 20 "the library window" find_library
xdotool windowactivate --sync "$library"
reader walk "Brambin Library" || fail "the library window is not read whole"
reader links "Brambin Library" "All links" "${titles[@]:0:5}" || fail "the links list does not read the links"
# The list has the focus with its first link selected; the arrows move the focus a reader follows.
xdotool windowactivate --sync "$library"
reader follow Down "${titles[1]}" || fail "the reader does not follow the selection down"
reader follow Down "${titles[2]}" || fail "the reader does not follow the selection down again"
reader follow Up "${titles[1]}" || fail "the reader does not follow the selection up"

begin "a task by keyboard alone: pick, delete, undo, read, move, change a setting"
# Shift+Down twice picks three links, each announced as checked.
xdotool windowactivate --sync "$library" key shift+Down shift+Down
reader picked "Brambin Library" "All links" "${titles[@]:1:3}" || fail "Shift+Down does not pick links"
# Ctrl+Space takes the selected one out of the pick again, and puts it back.
xdotool key ctrl+space
reader picked "Brambin Library" "All links" "${titles[@]:1:2}" || fail "Ctrl+Space does not unpick the link"
xdotool key ctrl+space
reader picked "Brambin Library" "All links" "${titles[@]:1:3}" || fail "Ctrl+Space does not pick the link"
# Delete archives the three; the notice offers Undo, and Ctrl+Z brings them back. The notice lasts seconds and
# reading the whole window takes longer than that on a slow build, so the notice is heard as it comes, as a
# screen reader hears it, and its Undo taken at once.
reader hear Delete -- "shows 'Moved 3 links to Archive'" "shows 'Undo'" || fail "the notice offers no Undo to a reader"
xdotool key ctrl+z
reader links "Brambin Library" "All links" "${titles[@]:0:5}" || fail "Ctrl+Z does not bring the links back"
# Return opens the selected link in the viewer; Escape comes back to it in the list, focused.
xdotool windowactivate --sync "$library" key Return
reader shows "Brambin Library" "Back to All links" || fail "Return does not open the viewer"
reader hear Escape -- "focus list item *" || fail "Escape does not bring the focus back to the list"
# The menu key opens the selected link's menu; the arrows go down to "Move to" and into it, and Return on
# Outdoors moves the link there. A reader hears the focus come back to the link, which now reads its new
# folder, and then the notice.
xdotool windowactivate --sync "$library" key Menu
reader choose "Move to" Outdoors -- "focus list item *: *, Outdoors*" "shows 'Moved to Outdoors'" ||
    fail "the link is not moved to a folder by the keyboard, or a reader does not hear it"

begin "reading the settings"
xdotool windowactivate --sync "$library" key ctrl+comma
for tab in General Appearance Data "AI & MCP" Updates; do
    reader press "Brambin Library" "$tab" || fail "no settings tab $tab to press"
    reader walk "Brambin Library" || fail "the $tab settings are not read whole"
done
# A reader's action on a segment changes the setting, as a click does.
reader press "Brambin Library" Appearance || fail "no Appearance tab"
reader press "Brambin Library" Dark || fail "no Dark segment to press"
settings=$XDG_CONFIG_HOME/brambin/com.orvane.brambin.json
wait_for 10 "the theme to be dark" grep -q '"theme": *"dark"' "$settings"

begin "reading the tray popover"
wait_for 20 "the tray icon" find_icon
read -r ix iy <<<"$icon"
reader popover "$ix" "$iy" "${titles[@]:0:5}" || fail "the popover is not read whole"
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

echo "PASS"
