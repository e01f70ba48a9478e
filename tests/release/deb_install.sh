#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package installed into this machine with dpkg -i, its game started from where the
# package put it, under Xvfb, to the menu, then removed with dpkg -r leaving no file behind.
# Installing needs root (CI has it); without root the test says so and is skipped.
# usage: deb_install.sh RELEASE-DIR VERSION GOLDEN-DIR REQUEST-CLOSE
set -u
DEB=$(echo "$1"/lodestack_"$2"_*.deb) GOLDEN=$3 REQUEST_CLOSE=$4
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing a package needs root; run the tests as root, as CI does"
    exit 77
fi
source "$(dirname "$0")/../e2e/x11_session.sh"
if dpkg-query -W -f='${Status}\n' lodestack 2> /dev/null | grep -qv 'not-installed'; then
    fail "a lodestack package is installed here already; this test will not replace it"
fi
[ -f "$DEB" ] || fail "not one package of $2 in $1 (tools/release.sh makes it)"
start_display
export SDL_AUDIODRIVER=dummy
trap 'dpkg -r lodestack > /dev/null 2>&1; stop_display' EXIT

# Every path the package holds, and those already there: the folders it shares with others.
mapfile -t paths < <(dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^\.\?$')
existing=()
for path in "${paths[@]}"; do
    [ -e "$path" ] && existing+=("$path")
done

dpkg -i "$DEB" > "$WORK/dpkg-install.log" 2>&1 || fail "dpkg -i failed"
[ "$(dpkg-query -W -f='${Status}' lodestack)" = "install ok installed" ] || fail "not installed"
game=$(dpkg -L lodestack | grep -E '^/usr/(games|bin)/lodestack$')
[ -x "$game" ] || fail "the package put no game in /usr/games or /usr/bin"
echo "the game is $game"

launch Lodestack "$WORK/game.log" "$game"
sleep 0.5
expect_window_at_origin
expect_golden_menu
close_through_platform

dpkg -r lodestack > "$WORK/dpkg-remove.log" 2>&1 || fail "dpkg -r failed"
dpkg-query -W -f='${Status}\n' lodestack 2> /dev/null | grep -qv 'not-installed' &&
    fail "dpkg still knows the package: $(dpkg-query -W -f='${Status}' lodestack)"
for path in "${paths[@]}"; do
    if [ -e "$path" ] && ! printf '%s\n' "${existing[@]}" | grep -qxF "$path"; then
        fail "left behind: $path"
    fi
done
echo "1 passed, 0 failed"
