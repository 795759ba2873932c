#!/usr/bin/env bash
# The tray icon as the panel shows it from its first frame, on a private X server with a window manager and a
# light 24-pixel tray host over the server's black root window:
# - with a session bus (so the desktop's appearance is asked for, as on every desktop), every frame from the
#   launch shows the glyph in the dark ink a light panel needs, never the light one;
# - at twice the density (QT_SCALE_FACTOR=2), the glyph lies whole and centred inside the slot the host gave
#   the icon, not cut to its upper left.
# Usage: TrayIcon.sh <brambin executable>. Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
also_needs="dbus-daemon $python"

# shellcheck source=TrayDesktop.sh
source "$(dirname "$0")/TrayDesktop.sh"

# The tray host's panel: its right 120 pixels of the top 24 rows.
panel=(1160 0 120 24)

# watch_tray <stop file>: prints, for every frame of the panel until the file exists (a minute at most), how
# many of its pixels are the dark ink and how many the light ink (each within a few levels), as "dark light",
# one frame a line.
watch_tray() {
    "$python" - "$here" "$tmp/fb" "$1" "${panel[@]}" <<'EOF'
import sys, time
sys.path.insert(0, sys.argv[1])
import ScreenShot
import os
fbdir, stop = sys.argv[2], sys.argv[3]
x0, y0, w, h = map(int, sys.argv[4:8])
dark, light = (0x11, 0x12, 0x13), (0xED, 0xED, 0xE6)
near = lambda p, c: all(abs(a - b) <= 8 for a, b in zip(p, c))
end = time.time() + 60
while time.time() < end and not os.path.exists(stop):
    screen = ScreenShot.read_screen(fbdir)
    pixels = [ScreenShot.pixel(screen, x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)]
    print(sum(near(p, dark) for p in pixels), sum(near(p, light) for p in pixels), flush=True)
EOF
}

# glyph_box: prints "x y w h", the smallest rectangle of the panel holding every pixel that is not the panel's
# own colour (the glyph), or nothing.
glyph_box() {
    "$python" - "$here" "$tmp/fb" "${panel[@]}" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import ScreenShot
screen = ScreenShot.read_screen(sys.argv[2])
x0, y0, w, h = map(int, sys.argv[3:7])
background = ScreenShot.pixel(screen, x0 + 2, y0 + 12)
inked = [(x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)
         if sum(abs(a - b) for a, b in zip(ScreenShot.pixel(screen, x, y), background)) > 30]
if inked:
    xs, ys = [x for x, _ in inked], [y for _, y in inked]
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
EOF
}

stop_app() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
}

begin "starting the application with a session bus"
session_bus
watch_tray "$tmp/stop-watching" >"$tmp/frames" &
watcher=$!
pids+=("$watcher")
start_app
# The watch goes on for a while after the icon came, and for some looks at it however slowly they come: the
# old fault showed the light ink for about a second.
icon_came=$(date +%s%3N)
watched_long_enough() {
    (($(date +%s%3N) - icon_came >= 1500)) && (($(awk '$1 > 0 || $2 > 0' "$tmp/frames" | wc -l) >= 10))
}
wait_for 30 "ten looks at the icon" watched_long_enough
touch "$tmp/stop-watching"
wait "$watcher"
# Frames before the icon came show neither ink; from the first that shows the glyph on, every one is dark.
shown=$(awk '$1 > 0 || $2 > 0' "$tmp/frames" | wc -l)
((shown > 0)) || fail "no frame showed the icon"
pale=$(awk '$2 > 0' "$tmp/frames" | wc -l)
echo "frames with the icon: $shown; in the light ink: $pale"
((pale == 0)) || fail "the icon was drawn in the light ink on the light panel in $pale of $shown frames"
stop_app
wait_for 10 "the icon to leave the tray" bash -c '! xwininfo -root -tree | grep -q "\"Brambin\": (\"brambin\""'

begin "starting the application at twice the density"
QT_SCALE_FACTOR=2 start_app
glyph_drawn() { [ -n "$(glyph_box)" ]; }
wait_for 10 "the glyph drawn" glyph_drawn
# The host may give the icon its final size after the first frame; the glyph is judged once it is drawn for
# that size, or after a while when it never is.
fits_slot() {
    find_icon || fail "the icon left the tray"
    read -r ix iy iw ih <<<"$icon"
    read -r gx gy gw gh <<<"$(glyph_box)"
    [ -n "$gh" ] || return 1
    centre_x=$((2 * gx + gw - 2 * ix - iw))
    centre_y=$((2 * gy + gh - 2 * iy - ih))
    ((gx > ix && gy > iy && gx + gw < ix + iw && gy + gh < iy + ih && ${centre_x#-} <= 4 && ${centre_y#-} <= 4 &&
        gh * 2 >= ih))
}
within 10 fits_slot
echo "slot at $ix,$iy ${iw}x$ih; glyph at $gx,$gy ${gw}x$gh"
((gx > ix && gy > iy && gx + gw < ix + iw && gy + gh < iy + ih)) || fail "the glyph is cut by its slot's edges"
((${centre_x#-} <= 4 && ${centre_y#-} <= 4)) || fail "the glyph is not centred in its slot"
((gh * 2 >= ih)) || fail "the glyph is drawn for a smaller slot"
stop_app

echo "PASS"
