#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What reaches the screen when lodestack.exe shows frames a few rectangles at a time, at twice
# and three times the size: tests/win32/screen_probe.cpp shows each scene's steps in the game's
# own window, and after each step with a golden frame the screen must be that frame enlarged.
# usage: WINE=... WINEPREFIX=... wine_screen.sh SCREEN-PROBE GOLDEN-DIR
set -u
PROBE=$1 GOLDEN=$2
source "$(dirname "$0")/wine_session.sh"
XVFB_SCREEN=1600x1600x24 start_display  # room for the window three times the size

for scale in 2 3; do
    side=$(( 480 * scale )) looks=0
    coproc SCREEN_PROBE { "$WINE" "$PROBE" --scale "$scale" 2> "$WORK/probe_$scale.log"; }
    probe_pid=$SCREEN_PROBE_PID
    while read -r -u "${SCREEN_PROBE[0]}" word name x y; do
        [ "$word" = shown ] || continue
        y=${y%$'\r'}  # the console's line ends
        [ -f "$WORK/${name}_${scale}x.png" ] ||
            "$CONVERT" "$GOLDEN/$name.bmp" -sample "${scale}00%" "$WORK/${name}_${scale}x.png"
        expect_screen "$WORK/${name}_${scale}x.png" "${side}x${side}+$x+$y" "at ${scale}x, $name"
        looks=$(( looks + 1 ))
        echo >&"${SCREEN_PROBE[1]}"
    done
    wait "$probe_pid" || fail "the probe ended with $? at ${scale}x: $(cat "$WORK/probe_$scale.log")"
    [ "$looks" = 7 ] || fail "the probe showed $looks golden frames at ${scale}x, not 7"
    echo "at ${scale}x: the screen showed the 7 golden frames, each enlarged"
done
echo "1 passed, 0 failed"
