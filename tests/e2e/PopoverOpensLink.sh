#!/usr/bin/env bash
# Finding and opening a link from the tray popover on a whole desktop: with a small library in place, a
# click on the tray icon opens the popover, a typed query narrows its list, Down and Return open the second
# row through the desktop's default handler (a stand-in for xdg-open that writes down what it was given),
# the popover closes and the library records the link as read. Two screenshots of the open popover go into
# the output folder. Every wait is on a condition with a time limit.
# Usage: PopoverOpensLink.sh <brambin executable> <output folder>. Exits 77 (skipped) when a program it
# needs is missing.
set -uo pipefail

app=$1
out=$2

# The system's Python: the test changes HOME, which per-user Python installs depend on.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
also_needs=$python

show_more_on_failure() {
    echo "--- handed to the desktop's handler:"
    cat "$tmp/opened" 2>/dev/null
    echo "--- library:"
    cat "$tmp/data/links.json" 2>/dev/null
}

# shellcheck source=TrayDesktop.sh
source "$(dirname "$0")/TrayDesktop.sh"

mkdir -p "$out"
rm -f "$out"/*.png

# The handler Qt hands web addresses to on a desktop it does not know: the first xdg-open on the path.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$*" >>"$tmp/opened"
SH
chmod +x "$tmp/bin/xdg-open"
export PATH=$tmp/bin:$PATH

# The library, newest first by saved date, though not in that order in the file: the list must sort it.
# For the query "rust", matching title or address whatever the case, the rows are the book (title), the
# examples (address only) and the knots ("Trusty"); the release notes are archived and not shown. Down from
# the top goes to the second row, the examples. A list left unfiltered, matched by case, in file order or
# with archived links would put another link there.
ago() { date -u -d "-$1" +%Y-%m-%dT%H:%M:%SZ; }
examples=https://learn.example/rust-by-example/
cat >"$tmp/data/links.json" <<JSON
[
    {"id": "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D01", "url": "$examples", "title": "Learn by example",
     "folder": "Reading", "savedAt": "$(ago '1 day')"},
    {"id": "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D02", "url": "https://rail.example/night-trains",
     "title": "Night trains in Europe", "folder": "Travel", "savedAt": "$(ago '9 days')",
     "openedAt": "$(ago '8 days')"},
    {"id": "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D03", "url": "https://doc.ferris.example/book/",
     "title": "The Rust Programming Language", "folder": "Reading", "savedAt": "$(ago '2 hours')"},
    {"id": "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D04", "url": "https://knots.example/",
     "title": "Trusty knots for climbers", "folder": "Inbox", "savedAt": "$(ago '4 days')", "noFit": true},
    {"id": "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D05", "url": "https://blog.ferris.example/releases",
     "title": "Rust release notes", "folder": "Reading", "savedAt": "$(ago '1 hour')",
     "archivedAt": "$(ago '30 minutes')"},
    {"id": "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D06", "url": "https://maps.example/alps",
     "title": "Trail maps of the Alps", "folder": "Travel", "savedAt": "$(ago '5 hours')", "pin": 0}
]
JSON

# shot <name>: the popover as it shows once what just changed has finished drawing, as
# <output folder>/<name>.png; the picture is for people to look at.
shot() {
    local px py pw ph
    find_popover || fail "no popover to take a picture of"
    read -r px py pw ph <<<"$popover"
    steady "$px" "$py" "$pw" "$ph"
    "$python" "$here/ScreenShot.py" "$tmp/fb" png "$out/$1.png" "$px" "$py" "$pw" "$ph" || fail "no screenshot"
}

begin "starting the application"
start_app

begin "opening the popover from the tray"
wait_for 30 "the popover below the icon" popover_after_click
echo "icon at $icon; popover at $popover"
shot popover-open

begin "typing a query, then Down and Return"
xdotool type --delay 60 rust
xdotool key Down
shot popover-query
[ ! -e "$tmp/opened" ] || fail "a link was opened before Return: $(cat "$tmp/opened")"
xdotool key Return

begin "waiting for the link to open"
wait_for 20 "the desktop's handler to be started" test -s "$tmp/opened"
wait_for 20 "the popover to close" no_popover
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

begin "waiting for the library to record the link as read"
opened_recorded() {
    "$python" - "$tmp/data/links.json" <<'EOF'
import json, sys
links = {link["id"]: link for link in json.load(open(sys.argv[1]))}
opened = [id for id, link in links.items() if "openedAt" in link]
sys.exit(sorted(opened) != ["6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D01", "6F1C2A4E-0B7D-4C53-9E21-1A0F6B3C5D02"])
EOF
}
wait_for 20 "openedAt on the opened link alone" opened_recorded
# A second, unwanted opening would come with the first, long before the library is written.
[ "$(cat "$tmp/opened")" = "$examples" ] || fail "expected only $examples to be opened, got: $(cat "$tmp/opened")"

echo "screenshots in $out"
echo "PASS"
