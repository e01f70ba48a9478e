#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lodestack.exe built without its pause picture: one "Error" box with the platform's error
# code, and then the game runs without the picture.
# usage: WINE=... WINEPREFIX=... wine_missing_picture.sh EXE GOLDEN-DIR
set -u
EXE=$1 GOLDEN=$2
source "$(dirname "$0")/wine_session.sh"
start_display

# Wine's window trace shows the texts that windows are given, the box's among them.
launch Error "$WORK/game.log" env WINEDEBUG=-all,trace+win "$WINE" "$EXE"
BOX=$WINDOW
sleep 0.5
[ "$(xdo search --onlyvisible --name '^Error$' | wc -l)" = 1 ] || fail "not exactly one box"
xdo search --onlyvisible --name '^Lodestack$' > /dev/null && fail "the game went on before the box"
text='set_window_text L"LoadResource failed: error code 1814\n"'
count=$(grep -a -c -F "$text" "$WORK/game.log")
[ "$count" = 1 ] || fail "the box's text was not shown once ($count)"

xdo windowfocus "$BOX"
sleep 0.2
xdo key Return
WINDOW=$(find_window Lodestack "$GAME_PID") || exit 1
sleep 1
[ "$(xdo search --onlyvisible --name '^Error$' | wc -l)" = 0 ] || fail "a second box"
expect_golden_menu
play_short_game
[ "$(differing_pixels "$WORK/paused.png" "$GOLDEN/paused.bmp" 198x59+31+250)" != 0 ] ||
    fail "a pause panel was drawn from a missing picture"
quit_through_menu
echo "1 passed, 0 failed"
