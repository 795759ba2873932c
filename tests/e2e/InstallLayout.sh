#!/usr/bin/env bash
# What `make install` puts in place, into a folder of its own whose path holds a space: the program with its
# viewer's module, its launcher (which starts that program by its full path and names the windows' class) and
# the icon at every size of the icon theme. Then `make uninstall` takes away exactly that: the files, the folders the install
# made (a folder that was there before stays, with what else it holds), the caches of launchers and icons the
# install made, and Brambin from the caches that were there before. Both on a desktop with the caches' tools and on
# one without them.
# Usage: InstallLayout.sh <build folder>
set -uo pipefail

build=$1
here=$(dirname "$0")
scripts=$here/../../scripts
# shellcheck source=Steps.sh
source "$here/Steps.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/brambin install.XXXXXX")
trap 'rm -rf "$work"' EXIT

# check_layout <label>: installs into a fresh prefix and uninstalls again.
check_layout() {
    prefix="$work/$1 prefix"
    mkdir -p "$prefix"
    # A prefix already in use: an icon theme with its cache and another application's launcher.
    mkdir -p "$prefix/share/icons/hicolor/48x48/apps" "$prefix/share/applications"
    : >"$prefix/share/applications/other.desktop"
    cp "$here/../../resources/com.orvane.brambin.svg" "$prefix/share/icons/hicolor/48x48/apps/other.svg"
    gtk-update-icon-cache -q -t "$prefix/share/icons/hicolor" 2>/dev/null
    before=$(cd "$prefix" && find . | sort)

    begin "installing ($1)"
    "$scripts/install" "$build" "$prefix" >/dev/null || fail "scripts/install failed"
    [ -x "$prefix/bin/brambin" ] || fail "no program at bin/brambin"
    # The program loads its viewer and its sound player from beside itself.
    [ -s "$prefix/bin/brambin-viewer.so" ] || fail "no viewer module at bin/brambin-viewer.so"
    [ -s "$prefix/bin/brambin-sound.so" ] || fail "no sound module at bin/brambin-sound.so"
    launcher=$prefix/share/applications/com.orvane.brambin.desktop
    [ -f "$launcher" ] || fail "no launcher in share/applications"
    entry() { sed -n "s/^$1=//p" "$launcher"; }
    [ "$(entry Exec)" = "\"$prefix/bin/brambin\"" ] || fail "the launcher starts $(entry Exec), not $prefix/bin/brambin"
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
    cache=$prefix/share/icons/hicolor/icon-theme.cache
    if command -v gtk-update-icon-cache >/dev/null; then
        grep -q com.orvane.brambin "$cache" || fail "the icon cache does not list the new icon"
    fi

    begin "uninstalling ($1)"
    "$scripts/uninstall" "$build" "$prefix" || fail "scripts/uninstall failed"
    after=$(cd "$prefix" && find . | sort)
    [ "$after" = "$before" ] || fail "uninstalling left behind or took away: $(diff <(echo "$before") <(echo "$after"))"
    if command -v gtk-update-icon-cache >/dev/null; then
        ! grep -q com.orvane.brambin "$cache" || fail "the icon cache still lists Brambin"
    fi
}

check_layout "with the cache tools"

# The same on a desktop without update-desktop-database and gtk-update-icon-cache: each folder of PATH that holds
# one of them is replaced by a folder of links to everything else in it.
bare=""
n=0
IFS=: read -ra dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
    if [ -e "$dir/update-desktop-database" ] || [ -e "$dir/gtk-update-icon-cache" ]; then
        n=$((n + 1))
        mkdir -p "$work/bin$n"
        cp -s "$(realpath "$dir")"/* "$work/bin$n/" 2>/dev/null
        rm -f "$work/bin$n/update-desktop-database" "$work/bin$n/gtk-update-icon-cache"
        dir=$work/bin$n
    fi
    bare=${bare:+$bare:}$dir
done
PATH=$bare check_layout "without the cache tools"

begin "done"
echo "PASS: the program, its launcher and its icons are installed, and uninstalled again, with and without the cache tools"
