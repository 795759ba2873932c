#!/usr/bin/env bash
# What a screen reader finds of the application on a whole desktop: a private X server with a window manager
# and a tray host, and a session bus with accessibility switched on, as a screen reader does when it starts.
# ScreenReader.py reads the windows over AT-SPI: every step of the first-run setup, the library window, each
# settings tab and the tray popover must name every object that takes the focus, every control and every list
# item, the links list and the popover's list read the first five links of the library, newest first, and the
# focus a reader follows moves with the arrows in the links list. Then a task by keyboard alone, heard step by
# step as a reader hears it: the search finds a link and Down goes to it, Shift+Down and Ctrl+Space pick three,
# Tab and the arrows move them to a folder through the bar's menu, Tab and Return take the notice's Undo, Delete,
# Tab and Ctrl+Z, Return opens a link in the viewer on its named page and Escape comes straight back to it, the menu key and the
# arrows move a link to another folder, a link's menu opened by the menu key or a right click reads as a menu
# with its items, Ctrl+, Tab and Return reach the Appearance settings, the AI page's model list opens on the
# model in use and the arrows choose another, and a reader's action on a segment changes the setting. No name a
# reader reads carries direction marks.
# Orca itself, the screen reader users have, runs beside it all, silent, its speech read from its log: it must
# speak each step of the setup, the problem sync has (its folder is gone) where the window and the popover show
# it, and each notice of the task (moves, the archive, pins) once.
# Every wait is on a condition with a time limit.
# Usage: ScreenReader.sh <brambin executable>. Exits 77 (skipped) when a program it needs is missing.
set -uo pipefail

app=$1

# The system's Python, which holds pyatspi (scripts/setup installs it).
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
also_needs="dbus-daemon dbus-send $python orca"
# shellcheck source=LibraryDesktop.sh
source "$(dirname "$0")/LibraryDesktop.sh"
"$python" -c 'import pyatspi' 2>/dev/null || {
    echo "SKIP: pyatspi is not installed (scripts/setup installs it)"
    exit 77
}
reader() { "$python" "$here/ScreenReader.py" "$@"; }

# A model server runs on this computer with two models, so the AI settings offer a choice of model.
"$python" "$here/ModelServer.py" "$tmp/models" llama3.2 qwen2.5:3b >"$tmp/models.log" 2>&1 &
pids+=($!)
wait_for 20 "the model server" test -s "$tmp/models"

# A new user (the setup window comes first) whose library holds seven links; filing is off, so they stay
# where they are. Newest first, the links list and the popover read the first five of them in this order.
# Sync is on, into a folder a sync tool would copy that is not there (any more).
library_desktop '{"appPresence": "menubar", "autoSort": false, "theme": "light", "iCloudSync": true,
    "syncPlace": "folder", "syncFolder": "'"$tmp/gone"'", "modelServer": "http://127.0.0.1:'"$(cat "$tmp/models")"'"}'
sync_problem="The sync folder is missing"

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

begin "starting Orca, silent"
mkdir -p "$tmp/orca"
"$python" "$here/SilentOrca.py" "$tmp/orca.log" "$tmp/orca" >"$tmp/orca.out" 2>&1 &
pids+=($!)
wait_for 60 "Orca to listen" grep -q "Starting ATSPI registry" "$tmp/orca.log"
# The reader's task waits for Orca to catch up before each key, as a person waits to hear it.
export ORCA_LOG=$tmp/orca.log
# What Orca said, one utterance a line.
said() { sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'.*$/\1/p" "$tmp/orca.log"; }
# grep reads to the end: one that stops at the first match leaves sed writing into a closed pipe, and under
# pipefail the sed killed by SIGPIPE fails the search that found what it looked for.
spoken() { said | grep -F -- "$1" >/dev/null; }
# heard <text>: waits for Orca to say something holding the text.
heard() { wait_for 20 "Orca to speak \"$1\"" spoken "$1"; }
# heard_once <text>: Orca announced it as a notification, and only once. (Where the focus goes into a notice, to
# its Undo, Orca names the notice again as the place of the button: that is no second announcement.)
heard_once() {
    within 20 spoken "notification $1" || fail "Orca did not speak the notice \"$1\""
    local times
    times=$(said | grep -cF -- "notification $1")
    [ "$times" -eq 1 ] || fail "Orca announced \"$1\" $times times"
}
on_failure() {
    echo "--- Orca said:"
    said | tail -n 80
}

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
# The keyboard stays on the setup's own button from step to step: Orca speaks each new step by itself.
for label in "Step 1 · Shortcut:" "Step 2 · Browser access:" "Step 3 · Import:" "Optional · AI agents:" "Done:"; do
    heard "$label"
done

begin "reading the library window"
wait_for 20 "the library window" find_library
xdotool windowactivate --sync "$library"
reader walk "Brambin Library" || fail "the library window is not read whole"
# Sync cannot work: the window says so over its content, and Orca speaks it.
heard "$sync_problem"
reader links "Brambin Library" "All links" "${titles[@]:0:5}" || fail "the links list does not read the links"
# The list has the focus with its first link selected; the arrows move the focus a reader follows.
xdotool windowactivate --sync "$library"
reader follow Down "${titles[1]}" || fail "the reader does not follow the selection down"
reader follow Down "${titles[2]}" || fail "the reader does not follow the selection down again"
reader follow Up "${titles[1]}" || fail "the reader does not follow the selection up"

begin "a task by keyboard alone: find, pick, move, undo, view, change a setting"
# One reader follows the whole task, step by step, each step waiting on what it hears (the notice stays while
# the keyboard is on its Undo, however slow the machine).
xdotool windowactivate --sync "$library"
reader task "Brambin Library" <<'STEPS' || fail "a step of the task cannot be done by keyboard alone, or is not heard"
# Find a link: F jumps into the search, the words typed narrow the list, Down goes on into what was found.
keys f | focus text *
type Bread
keys Down | focus list item 'Bread at home': *
# F and Escape empty the search; the link found stays selected, with the focus.
keys f | focus text *
keys Escape | focus list item 'Bread at home': *
# Pick three: Shift+Down picks from there to each next link, heard as it takes the focus and is checked;
# Ctrl+Space takes the last out of the pick and puts it back.
keys shift+Down | focus list item 'Typography in practice': * | checked list item 'Typography in practice'
keys shift+Down | focus list item 'Rust release notes': * | checked list item 'Rust release notes'
picked All links | Bread at home | Typography in practice | Rust release notes
keys ctrl+space | unchecked list item 'Rust release notes'
keys ctrl+space | checked list item 'Rust release notes'
picked All links | Bread at home | Typography in practice | Rust release notes
# Move them: Tab reaches the bar of the picked links, Return on "Move to…" opens its menu, the arrows go to
# Outdoors and Return moves the three; the reader hears the focus back on the link, and the notice.
until Tab | focus push button 'Move to…': *
keys Return
until Down | focus menu item 'Outdoors': *
keys Return | shows 'Moved 3 links to Outdoors' | shows 'Undo' | focus list item 'Rust release notes': *Outdoors*
# The next Tab goes to the notice's Undo, which stays while the keyboard is on it; Return takes the move back,
# and the keyboard goes back to the link, which reads its old folder again.
first Tab | focus push button 'Undo'*
keys Return | reads list item 'Rust release notes': *Reading* | focus list item 'Rust release notes': *Reading*
# Delete archives the selected link; Tab goes to the notice's Undo and Ctrl+Z takes it, bringing the link
# back, its details offering Pin again (the links are read again below).
keys Delete | shows 'Moved to Archive' | shows 'Undo'
first Tab | focus push button 'Undo'*
keys ctrl+z | shows 'Pin to favorites'
# Return opens the selected link in the viewer, where the first thing to take the focus is its page, named
# by the link; Escape comes back, the focus going straight to its row.
first Return | focus document* '?*'*
first Escape | focus list* | focus list item *
# Ctrl+P pins the selected link and again unpins it, each said in a notice.
keys ctrl+p | shows 'Pinned “*'
keys ctrl+p | shows 'Unpinned “*'
STEPS
reader links "Brambin Library" "All links" "${titles[@]:0:5}" || fail "the links are not back where they were"
# The menu key opens the selected link's menu; the arrows go down to "Move to" and into it, and Return on
# Outdoors moves the link there. A reader hears the focus come back to the link, which now reads its new
# folder, and then the notice.
reader idle || fail "Orca does not catch up"
xdotool windowactivate --sync "$library" key Menu
reader choose "Move to" Outdoors -- "focus list item *: *, Outdoors*" "shows 'Moved to Outdoors'" ||
    fail "the link is not moved to a folder by the keyboard, or a reader does not hear it"
# A link's menu is a menu a reader finds with its items, opened by the menu key (on its first item) or by a
# right click on the link's row.
reader idle || fail "Orca does not catch up"
xdotool windowactivate --sync "$library"
for how in key click; do
    reader rowmenu "Brambin Library" "All links" "${titles[0]}" $how Open "Open in Browser" "Copy Link" ||
        fail "the links' menu opened by the $how is not read as a menu with its items"
done
# A segmented setting: Ctrl+, opens the settings, Tab reaches the Appearance tab and Return shows it; Tab goes
# on into the page to the theme's chosen segment (Light here), and Right chooses Dark, heard as checked. Then a
# model from the AI page's picker.
xdotool windowactivate --sync "$library"
reader task "Brambin Library" <<'STEPS' || fail "a setting cannot be changed by keyboard alone, or is not heard"
keys ctrl+comma | focus *
until Tab | focus * 'Appearance': *
keys Return | shows 'Theme'
until Tab | focus radio button 'Light'*
keys Right | checked radio button 'Dark'
# The model to sort with: back to the AI & MCP tab and on into its page to the model picker, whose list opens
# with the keyboard on the model in use; Down and Return choose the other, and the keyboard is back on the picker.
until shift+Tab | focus * 'AI & MCP': *
keys Return | shows 'Model'
until Tab | focus push button 'Model'*
keys space | focus menu item 'llama3.2'*
keys Down | focus menu item 'qwen2.5:3b'*
keys Return | focus push button 'Model'*
STEPS
settings=$XDG_CONFIG_HOME/brambin/com.orvane.brambin.json
wait_for 10 "the model chosen to be kept" grep -q '"localModel": *"qwen2.5:3b"' "$settings"
# Orca spoke the notices of the task, each once, as it showed. (The pins' notices open with a quotation mark.)
# shellcheck disable=SC1111
for notice in "Moved 3 links to Outdoors" "Moved to Archive" "Pinned “" "Unpinned “" "Moved to Outdoors"; do
    heard_once "$notice"
done
wait_for 10 "the theme to be dark" grep -q '"theme": *"dark"' "$settings"

begin "reading the settings"
for tab in General Appearance Data "AI & MCP" Updates; do
    reader press "Brambin Library" "$tab" || fail "no settings tab $tab to press"
    reader walk "Brambin Library" || fail "the $tab settings are not read whole"
done
# A reader's action on a segment changes the setting, as a click does.
reader press "Brambin Library" Appearance || fail "no Appearance tab"
reader press "Brambin Library" Light || fail "no Light segment to press"
wait_for 10 "the theme to be light" grep -q '"theme": *"light"' "$settings"

begin "reading the tray popover"
wait_for 20 "the tray icon" find_icon
read -r ix iy <<<"$icon"
reader idle || fail "Orca does not catch up"
told=$(said | grep -cF -- "notification $sync_problem")
reader popover "$ix" "$iy" "${titles[@]:0:5}" || fail "the popover is not read whole"
# The popover tells the problem too, over its list, and Orca speaks it as the popover opens.
told_again() { [ "$(said | grep -cF -- "notification $sync_problem")" -gt "$told" ]; }
wait_for 20 "Orca to speak the problem in the popover" told_again
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

echo "PASS"
