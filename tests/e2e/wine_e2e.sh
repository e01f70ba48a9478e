#!/usr/bin/env bash
# lodestack.exe under Wine and Xvfb: its window, its first frame against the Linux program's
# golden frame, a short game by real key events, and its two ways to end.
# usage: WINE=... WINEPREFIX=... wine_e2e.sh EXE GOLDEN-DIR REQUEST-CLOSE
set -u
EXE=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/wine_session.sh"
start_display

"$WINE" "$EXE" > "$WORK/game.log" 2>&1 &
GAME_PID=$!
WINDOW=$(find_window Lodestack)
sleep 1

geometry=$(xdotool getwindowgeometry "$WINDOW")
echo "$geometry"
grep -q "Position: 0,0" <<< "$geometry" || fail "window not at the top-left"
grep -q "Geometry: 480x480" <<< "$geometry" || fail "window not 480x480 (no border, no caption)"
[ "$(xdotool getwindowname "$WINDOW")" = Lodestack ] || fail "window not titled Lodestack"

screenshot "$WORK/menu.png"
diff=$(differing_pixels "$WORK/menu.png" "$GOLDEN/menu_start.bmp")
[ "$diff" = 0 ] || fail "the first frame differs from the Linux golden menu in $diff pixels"

xdotool windowfocus "$WINDOW"
sleep 0.3
xdotool key Return
sleep 1.8
screenshot "$WORK/falling.png"
[ "$(differing_pixels "$WORK/falling.png" "$GOLDEN/menu_start.bmp")" != 0 ] || fail "still in the menu"
sleep 3.2
screenshot "$WORK/fallen.png"
[ "$(differing_pixels "$WORK/falling.png" "$WORK/fallen.png" 200x420+30+30)" != 0 ] ||
    fail "the piece did not fall"
hold Left 0.3
screenshot "$WORK/moved.png"
[ "$(differing_pixels "$WORK/fallen.png" "$WORK/moved.png" 200x420+30+30)" != 0 ] ||
    fail "the piece did not move"
xdotool key space
sleep 0.3
screenshot "$WORK/paused.png"
pause=$(differing_pixels "$WORK/paused.png" "$GOLDEN/paused.bmp" 198x59+31+250)
[ "$pause" = 0 ] || fail "no pause panel ($pause pixels differ from the Linux frame)"

hold Escape 0.2
sleep 0.2
xdotool key Escape
sleep 0.2
xdotool key Return
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "Exit ended the game with $EXIT_CODE"

"$WINE" "$EXE" > "$WORK/game2.log" 2>&1 &
GAME_PID=$!
WINDOW=$(find_window Lodestack)
sleep 0.5
"$REQUEST_CLOSE" "$WINDOW"
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "a close request ended the game with $EXIT_CODE"
echo "1 passed, 0 failed"
