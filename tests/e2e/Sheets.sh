#!/usr/bin/env bash
# Every sheet of the library window opened in the running application on a whole desktop, the way a person
# opens it: the add-link and import sheets from the empty library's buttons, the folder editor from the
# sidebar's plus, the clear-data sheet from the Data settings and the delete confirmation from a folder's menu.
# Each one must be drawn inside the library window: the sheet's panel, exactly as wide as the sheet, lies in the
# window's pixels over a dimmed window, and the application maps no window it did not have before. Escape
# takes each away again. Pictures of every sheet go to the folder given; every wait has a time limit.
# Usage: Sheets.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program it needs
# is missing.
set -uo pipefail

app=$1
shots=$2

# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
mkdir -p "$shots"
# Light appearance, motion off so that a sheet stands still where it rests; an empty library, so that the
# links pane offers its two first-run buttons.
library_desktop '{"onboarded": true, "appPresence": "menubar", "theme": "light", "animations": false}'
echo '[]' >"$tmp/data/links.json"
on_failure() { screen png "$shots/sheets-failed.png"; }

# The application's windows on the screen, by id: mapped, and not cut to nothing by their shape. The toasts'
# warm-up maps a window for a moment a few seconds after start, cut to nothing where no compositor runs; a
# person never sees it, so it is no window here.
windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort); do
        xwininfo -shape -id "$id" 2>/dev/null | awk '/Window shape extents:/ {
            split($NF, e, /[x+]/); if (e[1] + e[3] <= 0 || e[2] + e[4] <= 0) cut = 1 } END { exit !cut }' ||
            printf '%s ' "$id"
    done
}

# Light colours: the window #f7f6f1, a sheet's panel #f2f1eb, the acid accent's fill #c8f031, the danger
# colour #c4553f.
# sheet_shown <width>: a sheet's panel that wide lies inside the library window, and the window beside it is
# dimmed (its bottom right corner is no longer the window's colour).
sheet_shown() {
    local box
    box=$(screen box "$wx" "$wy" "$ww" "$wh" "#f2f1eb" 0)
    [ -n "$box" ] || return 1
    read -r _ _ bw _ <<<"$box"
    ((bw >= $1 - 3 && bw <= $1)) || return 1
    ! colour_is $((wx + ww - 12)) $((wy + wh - 12)) "#f7f6f1"
}
sheet_gone() { colour_is $((wx + ww - 12)) $((wy + wh - 12)) "#f7f6f1"; }

# check_sheet <name> <width>: waits for the sheet, checks that no window came with it, keeps its picture, and
# takes it away with Escape.
check_sheet() {
    wait_for 10 "the $1 sheet, $2 wide, inside the library window" sheet_shown "$2"
    local id
    for id in $(windows); do
        [[ " $shown " == *" $id "* ]] || fail "the $1 sheet came with a window of its own: $id (there were $shown)"
    done
    screen png "$shots/sheet-$1.png" "$wx" "$wy" "$ww" "$wh"
    if [ "${3:-}" != "keep" ]; then
        xdotool key --clearmodifiers Escape
        wait_for 10 "the $1 sheet to go" sheet_gone
    fi
}

begin "starting the application"
start_app

begin "opening the library from the tray menu"
open_library
xdotool windowactivate --sync "$library"
shown=$(windows)
echo "the application's windows: $shown"

begin "finding the empty library's buttons"
primary=""
find_primary() { primary=$(screen box $((wx + 240)) "$wy" $((ww - 240)) "$wh" "#c8f031" 0) && [ -n "$primary" ]; }
wait_for 10 "the \"Add your first link\" button" find_primary
read -r px py pw ph <<<"$primary"
screen png "$shots/sheets-before.png" "$wx" "$wy" "$ww" "$wh"

begin "opening the add-link sheet"
xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) click 1
check_sheet add-link 460

begin "opening the import sheet"
xdotool mousemove $((px + pw + 10 + 40)) $((py + ph / 2)) click 1
check_sheet import 600

# Places in the 1200 × 720 window: the plus of the sidebar's Folders header, the first folder's row below
# "All folders", and the settings' Data tab.
begin "opening the folder editor from the sidebar's plus"
xdotool mousemove $((wx + 206)) $((wy + 279)) click 1
check_sheet folder-editor 380 keep
xdotool type --delay 60 "Trips"
xdotool key --clearmodifiers Return
wait_for 10 "the folder editor to go" sheet_gone

begin "asking to delete the new folder from its menu"
xdotool mousemove $((wx + 68)) $((wy + 347)) click 3
# The menu is a window of its own, the only one the application adds here.
menu_shown() { [ "$(windows)" != "$shown" ]; }
wait_for 10 "the folder's menu" menu_shown
# The menu as the design draws it, its corners cut by a mask where no compositor runs.
screen png "$shots/sheet-folder-menu.png" "$wx" "$wy" "$ww" "$wh"
xdotool key Down Down Return
check_sheet confirm-delete-folder 400 keep
danger=$(screen count "$wx" "$wy" "$ww" "$wh" "#c4553f" 0)
((danger > 200)) || fail "the delete button is not in the danger colour ($danger pixels)"
xdotool key --clearmodifiers Escape
wait_for 10 "the question to go" sheet_gone

begin "opening the clear-data sheet from the Data settings"
top=$(screen sum "$wx" "$wy" "$ww" 120)
xdotool key --clearmodifiers ctrl+comma
settings_shown() { [ "$(screen sum "$wx" "$wy" "$ww" 120)" != "$top" ]; }
wait_for 10 "the settings" settings_shown
# "Clear all data…" is the Data page's last button, its title in the danger colour: the page is scrolled to
# it. The tab and the scroll are given again until the button shows; both leave a page already there alone.
clear=""
find_clear() {
    xdotool mousemove $((wx + 548)) $((wy + 84)) click 1
    xdotool mousemove $((wx + 640)) $((wy + 400)) click --repeat 15 --delay 30 5
    clear=$(screen box $((wx + 240)) "$wy" $((ww - 240)) "$wh" "#c4553f" 0) && [ -n "$clear" ]
}
wait_for 10 "the \"Clear all data…\" button" find_clear
# The page may still be scrolling: the button is pressed where three looks in a row find it.
same=0
still() {
    local now
    now=$(screen box $((wx + 240)) "$wy" $((ww - 240)) "$wh" "#c4553f" 0)
    if [ "$now" = "$clear" ]; then ((++same >= 2)); else clear=$now same=0 && false; fi
}
wait_for 10 "the page to stand still" still
read -r cx cy cw ch <<<"$clear"
xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1
check_sheet clear-data 540

kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
echo "PASS"
