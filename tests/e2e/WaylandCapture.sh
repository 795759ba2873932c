#!/usr/bin/env bash
# The capture shortcut on a Wayland desktop: KDE's compositor started headless (its virtual output, with
# XWayland), the desktop portal with KDE's backend, on a private session bus with accessibility on, and a
# Firefox running natively on Wayland. The application must bind its shortcut through the portal's
# GlobalShortcuts interface with the stored combination as the preferred trigger, and `brambin --pluck` must
# save the page in front with its title, the front window told by its accessibility frame. The desktop's
# shortcut service must hold the bound shortcut, and the keys it was given, pressed on the compositor's
# keyboard through its fake-input protocol, must reach the application through the portal and save a page. The compositor has two outputs, and its pointer starts where the right one begins:
# with the browser filling the left one, the toast of a press must show at the top middle of that output
# (photographed through the compositor's screenshot interface) and not on the pointer's, while the browser
# keeps the focus, and its words must be read in pictures of it (ToastWords.py). Timed presses on new pages log
# the median and slowest time from a press to the library written. Last, the tray item, registered with a real StatusNotifierWatcher, is activated as a tray host
# does it, and the popover must show undecorated at the place clicked, close when the browser takes the
# focus, open at the top right for a host that names no place, and close at a click on the browser. Then the
# application is quit (SIGTERM) and started again, and killed and started again: each time the shortcut
# service must hold the keys for one entry only, and a real press of them must save the page in front. Last,
# with the library window in front, a press must bring a toast whose words say that there is nothing to pluck.
# Pages move on by themselves when the test names the next one, so no input reaches the browser but the
# shortcut's keys and that last click.
# Usage: WaylandCapture.sh <brambin executable> <key presser>. Exits 77 (skipped) when a program it needs is
# missing or the compositor cannot start on this machine.
set -uo pipefail

app=$1
fake_keys=${2:-}

python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
kwin=$(command -v kwin_wayland)
portal=/usr/libexec/xdg-desktop-portal
portal_kde=$(ls /usr/lib/*/libexec/xdg-desktop-portal-kde 2>/dev/null | head -n1)
for program in "$fake_keys" "$kwin" Xwayland kglobalaccel5 status-notifier-watcher xdotool "$portal" "$portal_kde" dbus-daemon dbus-send firefox-esr tesseract "$python"; do
    if [ -z "$program" ] || ! command -v "$program" >/dev/null; then
        echo "SKIP: ${program:-the key presser} is not installed or built (scripts/setup installs kwin-wayland," \
            "xdg-desktop-portal-kde, plasma-wayland-protocols)"
        exit 77
    fi
done

tmp=$(mktemp -d)
export BRAMBIN_E2E_RUN=$tmp
step="starting"
pids=()

cleanup() {
    local status=$?
    trap - EXIT INT TERM
    # The processes started here, newest first (the application before the browser, the compositor last), and what they started on their own.
    end_started
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "--- failed while $step; the application said:"
        cat "$tmp/app.log" 2>/dev/null
        echo "--- the compositor said:"
        tail -n 20 "$tmp/kwin.log" 2>/dev/null
        echo "--- library:"
        cat "$tmp/data/links.json" 2>/dev/null
    fi
    rm -rf "$tmp" 2>/dev/null || { sleep 1; rm -rf "$tmp"; }
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

here=$(dirname "$0")
# shellcheck source=Steps.sh
source "$here/Steps.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}

mkdir -p "$tmp/home" "$tmp/data" "$tmp/www" "$tmp/runtime" "$tmp/home/.config/brambin" "$tmp/shots"
chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/runtime
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
export MOZ_CRASHREPORTER_DISABLE=1 MOZ_ENABLE_WAYLAND=1 NO_AT_BRIDGE=0
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# Each page moves on to the address the test writes into next.txt, so the test changes the page in front
# without any input reaching the browser.
page() {
    cat >"$tmp/www/$1.html" <<EOF
<!doctype html><html><head><meta charset="utf-8"><title>$2</title></head><body><h1>$2</h1>
<script>
setInterval(async () => {
    const answer = await fetch("/next.txt", {cache: "no-store"}).catch(() => null);
    const next = answer && answer.ok ? (await answer.text()).trim() : "";
    if (next && next !== location.pathname) location.assign(next);
}, 100);
</script></body></html>
EOF
}
page alpha "Wayland alpha"
page bravo "Wayland bravo"
for n in 1 2 3 4 5; do page "timed$n" "Timed page $n"; done
page quit "After a quit"
page crash "After a crash"
: >"$tmp/www/next.txt"

begin "starting the session bus"
session_bus_with_accessibility

# XWayland puts its socket where every X server does; the folder is made as X servers make it.
if [ ! -d /tmp/.X11-unix ]; then
    mkdir -p /tmp/.X11-unix 2>/dev/null && chmod 1777 /tmp/.X11-unix ||
        skip "XWayland needs /tmp/.X11-unix, which cannot be made here"
fi

begin "starting the compositor"
# Debian's binary carries a file capability that some machines refuse to run ("Operation not permitted"); a
# copy drops it. The compositor starts a script that reports XWayland's display once it is up.
cp "$kwin" "$tmp/kwin_wayland"
cat >"$tmp/announce" <<EOF
#!/bin/sh
echo "\$DISPLAY" >"$tmp/display"
exec sleep infinity
EOF
chmod +x "$tmp/announce"
socket=brambin-$$
# The active output follows the focused window rather than the pointer, which nothing moves here; the
# screenshot interface answers a script, and the fake keyboard a test program (the compositor otherwise offers
# it only to programs whose desktop entry asks for it).
printf '[Windows]\nActiveMouseScreen=false\n' >"$XDG_CONFIG_HOME/kwinrc"
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$tmp/kwin_wayland" --virtual --xwayland \
    --no-lockscreen --socket "$socket" --output-count 2 --width 1280 --height 800 "$tmp/announce" >"$tmp/kwin.log" 2>&1 &
pids+=($!)
kwin_pid=$!
compositor_up() {
    kill -0 "$kwin_pid" 2>/dev/null || skip "the compositor cannot start here: $(tail -n1 "$tmp/kwin.log")"
    test -s "$tmp/display"
}
wait_for 60 "the compositor and XWayland" compositor_up
export WAYLAND_DISPLAY=$socket DISPLAY=$(head -n1 "$tmp/display")

begin "starting the shortcut service and the desktop portal"
QT_QPA_PLATFORM=wayland kglobalaccel5 >"$tmp/kglobalaccel.log" 2>&1 &
pids+=($!)
QT_QPA_PLATFORM=wayland "$portal_kde" >"$tmp/portal-kde.log" 2>&1 &
pids+=($!)
"$portal" >"$tmp/portal.log" 2>&1 &
pids+=($!)
portal_offers_shortcuts() {
    dbus-send --session --print-reply --reply-timeout=2000 --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.portal.GlobalShortcuts string:version 2>/dev/null | has_line uint32
}
wait_for 60 "the portal's GlobalShortcuts interface" portal_offers_shortcuts

begin "starting the page server"
"$python" -u -m http.server 0 --bind 127.0.0.1 --directory "$tmp/www" >"$tmp/http.log" 2>&1 &
pids+=($!)
server_port() { sed -n 's/.* port \([0-9][0-9]*\) .*/\1/p' "$tmp/http.log" | head -n1; }
server_up() { [ -n "$(server_port)" ]; }
wait_for 20 "the page server" server_up
site="http://127.0.0.1:$(server_port)"

begin "starting Firefox on Wayland"
mkdir -p "$tmp/firefox"
cp "$(dirname "$0")/firefox-user.js" "$tmp/firefox/user.js"
firefox-esr --no-remote --new-instance --profile "$tmp/firefox" "$site/alpha.html" >"$tmp/firefox.log" 2>&1 &
pids+=($!)
# The window in front as the accessibility bus tells it, the way the application learns it on Wayland.
front_title() {
    "$python" - <<'EOF'
import pyatspi
for app in pyatspi.Registry.getDesktop(0):
    for window in app or []:
        if window.getState().contains(pyatspi.STATE_ACTIVE):
            print(window.name)
EOF
}
front_is() { [ "$(front_title 2>/dev/null)" = "$1" ]; }
wait_for 60 "Firefox to show the first page in front" front_is "Wayland alpha — Mozilla Firefox"

# A panel's tray as Wayland desktops have it: the StatusNotifier registry (KWin runs none itself) and a
# host registered with it, which the application's tray item then registers with.
begin "starting the tray's registry and a tray host"
status-notifier-watcher >"$tmp/watcher.log" 2>&1 &
pids+=($!)
/usr/bin/python3 - >"$tmp/host.log" 2>&1 <<'EOF' &
import os
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
name = "org.kde.StatusNotifierHost-%d" % os.getpid()
def register(*_):
    bus.call_sync("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                  "RegisterStatusNotifierHost", GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000,
                  None)
Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, register, None)
GLib.MainLoop().run()
EOF
pids+=($!)
watcher() {
    dbus-send --session --print-reply --reply-timeout=2000 --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
host_registered() { watcher IsStatusNotifierHostRegistered | has_line "boolean true"; }
wait_for 20 "a tray host registered with the registry" host_registered

# The library starts with a link archived long ago, which the application purges at start; the setup window
# was already gone through.
begin "starting the application"
cat >"$tmp/data/links.json" <<'EOF'
[
    {
        "archivedAt": "2020-01-02T00:00:00Z",
        "folder": "Other",
        "id": "0E1B5B4C-0000-4000-8000-000000000001",
        "savedAt": "2020-01-01T00:00:00Z",
        "title": "Long archived",
        "updatedAt": "2020-01-02T00:00:00Z",
        "url": "https://archived.example/"
    }
]
EOF
echo '{"onboarded": true}' >"$XDG_CONFIG_HOME/brambin/com.orvane.brambin.json"
export BRAMBIN_DATA_DIR=$tmp/data
"$app" >"$tmp/app.log" 2>&1 &
pids+=($!)
app_pid=$!
app_ready() {
    kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
    ! grep -q 'archived.example' "$tmp/data/links.json"
}
wait_for 30 "the application to start" app_ready

# on_window <title start> <script lines>: runs the lines on the window whose title starts so (`window`), as the
# compositor's own scripts do (Wayland lets no client move or activate another's window).
scripts=0
on_window() {
    scripts=$((scripts + 1))
    local name=script$scripts
    cat >"$tmp/$name.js" <<EOF
const windows = workspace.clientList();
for (let i = 0; i < windows.length; ++i) {
    const window = windows[i];
    if (window.caption.indexOf("$1") === 0) {
        $2
    }
}
EOF
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
        string:"$tmp/$name.js" string:"$name" >/dev/null &&
        dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
}
bring_to_front() { on_window "$1" "workspace.activeClient = window;"; }
# fill_output <title start> <output number>: moves the window to the output, filling it, and activates it.
fill_output() {
    on_window "$1" "workspace.sendClientToScreen(window, $2); window.setMaximize(true, true);
        workspace.activeClient = window;"
}
# Should the application open its library window at start, in front, Firefox comes back, brought again while
# the library window may still be coming up.
alpha_in_front_of() {
    front_is "$1 — Mozilla Firefox" && return 0
    bring_to_front "$1"
    within 1 front_is "$1 — Mozilla Firefox"
}
alpha_in_front() { alpha_in_front_of "Wayland alpha"; }
wait_for 20 "Firefox back in front" alpha_in_front

# The shortcut the portal bound, as the desktop's shortcut service holds it: the component's object path.
component() {
    local path
    for path in $(dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel \
        org.kde.KGlobalAccel.allComponents 2>/dev/null | sed -n 's/.*object path "\(.*\)"/\1/p'); do
        if dbus-send --session --print-reply --dest=org.kde.kglobalaccel "$path" \
            org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null | has_line '"pluck"'; then
            echo "$path"
            return 0
        fi
    done
    return 1
}
# The application opened its portal session and bound the shortcut when the portal's log says so.
bound() { grep -q 'BindShortcuts called' "$tmp/portal-kde.log"; }

# The application started again after it went, once the first has freed the single-instance and data locks.
start_app() {
    "$app" >>"$tmp/app.log" 2>&1 &
    pids+=($!)
    app_pid=$!
}
# Sessions the application bound, as the portal's log counts them.
bindings() { grep -c 'BindShortcuts called' "$tmp/portal-kde.log"; }

# The library as lines of "address<TAB>title".
library() {
    "$python" - "$tmp/data/links.json" <<'EOF'
import json, os, sys
try:
    links = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    links = []
try:
    for link in links:
        print(link["url"] + "\t" + link["title"])
except BrokenPipeError:
    os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
EOF
}
has_link() { library | has_line "^$1	"; }
expect_saved() {
    local address=$1 title=$2 count=$3
    wait_for 20 "$address in the library" has_link "$address"
    local found
    found=$(library | grep "^$address	" | cut -f2-)
    [ "$found" = "$title" ] || fail "$address saved with the title \"$found\", not \"$title\""
    [ "$(library | wc -l)" -eq "$count" ] || fail "expected $count links, found: $(library)"
}
go_to() {
    echo "/$1.html" >"$tmp/www/next.txt"
    within 20 front_is "$2 — Mozilla Firefox" ||
        fail "$2 did not come in front; the front window is \"$(front_title 2>&1)\", the page server saw:" \
            "$(tail -n 3 "$tmp/http.log")"
}

begin "the shortcut bound through the portal"
grep -q "no global shortcuts\|offers no shortcuts" "$tmp/app.log" && fail "the application found no shortcut"
wait_for 30 "the application to bind its shortcut through the portal" bound
grep -q '"preferred_trigger", QVariant(QString, "CTRL+d")' "$tmp/portal-kde.log" ||
    fail "the portal was not asked for Ctrl+D: $(grep -A6 'BindShortcuts called' "$tmp/portal-kde.log")"

begin "brambin --pluck"
"$app" --pluck >"$tmp/pluck.log" 2>&1 || fail "brambin --pluck failed: $(cat "$tmp/pluck.log")"
expect_saved "$site/alpha.html" "Wayland alpha" 1

# KDE's portal hands the shortcut to the desktop's shortcut service (inside KWin), as a component of its
# own.
begin "the shortcut held by the desktop's shortcut service"
holds_shortcut() { component >/dev/null; }
wait_for 10 "the desktop's shortcut service to hold the shortcut" holds_shortcut

begin "the toast on the output holding the browser"
go_to bravo "Wayland bravo"
fill_output "Wayland bravo" 0
# The browser fills the left output, its page's white over most of it, and keeps the focus.
white_at_left() { (($("$python" "$here/KWinShot.py" count Virtual-0 0 0 1280 800 '#ffffff' 8) > 600000)); }
wait_for 20 "Firefox filling the left output" white_at_left
wait_for 20 "Firefox in front on the left output" front_is "Wayland bravo — Mozilla Firefox"
# The toast's strip at the top middle of an output, and its lime accent, which neither the page nor the
# other output shows.
strip=(390 0 500 160)
accent='#c8f031'
# The first press's toast is gone first.
no_accent() { (($("$python" "$here/KWinShot.py" count "$1" "${strip[@]}" "$accent" 40) == 0)); }
for output in Virtual-0 Virtual-1; do
    wait_for 10 "no accent at the top of $output before the press" no_accent "$output"
done
"$python" "$here/KWinShot.py" await Virtual-0 $((10 * ${BRAMBIN_WAIT_SCALE:-1})) "${strip[@]}" "$accent" 40 30 "$tmp/shots/left.png" \
    >"$tmp/shot.log" 2>&1 &
photographer=$!
pids+=("$photographer")
# Its words, read in pictures of the same place.
"$python" "$here/ToastWords.py" kwin:Virtual-0 390 0 500 140 10 "Plucked" "$tmp/shots/words" >"$tmp/words.log" 2>&1 &
reader=$!
pids+=("$reader")
reading() { grep -q '^recording' "$tmp/words.log" || ! kill -0 "$reader" 2>/dev/null; }
watching() { grep -q '^watching' "$tmp/shot.log" || ! kill -0 "$photographer" 2>/dev/null; }
wait_for 20 "the pictures to start" reading
wait_for 20 "the photographer to start" watching
"$app" --pluck >/dev/null 2>&1 || fail "brambin --pluck failed"
wait "$photographer" || fail "no toast at the top middle of the left output: $(cat "$tmp/shot.log")"
wait "$reader" || fail "the toast's words are not read in its pictures: $(cat "$tmp/words.log")"
grep '^picture' "$tmp/words.log" | head -n 3
right=$("$python" "$here/KWinShot.py" count Virtual-1 "${strip[@]}" "$accent" 40)
((right == 0)) || fail "the top middle of the right output shows the toast's accent too ($right pixels)"
# The black drop holding the toast's white text, over the page's white.
read -r _ dark _ text < <(grep '^dark' "$tmp/shot.log")
((dark > 5000 && text > 20)) || fail "the toast at the top of the left output lacks its drop or its text" \
    "($dark dark pixels, $text of text)"
expect_saved "$site/bravo.html" "Wayland bravo" 2
front_is "Wayland bravo — Mozilla Firefox" || fail "the toast took the focus from the browser"

# The keys the desktop's shortcut service holds for the shortcut (Qt's key codes), as a combination the key
# presser reads, such as "Ctrl+D"; what every component holds goes to the error output when none does.
held_keys() {
    /usr/bin/python3 - <<'EOF'
import sys
from gi.repository import Gio
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(path, interface, method):
    return bus.call_sync("org.kde.kglobalaccel", path, interface, method, None, None, Gio.DBusCallFlags.NONE,
                         2000, None).unpack()[0]
held = []
for path in call("/kglobalaccel", "org.kde.KGlobalAccel", "allComponents"):
    infos = call(path, "org.kde.kglobalaccel.Component", "allShortcutInfos")
    # Each holds the names of its context, component and shortcut, then the keys and the default keys.
    pluck = [info[6] for info in infos if "pluck" in info[:6]]
    print(path, pluck, file=sys.stderr)
    held += [keys[0] for keys in pluck if keys]
if len(held) == 1:
    names = [name for bit, name in ((0x04000000, "Ctrl"), (0x08000000, "Alt"), (0x02000000, "Shift"),
                                    (0x10000000, "Meta")) if held[0] & bit]
    print("+".join(names + [chr(held[0] & 0x01FFFFFF)]))
EOF
}
# A press is the held keys going down and up on the compositor's keyboard, as a person presses them: the
# compositor hands them to its shortcut service, which tells the portal, which sends the application
# `Activated`.
begin "a press of the held keys on the compositor's keyboard"
keys=$(held_keys 2>"$tmp/held.log") && [ -n "$keys" ] ||
    fail "the shortcut service holds no keys for the shortcut, or more than one: $(cat "$tmp/held.log")"
[ "$keys" = "Ctrl+D" ] || fail "the shortcut service holds $keys, not Ctrl+D"
go_to timed1 "Timed page 1"
trigger=("$fake_keys" "$keys")
"${trigger[@]}" >"$tmp/keys.log" 2>&1 || fail "the compositor took no key press: $(cat "$tmp/keys.log")"
expect_saved "$site/timed1.html" "Timed page 1" 3

begin "four timed presses"
# press_timed <address>: one press, waiting for the library to hold the address; prints the milliseconds.
press_timed() {
    "$python" - "$tmp/data/links.json" "$1" "${trigger[@]}" <<'EOF'
import json, subprocess, sys, time
path, address, trigger = sys.argv[1], sys.argv[2], sys.argv[3:]
def saved():
    try:
        return any(link["url"] == address for link in json.load(open(path)))
    except (OSError, ValueError, KeyError):
        return False
start = time.monotonic()
subprocess.run(trigger, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while not saved():
    if time.monotonic() - start > 20:
        sys.exit("no link for " + address)
    time.sleep(0.005)
print(round((time.monotonic() - start) * 1000))
EOF
}
times=()
for n in 2 3 4 5; do
    go_to "timed$n" "Timed page $n"
    ms=$(press_timed "$site/timed$n.html") || fail "timed press $n saved nothing"
    times+=("$ms")
done
expect_saved "$site/timed5.html" "Timed page 5" 7
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "${trigger[0]##*/} $keys press to library written (ms): median $(echo "$sorted" | sed -n 2,3p | paste -sd/), slowest $(echo "$sorted" | tail -n1)" \
    "of: ${times[*]}"
# The tray item, as a host activates it: its Activate call with the place clicked, here low on the left of
# the browser's output, where no popover opened by default would be. The popover shows centred over that
# place and above it (the lower half of the screen), undecorated, over the browser.
begin "the popover from the tray item"
item=$(watcher RegisteredStatusNotifierItems | sed -n 's/.*string "\(.*\)"/\1/p' | head -n1)
[ -n "$item" ] || fail "no tray item registered: $(watcher RegisteredStatusNotifierItems)"
item_service=${item%%/*}
item_path=/${item#*/}
[ "$item_path" != "/$item" ] || item_path=/StatusNotifierItem
wait_for 10 "the last press's toast gone" no_accent Virtual-0
"$python" "$here/KWinShot.py" keep Virtual-0 "$tmp/before.shot" || fail "no picture of the output"
clicked=(400 720)
dbus-send --session --print-reply --dest="$item_service" "$item_path" org.kde.StatusNotifierItem.Activate \
    int32:"${clicked[0]}" int32:"${clicked[1]}" >/dev/null || fail "the tray item refused Activate"
# The popover's place, as XWayland holds it.
popover_place() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Brambin$' 2>/dev/null); do
        xdotool getwindowgeometry --shell "$id" | tr '\n' ' '
        return 0
    done
    return 1
}
popover_shown() { popover_place >/dev/null; }
wait_for 10 "the popover on screen" popover_shown
eval "$(popover_place)"
echo "popover at $X,$Y ${WIDTH}x$HEIGHT for a click at ${clicked[*]}"
((X == clicked[0] - WIDTH / 2 && Y + HEIGHT == clicked[1] - 4)) ||
    fail "the popover is at $X,$Y ${WIDTH}x$HEIGHT, not centred above ${clicked[*]}"
# Its light ground over the page's white changes little; its text, rows and fields a tenth of it.
drawn() { (($("$python" "$here/KWinShot.py" changed Virtual-0 "$tmp/before.shot" "$X" "$Y" "$WIDTH" "$HEIGHT") > WIDTH * HEIGHT / 10)); }
wait_for 10 "the popover drawn at its place" drawn
"$python" "$here/KWinShot.py" png Virtual-0 "$tmp/shots/popover.png"
# Nothing drawn around it: no title bar above, no frame or shadow at its sides or below. (The browser's own
# bars, higher up, may change as it gives the focus away.)
around=$(("$("$python" "$here/KWinShot.py" changed Virtual-0 "$tmp/before.shot" "$X" $((Y - 32)) "$WIDTH" 32)" +
    "$("$python" "$here/KWinShot.py" changed Virtual-0 "$tmp/before.shot" $((X - 4)) "$Y" 4 "$HEIGHT")" +
    "$("$python" "$here/KWinShot.py" changed Virtual-0 "$tmp/before.shot" $((X + WIDTH)) "$Y" 4 "$HEIGHT")" +
    "$("$python" "$here/KWinShot.py" changed Virtual-0 "$tmp/before.shot" "$X" $((Y + HEIGHT)) "$WIDTH" 4)"))
((around == 0)) || fail "$around pixels changed around the popover (a title bar or a frame)"

# The popover holds the focus: when the desktop hands it to the browser (as Alt+Tab does, through the
# compositor's own script), the popover closes, and the page under it is as it was.
begin "the popover closing when the browser takes the focus"
popover_gone() { ! popover_place >/dev/null; }
under() { (($("$python" "$here/KWinShot.py" changed Virtual-0 "$tmp/before.shot" "$X" "$Y" "$WIDTH" "$HEIGHT") == 0)); }
bring_to_front "Timed page 5"
within 10 popover_gone || fail "the popover stayed open with the browser in front"
wait_for 10 "the page under the popover as it was" under
front_is "Timed page 5 — Mozilla Firefox" || fail "the browser is not in front: $(front_title 2>&1)"

# A host that does not know the place sends (0, 0): the popover opens at the top right, under the panel. A
# click on the browser, a Wayland window, then closes it: gone from the screen, the page under it as it was,
# the browser in front.
begin "the popover closing at a click on the browser"
dbus-send --session --print-reply --dest="$item_service" "$item_path" org.kde.StatusNotifierItem.Activate \
    int32:0 int32:0 >/dev/null || fail "the tray item refused Activate"
wait_for 10 "the popover on screen" popover_shown
eval "$(popover_place)"
((X + WIDTH == 1280 - 4 && Y == 4)) || fail "the popover is at $X,$Y ${WIDTH}x$HEIGHT, not at the top right"
wait_for 10 "the popover drawn at its place" drawn
"$fake_keys" --click 400 600 >"$tmp/click.log" 2>&1 || fail "the compositor took no click: $(cat "$tmp/click.log")"
within 10 popover_gone || fail "the popover stayed open after a click on the browser"
wait_for 10 "the page under the popover as it was" under
"$python" "$here/KWinShot.py" png Virtual-0 "$tmp/shots/popover-closed.png"
front_is "Timed page 5 — Mozilla Firefox" || fail "the browser is not in front after the click: $(front_title 2>&1)"

# The shortcut after a quit (logout's SIGTERM) and after a crash: the restarted application binds again, the
# desktop's shortcut service still holds the keys for one entry only, and a real press of them saves the page.
links=7
for way in quit crash; do
    begin "the shortcut after a $way"
    before=$(bindings)
    case $way in quit) kill -TERM "$app_pid" ;; crash) kill -KILL "$app_pid" ;; esac
    wait "$app_pid" 2>/dev/null
    start_app
    rebound() {
        kill -0 "$app_pid" 2>/dev/null || fail "the application exited after the $way"
        (($(bindings) > before))
    }
    wait_for 60 "the restarted application to bind its shortcut" rebound
    go_to "$way" "After a $way"
    wait_for 20 "Firefox in front after the $way" alpha_in_front_of "After a $way"
    keys=$(held_keys 2>"$tmp/held.log") && [ -n "$keys" ] ||
        fail "after the $way the shortcut service holds no keys for the shortcut, or for several entries:" \
            "$(cat "$tmp/held.log")"
    [ "$keys" = "Ctrl+D" ] || fail "after the $way the shortcut service holds $keys, not Ctrl+D"
    links=$((links + 1))
    # The portal may tell the desktop's keys a moment after the binding: a press that saved nothing is made
    # again, a few times at most.
    pressed_saves() {
        "$fake_keys" "$keys" >"$tmp/keys.log" 2>&1 || fail "the compositor took no key press: $(cat "$tmp/keys.log")"
        within 5 has_link "$site/$way.html"
    }
    wait_for 30 "a press after the $way to save the page" pressed_saves
    expect_saved "$site/$way.html" "After a $way" "$links"
    echo "after a $way: the shortcut service holds $keys for one entry, and a press saved the page"
done

# The shortcut pressed with Brambin's own window in front: the desktop delivers it there too, and the press
# says what to do, in words on its toast; nothing is saved.
begin "a press with the library window in front"
"$app" >"$tmp/reopen.log" 2>&1 || fail "a second start failed: $(cat "$tmp/reopen.log")"
library_in_front() {
    fill_output "Brambin Library" 0
    within 3 front_is "Brambin Library"
}
wait_for 30 "the library window in front on the left output" library_in_front
wait_for 10 "the last press's toast gone" no_accent Virtual-0
"$python" "$here/ToastWords.py" kwin:Virtual-0 390 0 500 140 10 "Nothing to pluck" "$tmp/shots/own-window" \
    >"$tmp/own.log" 2>&1 &
reader=$!
pids+=("$reader")
own_reading() { grep -q '^recording' "$tmp/own.log" || ! kill -0 "$reader" 2>/dev/null; }
wait_for 20 "the pictures to start" own_reading
"$fake_keys" "$keys" >"$tmp/keys.log" 2>&1 || fail "the compositor took no key press: $(cat "$tmp/keys.log")"
wait "$reader" || fail "no toast read \"Nothing to pluck\" over the library window: $(cat "$tmp/own.log")"
grep '^picture' "$tmp/own.log" | head -n 2
[ "$(library | wc -l)" -eq "$links" ] || fail "the press over the library window saved something: $(library)"

echo "PASS"
