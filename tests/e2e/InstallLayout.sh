#!/usr/bin/env bash
# What `cmake --install` puts in place, into a folder of its own: the program, its launcher (which starts
# that program and names the windows' class) and the icon at every size of the icon theme.
# Usage: InstallLayout.sh <build folder>
set -uo pipefail

build=$1
here=$(dirname "$0")
# shellcheck source=Steps.sh
source "$here/Steps.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

begin "installing"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -x "$prefix/bin/brambin" ] || fail "no program at bin/brambin"
launcher=$prefix/share/applications/com.orvane.brambin.desktop
[ -f "$launcher" ] || fail "no launcher in share/applications"
entry() { sed -n "s/^$1=//p" "$launcher"; }
[ "$(entry Exec)" = brambin ] || fail "the launcher starts \"$(entry Exec)\", not brambin"
[ "$(entry Icon)" = com.orvane.brambin ] || fail "the launcher's icon is \"$(entry Icon)\""
# Qt names the windows' class after the application's name.
[ "$(entry StartupWMClass)" = Brambin ] || fail "the launcher names the class \"$(entry StartupWMClass)\""
for size in 16 22 24 32 48 64 128 256 512; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/com.orvane.brambin.png
    [ -s "$icon" ] || fail "no ${size}px icon"
    # The PNG header holds the width and height.
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}px icon is ${width} × ${height}"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/com.orvane.brambin.svg" ] || fail "no scalable icon"

begin "done"
echo "PASS: the program, its launcher and its icons are installed"
