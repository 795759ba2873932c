#!/usr/bin/env bash
# The feedback window's "Capture area" on a whole desktop: a private X server with a window manager and a tray
# host, and a scripted screenshot tool first on the PATH in place of the desktop's. The sidebar's Bug pill
# opens the window; "Capture area" hides it while the tool runs (the tool notes whether the window was on
# screen), then brings it back where it was with the picture as a thumbnail. Pictures go to the folder given.
# Usage: FeedbackCapture.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program
# it needs is missing.
set -uo pipefail

app=$1
shots=$2

# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
mkdir -p "$shots"
library_desktop '{"onboarded": true, "appPresence": "menubar", "theme": "light"}'
mkdir -p "$tmp/bin"

# The scripted tool, under the name of the first tool the application looks for. It is called with the
# file to write last; it notes whether the feedback window is still on screen after the few seconds a user
# takes to start picking, then "picks" a magenta area.
cat >"$tmp/bin/gnome-screenshot" <<TOOL
#!/usr/bin/env bash
end=\$((SECONDS + 5 * ${BRAMBIN_WAIT_SCALE:-1}))
seen=visible
while ((SECONDS < end)); do
    if ! xdotool search --onlyvisible --name '^Send feedback\$' >/dev/null 2>&1; then
        seen=hidden
        break
    fi
    sleep 0.1
done
echo "\$seen" >"$tmp/seen"
"$python" - "\${@: -1}" <<'PNG'
import struct, sys, zlib
w, h = 240, 160
rows = b"".join(b"\x00" + b"\xff\x00\xff" * w for _ in range(h))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PNG
TOOL
chmod +x "$tmp/bin/gnome-screenshot"
export PATH="$tmp/bin:$PATH"

begin "starting the application"
start_app

begin "opening the library from the tray menu"
open_library
read -r lx ly lw lh <<<"$(client)"

begin "pressing the sidebar's Bug pill"
feedback=""
find_feedback() { feedback=$(xdotool search --onlyvisible --name '^Send feedback$' 2>/dev/null | head -n1) && [ -n "$feedback" ]; }
# The pills sit in the sidebar's footer; the first is at the block's leading edge. Its height is not known
# here, so the footer is tried from the bottom up until the window opens.
for ((dy = 20; dy < 240; dy += 8)); do
    xdotool mousemove "$((lx + 45))" "$((ly + lh - dy))" click 1
    within 0.5 find_feedback && break
done
wait_for 5 "the feedback window" find_feedback
# window_client <window>: its client area's place and size, "x y width height".
window_client() { (library=$1 && client); }
read -r fx fy fw fh <<<"$(window_client "$feedback")"
echo "feedback window at $fx,$fy ${fw}x$fh"
[ "$fw $fh" = "880 640" ] || fail "the feedback window opened at ${fw}x$fh, not 880x640"
# "Capture area" is the dark button at the end of the drop zone, at the same place in every empty bug form;
# the point is on its fill, left of its icon.
bx=$((fx + 195)) by=$((fy + 424))
wait_for 5 "the dark Capture area button at $bx,$by" colour_is "$bx" "$by" "#111213"
screen png "$shots/feedback-before.png" "$fx" "$fy" "$fw" "$fh"

begin "capturing an area"
xdotool mousemove "$bx" "$by" click 1
wait_for 20 "the screenshot tool" test -s "$tmp/seen"
[ "$(cat "$tmp/seen")" = "hidden" ] || fail "the feedback window stayed on screen while the area was picked"
wait_for 10 "the feedback window back" find_feedback
back_in_place() { read -r ax ay aw ah <<<"$(window_client "$feedback")" && [ "$ax $ay" = "$fx $fy" ]; }
within 5 back_in_place || fail "the window came back at $ax,$ay, not $fx,$fy"
screen png "$shots/feedback-after.png" "$ax" "$ay" "$aw" "$ah"

# The thumbnail: the first in the drop zone, filled with the picked magenta area.
magenta() {
    local colour
    colour=$(screen pixel "$((ax + 80))" "$((ay + 430))")
    local r=$((16#${colour:1:2})) g=$((16#${colour:3:2})) b=$((16#${colour:5:2}))
    ((r > 200 && g < 60 && b > 200))
}
wait_for 5 "the thumbnail of the picked area" magenta
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
echo "PASS"
