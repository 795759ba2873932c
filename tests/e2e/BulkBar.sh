#!/usr/bin/env bash
# Picking every link with the keys in the library window on a whole desktop: with five links listed, Ctrl+A
# brings the bulk bar over the bottom of the links pane and the summary of the picked links into the right
# column; Escape takes both away. Then a note typed into the inspector in two bursts reaches links.json
# whole and in order: the write that lands between the bursts must leave the caret where it was. Pictures of both states go to the folder given. Every wait is on a
# condition with a time limit.
# Usage: BulkBar.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program it needs
# is missing.
set -uo pipefail

app=$1
shots=$2

# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
mkdir -p "$shots"
# A user who finished the first-run setup and keeps the application in the tray only; light appearance.
library_desktop '{"onboarded": true, "appPresence": "menubar", "theme": "light"}'
# What the screen showed when a step failed.
on_failure() { screen png "$shots/bulk-failed.png"; }
ago() { date -u -d "-$1" +%Y-%m-%dT%H:%M:%SZ; }
link() { # link <n> <title> <folder>
    printf '{"id": "3B0E8C52-6A41-4F0D-9C7E-5D2A1B8F40%02d", "url": "https://example.org/%d", "title": "%s", "folder": "%s", "savedAt": "%s"}' \
        "$1" "$1" "$2" "$3" "$(ago "$1 hours")"
}
cat >"$tmp/data/links.json" <<JSON
[$(link 1 "Night trains in Europe" Travel), $(link 2 "The borrow checker" Dev),
 $(link 3 "Sourdough at home" Kitchen), $(link 4 "Trail maps of the Alps" Travel),
 $(link 5 "Design tokens in practice" Design)]
JSON

begin "starting the application"
start_app

begin "opening the library from the tray menu"
open_library
xdotool windowactivate --sync "$library"

# The library opens with its first link selected, so its inspector fills the right column. Light colours: the
# window #f7f6f1, the bar's capsule #ffffff, the column #f2f1eb, the inspector's "Read" button the acid accent
# #c8f031. The places looked at: in the capsule under its buttons (3 points above its bottom edge, in the
# middle of the pane between the 236-point sidebar and the 290-point column), the column's bottom corner,
# and a line down the column's last 80 points, where the inspector has its buttons and the summary of the
# picked links only its last sentence.
bar_x=$((wx + (236 + ww - 290) / 2))
bar_y=$((wy + wh - 18 - 3))
column_x=$((wx + ww - 8))
column_y=$((wy + wh - 8))
read_button() { [ -n "$(screen find "$((wx + ww - 290 + 40))" "$((wy + wh - 80))" "$((wy + wh - 1))" "#c8f031")" ]; }
picked() { colour_is "$bar_x" "$bar_y" "#ffffff" && colour_is "$column_x" "$column_y" "#f2f1eb" && ! read_button; }
unpicked() { ! colour_is "$bar_x" "$bar_y" "#ffffff" && read_button; }
wait_for 10 "the links pane without the bar, the inspector beside it" unpicked
screen png "$shots/bulk-before.png" "$wx" "$wy" "$ww" "$wh"

begin "picking every link with Ctrl+A"
xdotool key --clearmodifiers ctrl+a
wait_for 10 "the bulk bar and the summary of the picked links" picked
screen png "$shots/bulk-picked.png" "$wx" "$wy" "$ww" "$wh"

begin "letting go of the pick with Escape"
xdotool key --clearmodifiers Escape
wait_for 10 "the bulk bar and the summary to go" unpicked
screen png "$shots/bulk-after.png" "$wx" "$wy" "$ww" "$wh"

# The note field sits under the folder menu, 495 points down the inspector of this fixture's first link.
note_is() { # note_is <text>: the first link's note in links.json is exactly that
    python3 - "$tmp/data/links.json" "$1" <<'PY'
import json, sys
links = {link["id"]: link for link in json.load(open(sys.argv[1], encoding="utf-8"))}
sys.exit(0 if links["3B0E8C52-6A41-4F0D-9C7E-5D2A1B8F4001"].get("note") == sys.argv[2] else 1)
PY
}
begin "typing a note into the inspector"
xdotool mousemove "$((wx + ww - 145))" "$((wy + 495))" click 1
xdotool type --delay 80 "Pack"
wait_for 10 "the first part of the note in links.json" note_is "Pack"
xdotool type --delay 80 " light"
wait_for 10 "the whole note, in order, in links.json" note_is "Pack light"
screen png "$shots/bulk-note.png" "$wx" "$wy" "$ww" "$wh"
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

echo "PASS"
