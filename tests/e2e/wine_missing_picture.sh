#!/usr/bin/env bash
# lodestack.exe built without its pause picture: one "Error" box with the platform's error
# code, and then the game runs without the picture.
# usage: WINE=... WINEPREFIX=... wine_missing_picture.sh EXE GOLDEN-DIR
set -u
EXE=$1 GOLDEN=$2
source "$(dirname "$0")/wine_session.sh"
start_display

WINEDEBUG=-all,trace+win "$WINE" "$EXE" > "$WORK/game.log" 2>&1 &
GAME_PID=$!
BOX=$(find_window Error)
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^Error$' | wc -l)" = 1 ] || fail "not exactly one box"
xdotool search --onlyvisible --name '^Lodestack$' > /dev/null && fail "the game went on before the box"
text='set_window_text L"LoadResource failed: error code 1814\n"'
count=$(grep -a -c -F "$text" "$WORK/game.log")
[ "$count" = 1 ] || fail "the box's text was not shown once ($count)"

xdotool windowfocus "$BOX"
sleep 0.2
xdotool key Return
WINDOW=$(find_window Lodestack)
sleep 1
[ "$(xdotool search --onlyvisible --name '^Error$' | wc -l)" = 0 ] || fail "a second box"
screenshot "$WORK/menu.png"
[ "$(differing_pixels "$WORK/menu.png" "$GOLDEN/menu_start.bmp")" = 0 ] || fail "the menu is not shown"

xdotool windowfocus "$WINDOW"
sleep 0.3
xdotool key Return
sleep 1.8
xdotool key space                        # paused, with no panel to show
sleep 0.3
screenshot "$WORK/paused.png"
[ "$(differing_pixels "$WORK/paused.png" "$GOLDEN/paused.bmp" 198x59+31+250)" != 0 ] ||
    fail "a pause panel was drawn from a missing picture"
hold Escape 0.2
sleep 0.2
xdotool key Escape
sleep 0.2
xdotool key Return
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "Exit ended the game with $EXIT_CODE"
echo "1 passed, 0 failed"
