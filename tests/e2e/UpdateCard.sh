#!/usr/bin/env bash
# A release found by the scheduled update check, on a whole desktop: the feed (served on the loopback address
# and named by the "updateFeed" setting) announces a newer version; while another program's window is active
# the check shows no dialog, only the update card, which comes into the library sidebar's footer. Its "Update
# now" then checks again at the user's request and says what was found in a dialog. Pictures go to the folder
# given. The first scheduled check comes three seconds after start-up (BRAMBIN_UPDATE_SETTLE_MS), and the feed
# holds its answer until the other program's window is in front, so the order of events does not rest on how
# fast the machine is.
# Usage: UpdateCard.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program it
# needs is missing.
set -uo pipefail

app=$1
shots=$2

also_needs=xmessage
# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
mkdir -p "$tmp/feed" "$shots"
cat >"$tmp/feed/appcast.xml" <<'XML'
<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item><title>Brambin 99.0</title><sparkle:version>99.0</sparkle:version>
<description>Faster search.</description><link>https://example.org/releases/99.0</link></item>
</channel></rss>
XML
# The feed on a port of its own; the server says which. It writes down each request as it comes in and
# answers none before the file "$tmp/answer" exists.
cat >"$tmp/feed.py" <<'PY'
import functools, http.server, os, sys, time
folder, answer = sys.argv[1], sys.argv[2]
class Feed(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        print("asked for", self.path, flush=True)
        while not os.path.exists(answer):
            time.sleep(0.05)
        super().do_GET()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Feed, directory=folder))
print("serving on port", server.server_address[1], flush=True)
server.serve_forever()
PY
/usr/bin/python3 -u "$tmp/feed.py" "$tmp/feed" "$tmp/answer" >"$tmp/feed.log" 2>&1 &
pids+=($!)
port=""
feed_port() { port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$tmp/feed.log" | head -n1) && [ -n "$port" ]; }
wait_for 10 "the feed server" feed_port

# A user who finished the first-run setup and keeps the application in the tray only; light appearance.
library_desktop "{\"onboarded\": true, \"appPresence\": \"menubar\", \"theme\": \"light\",
    \"updateFeed\": \"http://127.0.0.1:$port/appcast.xml\"}"

# What the screen showed and which windows the application had when a step failed.
on_failure() {
    screen png "$shots/update-failed.png"
    xwininfo -root -tree 2>/dev/null | grep '("brambin"'
}
# The application's windows titled "Brambin" that are larger than the tray icon, shown or not: a dialog is one.
titled_windows() {
    xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Brambin\":" && $3 == "(\"brambin\"" {
        split($(NF-1), size, /[x+]/); if (size[1] > 100) print $1 }' | sort
}
# The dialog: a viewable one of them.
dialog_shown() {
    local id
    for id in $(titled_windows); do
        xwininfo -id "$id" 2>/dev/null | has_line IsViewable && return 0
    done
    return 1
}
# The card's "Update now" button, accent-filled (#c8f031), looked for along a line 30 points into the
# sidebar, below its sections.
button_y=""
card_shown() {
    button_y=$(screen find "$((wx + 30))" "$((wy + 300))" "$((wy + wh - 1))" "#c8f031")
    [ -n "$button_y" ]
}

begin "starting the application"
export BRAMBIN_UPDATE_SETTLE_MS=3000
start_app

begin "opening the library, then another program's window over it"
open_library
card_shown && fail "the update card shows before any check"
xmessage -geometry +700+500 "another program" &
pids+=($!)
other_active() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "xmessage" ]; }
wait_for 10 "the other window to be active" other_active

begin "waiting for the scheduled check to ask, then answering it"
asked() { grep -q "asked for" "$tmp/feed.log"; }
wait_for 30 "the scheduled check to ask for the feed" asked
card_shown && fail "the update card shows before the feed answered"
# The answer's dialog, were there one, would be made in the same turn as the card, and its window sent to the
# display before the card's pixels: once the card shows, any such window is already there, mapped or not.
windows_before=$(titled_windows)
touch "$tmp/answer"
wait_for 20 "the update card in the sidebar" card_shown
echo "card's button at y=$((button_y - wy)) in the window"
[ "$(titled_windows)" = "$windows_before" ] ||
    fail "a scheduled check made a dialog while another program was active"
screen png "$shots/update-card.png" "$wx" "$wy" "$ww" "$wh"

begin "asking for the update with the card's button"
xdotool mousemove "$((wx + 40))" "$((button_y + 4))" click 1
wait_for 20 "the dialog about the release" dialog_shown
screen png "$shots/update-found.png"
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

echo "PASS"
