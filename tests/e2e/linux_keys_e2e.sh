#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program's keys under Xvfb, by real key events: the keypad's arrows without NumLock
# and Alt with a key read as on Windows, a tap shorter than a poll still acts exactly once, and
# losing the focus in play pauses the game; 9 turns the volume down, its notice on the frame.
# usage: linux_keys_e2e.sh GAME GOLDEN-DIR RES-DIR REQUEST-CLOSE
set -u
GAME=$1 GOLDEN=$2 RES=$3 REQUEST_CLOSE=$4
source "$(dirname "$0")/x11_session.sh"
start_display
export SDL_AUDIODRIVER=dummy

expect_menu_unchanged() {
    screenshot "$WORK/menu.png"
    [ "$(differing_pixels "$WORK/menu.png" "$GOLDEN/menu_start.bmp")" = 0 ] || fail "$1"
}

# tap KEY MILLISECONDS: down and up again, shorter than the 51 ms between two polls.
tap() { xdo keydown "$1"; sleep "0.0$2"; xdo keyup "$1"; }

launch Lodestack "$WORK/game.log" "$GAME"
xdo windowfocus "$WINDOW"
sleep 0.4

xdo key alt+Down
sleep 0.2
expect_menu_unchanged "Alt+Down moved the menu's cursor"
xdo key KP_Down
sleep 0.2
screenshot "$WORK/level.png"
[ "$(differing_pixels "$WORK/level.png" "$GOLDEN/menu_start.bmp")" != 0 ] ||
    fail "keypad 2 did not move the cursor"
xdo key KP_Up
sleep 0.2
expect_menu_unchanged "keypad 8 did not move the cursor back"
expect_volume_turned_to_60

xdo key Return
sleep 1.8
start=$(piece_column "$RES/playfield.bmp")
tap Left 10
sleep 0.2
[ "$(piece_column "$RES/playfield.bmp")" = $(( start - 1 )) ] || fail "a 10 ms tap of Left did not move the piece one column"
for _ in 1 2 3; do  # each in a poll interval of its own, with room to spare on a busy machine
    xdo key Right
    sleep 0.3
done
[ "$(piece_column "$RES/playfield.bmp")" = $(( start + 2 )) ] || fail "three quick taps of Right did not move it three columns"
tap KP_Left 0
sleep 0.2
[ "$(piece_column "$RES/playfield.bmp")" = $(( start + 1 )) ] || fail "keypad 4 without NumLock did not move it left"

xdo key Escape
sleep 0.4
screenshot "$WORK/escaped.png"
[ "$(differing_pixels "$WORK/escaped.png" "$GOLDEN/menu_start.bmp" 480x200+0+0)" = 0 ] ||
    fail "a quick tap of Esc in play did not open the menu"

xdo key Return
sleep 0.4
focus_another_program
sleep 0.5
screenshot "$WORK/away.png"
[ "$(differing_pixels "$WORK/away.png" "$GOLDEN/paused.bmp" 198x59+31+250)" = 0 ] ||
    fail "losing the focus in play did not pause the game"
xdo windowfocus "$WINDOW"
sleep 0.5
kill "$OTHER_PID"
screenshot "$WORK/back.png"
[ "$(differing_pixels "$WORK/back.png" "$GOLDEN/paused.bmp" 198x59+31+250)" = 0 ] ||
    fail "the focus coming back resumed the game"

"$REQUEST_CLOSE" "$WINDOW"
wait_exit "$GAME_PID" 10
GAME_PID=
echo "1 passed, 0 failed"
