#!/usr/bin/env bash
# Brambin on a tiling Wayland desktop whose portal offers shortcuts it cannot deliver: sway started headless
# (with XWayland) and the desktop portal as Debian installs it, which serves sway the GlobalShortcuts interface
# of KDE's back end, whose keys only KWin receives. The application must promise no shortcut there: it opens
# no shortcut session with the portal and says to bind a key to `brambin --pluck`. That command then brings a
# toast, photographed at the top middle of the output from the press on, whose words must be read in the
# pictures, with no picture of the grown pill left empty.
# Usage: WaylandSway.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program it
# needs is missing or the compositor cannot start on this machine.
set -uo pipefail

app=$1
pictures=$2

python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
portal=/usr/libexec/xdg-desktop-portal
portal_kde=$(ls /usr/lib/*/libexec/xdg-desktop-portal-kde 2>/dev/null | head -n1)
for program in sway Xwayland grim tesseract "$portal" "$portal_kde" dbus-daemon dbus-send "$python"; do
    if [ -z "$program" ] || ! command -v "$program" >/dev/null; then
        echo "SKIP: ${program:-a program} is not installed (scripts/setup installs sway, grim, tesseract-ocr and" \
            "xdg-desktop-portal-kde)"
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
    # The processes started here, newest first (the application first, the compositor last), and what they started on their own.
    end_started
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        echo "--- failed while $step; the application said:"
        cat "$tmp/app.log" 2>/dev/null
        echo "--- the compositor said:"
        tail -n 20 "$tmp/sway.log" 2>/dev/null
        echo "--- KDE's portal back end said:"
        tail -n 20 "$tmp/portal-kde.log" 2>/dev/null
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

mkdir -p "$tmp/home/.config/brambin" "$tmp/data" "$tmp/runtime" "$pictures"
chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export XDG_CACHE_HOME=$tmp/home/.cache XDG_RUNTIME_DIR=$tmp/runtime
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=0
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

begin "starting the session bus"
session_bus_with_accessibility

if [ ! -d /tmp/.X11-unix ]; then
    mkdir -p /tmp/.X11-unix 2>/dev/null && chmod 1777 /tmp/.X11-unix ||
        skip "XWayland needs /tmp/.X11-unix, which cannot be made here"
fi

begin "starting sway"
# A white background, so the toast's black pill stands out; the compositor reports its sockets once it runs.
cat >"$tmp/sway.conf" <<EOF
output * bg #ffffff solid_color
output * resolution 1280x800
xwayland enable
exec sh -c 'echo "\$WAYLAND_DISPLAY \$DISPLAY" >"$tmp/sockets"'
EOF
# Sway refuses to run as root: there it runs as an ordinary user of a namespace of its own, which owns what
# the test made.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    unshare -U --map-user=1000 --map-group=1000 true 2>/dev/null || skip "sway refuses root, and no user namespace"
    as_user=(unshare -U --map-user=1000 --map-group=1000)
fi
WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway --config "$tmp/sway.conf" >"$tmp/sway.log" 2>&1 &
pids+=($!)
sway_pid=$!
sway_up() {
    kill -0 "$sway_pid" 2>/dev/null || skip "sway cannot start here: $(tail -n1 "$tmp/sway.log")"
    test -s "$tmp/sockets"
}
wait_for 60 "sway" sway_up
read -r WAYLAND_DISPLAY DISPLAY <"$tmp/sockets"
export WAYLAND_DISPLAY DISPLAY
[ -n "$DISPLAY" ] || skip "sway started without XWayland"
white() { grim -t ppm -g "600,300 10x10" - 2>/dev/null | tail -c 3 | od -An -tu1 | has_line '255 *255 *255'; }
wait_for 20 "sway's white background" white

begin "starting the desktop portal, with KDE's back end only"
QT_QPA_PLATFORM=wayland "$portal_kde" >"$tmp/portal-kde.log" 2>&1 &
pids+=($!)
"$portal" --verbose >"$tmp/portal.log" 2>&1 &
pids+=($!)
# The premise: the portal offers its GlobalShortcuts interface here, though nothing under sway receives its
# keys.
portal_offers_shortcuts() {
    dbus-send --session --print-reply --reply-timeout=2000 --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.portal.GlobalShortcuts string:version 2>/dev/null | has_line uint32
}
within 30 portal_offers_shortcuts || skip "the portal offers no GlobalShortcuts interface under sway here"

begin "starting the application"
echo '{"onboarded": true}' >"$XDG_CONFIG_HOME/brambin/com.orvane.brambin.json"
echo '[]' >"$tmp/data/links.json"
export BRAMBIN_DATA_DIR=$tmp/data
"$app" >"$tmp/app.log" 2>&1 &
pids+=($!)
app_pid=$!
advised() {
    kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
    grep -q 'bind a key to brambin --pluck' "$tmp/app.log"
}
wait_for 60 "the application to offer brambin --pluck" advised
asked_for_shortcuts() { grep -q 'CreateSession\|BindShortcuts' "$tmp/portal-kde.log"; }
asked_for_shortcuts && fail "the application asked KDE's back end for a shortcut: $(cat "$tmp/portal-kde.log")"

begin "brambin --pluck with no browser in front"
"$python" "$here/ToastWords.py" grim 390 0 500 140 12 "Nothing to pluck" "$pictures" >"$tmp/words.log" 2>&1 &
recorder=$!
pids+=("$recorder")
recording() { grep -q '^recording' "$tmp/words.log" || ! kill -0 "$recorder" 2>/dev/null; }
wait_for 20 "the pictures to start" recording
timeout 60 "$app" --pluck >"$tmp/pluck.log" 2>&1 || fail "brambin --pluck failed: $(cat "$tmp/pluck.log")"
wait "$recorder"
verdict=$?
cat "$tmp/words.log"
((verdict == 0)) || fail "the toast's words are not read in the pictures (pictures in $pictures)"
asked_for_shortcuts && fail "the application asked KDE's back end for a shortcut: $(cat "$tmp/portal-kde.log")"

echo "PASS"
