#!/usr/bin/env bash
# The library window on a whole desktop: a private X server with a window manager and a tray host. The tray
# menu's "Open Library" opens it at 1200 × 720; the window manager cannot make it smaller than 1000 × 600;
# Super+Ctrl+S narrows the sidebar from 236 to 80 points through the widths between (a spring, not a jump)
# and back; a drag on the top of the sidebar moves the window; the capture shortcut pressed in it brings a toast
# that reads "Nothing to pluck". Pictures of each state go to the folder given. Every wait is on a condition with
# a time limit.
# Usage: LibraryWindow.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program
# it needs is missing.
set -uo pipefail

app=$1
shots=$2

also_needs=tesseract
# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
mkdir -p "$shots"
# A user who finished the first-run setup and keeps the application in the tray only; light appearance.
library_desktop '{"onboarded": true, "appPresence": "menubar", "theme": "light"}'

begin "starting the application"
start_app

begin "opening the library from the tray menu"
open_library
[ "$ww $wh" = "1200 720" ] || fail "the library window opened at ${ww}x$wh, not 1200x720"
# The sidebar's width: how far the sidebar's colour reaches along a row below the sections of an empty
# library and above the footer, where no text is drawn.
sidebar() { screen edge "$wx" "$((wy + 400))" "$((wx + ww))"; }
settled() { [ "$(sidebar)" = "$1" ]; }
wait_for 10 "the expanded sidebar drawn" settled 236
screen png "$shots/library-expanded.png" "$wx" "$wy" "$ww" "$wh"

begin "collapsing the sidebar with Super+Ctrl+S"
xdotool windowactivate --sync "$library"
# The widths seen while it moves: a spring passes through widths other than the two ends (and overshoots
# past the narrow one a little before it settles); a jump shows only the ends. A slower build gets longer.
screen watch "$wx" "$((wy + 400))" "$((wx + ww))" $((2 * ${BRAMBIN_WAIT_SCALE:-1})) >"$tmp/widths" &
watcher=$!
wait_for 10 "the watch to begin" test -s "$tmp/widths"
xdotool key --clearmodifiers super+ctrl+s
wait "$watcher"
widths=$(tr '\n' ' ' <"$tmp/widths")
echo "sidebar widths while collapsing: $widths"
wait_for 10 "the collapsed sidebar" settled 80
between=0
for w in $widths; do
    ((w != 80 && w != 236)) && between=1
done
((between)) || fail "the sidebar jumped instead of moving: $widths"
screen png "$shots/library-collapsed.png" "$wx" "$wy" "$ww" "$wh"
xdotool key --clearmodifiers super+ctrl+s
wait_for 10 "the sidebar expanded again" settled 236

# drag <x> <y>: presses at that point of the window and drags 150 right and 50 down.
drag() {
    xdotool mousemove "$((fromx + $1))" "$((fromy + $2))" mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5; do
        xdotool mousemove "$((fromx + $1 + step * 30))" "$((fromy + $2 + step * 10))"
        sleep 0.1
    done
    xdotool mouseup 1
}
begin "dragging in the content, which does not move the window"
read -r fromx fromy _ _ <<<"$(client)"
drag 600 300
sleep 0.5
read -r wx wy ww wh <<<"$(client)"
[ "$wx $wy" = "$fromx $fromy" ] || fail "a drag in the content moved the window to $wx,$wy"

begin "dragging the window by the top of the sidebar"
drag 120 30
moved() { read -r wx wy ww wh <<<"$(client)"; ((wx >= fromx + 100 && wy >= fromy + 30)); }
wait_for 10 "the window to follow the drag" moved
echo "dragged from $fromx,$fromy to $wx,$wy"

begin "making the window smaller than it may be"
before="$ww $wh"
xdotool windowsize "$library" 300 200
resized() { read -r wx wy ww wh <<<"$(client)" && [ "$ww $wh" != "$before" ]; }
within 1 resized
echo "after asking for 300x200: ${ww}x$wh"
((ww == 471 && wh == 480)) || fail "the window became ${ww}x$wh; its smallest size is 471x480"
screen png "$shots/library-smallest.png" "$wx" "$wy" "$ww" "$wh"
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

# The capture shortcut pressed in the library window, which Brambin holds only while a browser is in front: the
# key reaches the window, and the press says what to do in words on its toast, over the window filling the
# screen; nothing is saved.
begin "the shortcut pressed in the library window"
xdotool windowmove "$library" 0 0 windowsize "$library" 1400 900 windowactivate --sync "$library"
"$python" "$here/ToastWords.py" "xvfb:$tmp/fb" 450 0 500 140 6 "Nothing to pluck" "$shots/own-window" \
    >"$tmp/words.log" 2>&1 &
reader=$!
pids+=("$reader")
reading() { grep -q '^recording' "$tmp/words.log" || ! kill -0 "$reader" 2>/dev/null; }
wait_for 20 "the pictures to start" reading
xdotool key ctrl+d
wait "$reader" || fail "no toast read \"Nothing to pluck\" over the library window: $(cat "$tmp/words.log")"
grep '^picture' "$tmp/words.log" | head -n 2
grep -q '"url"' "$BRAMBIN_DATA_DIR/links.json" 2>/dev/null && fail "the press saved a link"

echo "PASS"
