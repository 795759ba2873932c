#!/usr/bin/env bash
# The first-run setup on a whole desktop: a private X server with a window manager and a tray host, and a
# private sound server whose silent output is recorded. A new user's first start shows the setup window
# (820 × 540, drawn light although the settings ask for dark). On the shortcut step, with another window
# active, the real X11 shortcut pressed by xdotool is the test press: the toast shows, the pluck sound plays,
# the key caps turn lime and nothing is saved. Leaving the step lets the shortcut go; "Open Brambin" stores
# "onboarded" and shows the library window. Pictures go to the folder given; every wait is on a condition
# with a time limit.
# Usage: SetupDesktop.sh <brambin executable> <folder for the pictures>. Exits 77 (skipped) when a program it
# needs is missing.
set -uo pipefail

app=$1
shots=$2
here=$(dirname "$0")

# shellcheck source=Steps.sh
source "$here/Steps.sh"
# shellcheck source=Desktop.sh
source "$here/Desktop.sh"
need Xvfb openbox trayer xdotool xwininfo xprop xmessage python3 pulseaudio pactl parec

# A new user: setup not done. Dark is asked for, to show the setup window stays light; the classic toast
# is a card, which shows against the server's black screen (the toasts over a page have tests of their own).
private_home '{"appPresence": "menubar", "theme": "dark", "toastStyle": "classic"}'
mkdir -p "$tmp/fb" "$tmp/pulse" "$shots"
start_desktop 1280x800x24 -fbdir "$tmp/fb"
screen() { python3 "$here/ScreenShot.py" "$tmp/fb" "$@"; }
on_failure() { screen png "$shots/failure.png"; }

begin "starting a private sound server"
export PULSE_RUNTIME_PATH=$tmp/pulse PULSE_STATE_PATH=$tmp/pulse PULSE_SERVER=unix:$tmp/pulse/native
export PULSE_SINK=silent
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix socket=$tmp/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=silent" -L "module-always-sink" >"$tmp/pulse.log" 2>&1 &
pids+=($!)
sound_server() { pactl info >/dev/null 2>&1; }
wait_for 20 "the sound server" sound_server
parec -d silent.monitor --raw --format=s16le --rate=44100 --channels=1 >"$tmp/sound.raw" 2>"$tmp/parec.log" &
pids+=($!)
# sounded_since <byte offset>: something louder than silence was recorded after that point.
sounded_since() {
    python3 - "$tmp/sound.raw" "$1" <<'PY'
import array, sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]) & ~1)
    samples = array.array("h", f.read())
sys.exit(0 if samples and max(abs(s) for s in samples) > 1000 else 1)
PY
}
recorded() { stat -c %s "$tmp/sound.raw"; }

begin "starting the application"
"$BASH" -c 'exec "$0" >"$1" 2>&1' "$app" "$tmp/app.log" &
app_pid=$!
pids+=("$app_pid")
setup=""
find_setup() { setup=$(xdotool search --onlyvisible --name '^Welcome to Brambin$' 2>/dev/null | head -n1) && [ -n "$setup" ]; }
wait_for 30 "the setup window" find_setup
# The client area's place and size: "x y width height".
client() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
read -r sx sy sw sh <<<"$(client "$setup")"
[ "$sw" -eq 820 ] && [ "$sh" -eq 540 ] || fail "the setup window is ${sw} × ${sh}, not 820 × 540"
# A fixed-size dialog: it asks the window manager for moving and closing only (Motif functions without
# minimise, maximise or "all"), and the window manager offers neither maximising nor resizing. (Openbox keeps
# minimising for every window that has no parent window, whatever the window asks.)
xprop -id "$setup" _NET_WM_WINDOW_TYPE | has_line _NET_WM_WINDOW_TYPE_DIALOG ||
    fail "the setup window is not a dialog: $(xprop -id "$setup" _NET_WM_WINDOW_TYPE)"
functions=$(xprop -id "$setup" _MOTIF_WM_HINTS | awk -F'= ' '{split($2, v, ", "); print v[1], v[2]}')
read -r mwm_flags mwm_functions <<<"$functions"
(((mwm_flags & 1) && !(mwm_functions & 0x19))) ||
    fail "the setup window asks for minimise or maximise: $(xprop -id "$setup" _MOTIF_WM_HINTS)"
actions() { xprop -id "$setup" _NET_WM_ALLOWED_ACTIONS 2>/dev/null; }
wait_for 10 "the window manager's actions" eval 'actions | has_line _NET_WM_ACTION_CLOSE'
actions | grep -Eq '_NET_WM_ACTION_(MAXIMIZE_HORZ|MAXIMIZE_VERT|RESIZE)' &&
    fail "the setup window can be maximised or resized: $(actions)"
# Minimised, it comes back when Brambin is started again (the second start asks the first to reopen).
viewable() { xwininfo -id "$setup" | has_line 'Map State: IsViewable'; }
xdotool windowminimize --sync "$setup"
wait_for 10 "the setup window to be minimised" eval '! viewable'
"$app" >"$tmp/second.log" 2>&1 || fail "the second start failed: $(cat "$tmp/second.log")"
wait_for 10 "the minimised setup window to come back when Brambin starts again" viewable
# Lime pixels on the stage, the dark picture on the window's left.
lime_on_stage() { screen count "$sx" "$sy" 340 540 '#c8f031' 6; }
stage_lime_above() { (($(lime_on_stage) > $1)); }
stage_lime_below() { (($(lime_on_stage) < $1)); }
wait_for 10 "the welcome picture" stage_lime_above 5000
paper=$(screen pixel $((sx + 400)) $((sy + 10)))
[ "$paper" = "#f7f6f1" ] || fail "the setup window's paper is $paper, not #f7f6f1: it does not stay light"
screen png "$shots/setup-welcome.png" "$sx" "$sy" 820 540

begin "going to the shortcut step"
xdotool windowactivate --sync "$setup" key Return
# The key caps are dark until the shortcut is tried.
wait_for 10 "the shortcut picture" stage_lime_below 50

begin "pressing the shortcut with another window active"
xmessage -geometry +40+420 -name other "Another application" >/dev/null 2>&1 &
pids+=($!)
other=""
find_other() { other=$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n1) && [ -n "$other" ]; }
wait_for 10 "the other window" find_other
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the other window is not active"
# The toast shows at the top of the screen, between the left edge and the tray host.
top_lit() { (($(screen count 200 0 760 100 '#000000' -12) > 1000)); }
top_lit && fail "something is drawn at the top before the press"
before=$(recorded)
# The toast stays for about a second and a half: it is watched for from the press on, while the key caps
# are waited for, and its picture is taken the moment it shows.
screen await $((10 * ${BRAMBIN_WAIT_SCALE:-1})) 200 0 760 100 '#000000' -12 250 "$shots/setup-shortcut-tested.png" >"$tmp/watch.log" &
toast_watch=$!
pids+=("$toast_watch")
wait_for 10 "the watch on the top of the screen" grep -q watching "$tmp/watch.log"
xdotool key ctrl+d
wait_for 10 "the key caps to turn lime" stage_lime_above 2000
begin "waiting for the toast"
wait "$toast_watch" || fail "no toast showed within 10s of the press"
wait_for 10 "the pluck sound" sounded_since "$before"
[ ! -s "$BRAMBIN_DATA_DIR/links.json" ] || grep -q '^\[\]$' "$BRAMBIN_DATA_DIR/links.json" ||
    fail "a test press saved a link: $(cat "$BRAMBIN_DATA_DIR/links.json")"

begin "leaving the shortcut step"
xdotool windowactivate --sync "$setup" key Return
wait_for 10 "the browser picture" stage_lime_above 500
xdotool windowactivate --sync "$other"
wait_for 10 "the toast to go" eval '! top_lit'
before=$(recorded)
xdotool key ctrl+d
# Nothing answers a press that no one holds: no sound comes within a second and a half.
end=$((SECONDS + 2))
while ((SECONDS < end)); do
    sounded_since "$before" && fail "the shortcut still answered after the step was left"
    sleep 0.2
done

begin "finishing setup"
# Browser access first offers to switch the desktop's accessibility on and stays until it has answered; the
# fourth dash of the step marks lights once the import step is reached.
past_access() { [ "$(screen pixel $((sx + 718)) $((sy + 40)))" != "#e2e1d9" ]; }
for _ in 1 2 3; do
    xdotool windowactivate --sync "$setup" key Return
    within 5 past_access && break
done
past_access || fail "the browser access step does not go on with Return"
# Import (nothing found here) and agents go on with Continue.
xdotool windowactivate --sync "$setup" key Return Return
wait_for 10 "the done picture" stage_lime_above 5000
screen png "$shots/setup-done.png" "$sx" "$sy" 820 540
xdotool windowactivate --sync "$setup" key Return
library=""
find_library() { library=$(xdotool search --onlyvisible --name '^Brambin Library$' 2>/dev/null | head -n1) && [ -n "$library" ]; }
wait_for 20 "the library window" find_library
onboarded() { grep -q '"onboarded": *true' "$XDG_CONFIG_HOME/brambin/com.orvane.brambin.json"; }
wait_for 10 "onboarded stored" onboarded
find_setup && fail "the setup window is still shown"
kill -0 "$app_pid" 2>/dev/null || fail "the application exited"

begin "done"
echo "PASS: setup tested the real shortcut, saved nothing, let it go and opened the library"
