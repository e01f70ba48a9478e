#!/usr/bin/env bash
# The Linux program under Xvfb: its window, its first frame, a short game by real key events,
# and its two ways to end.
# usage: linux_e2e.sh GAME GOLDEN-DIR REQUEST-CLOSE
set -u
GAME=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/x11_session.sh"
start_display
export SDL_AUDIODRIVER=dummy

"$GAME" 2> "$WORK/game.log" &
GAME_PID=$!
WINDOW=$(find_window Lodestack)
sleep 0.5

geometry=$(xdotool getwindowgeometry "$WINDOW")
echo "$geometry"
grep -q "Position: 0,0" <<< "$geometry" || fail "window not at the top-left"
grep -q "Geometry: 480x480" <<< "$geometry" || fail "window not 480x480"

screenshot "$WORK/menu.png"
diff=$(differing_pixels "$WORK/menu.png" "$GOLDEN/menu_start.bmp")
[ "$diff" = 0 ] || fail "the first frame differs from the golden menu in $diff pixels"

xdotool windowfocus "$WINDOW"
sleep 0.2
xdotool key Return                      # Start: the first piece comes within 1.5 s
sleep 1.8
screenshot "$WORK/falling.png"
[ "$(differing_pixels "$WORK/falling.png" "$GOLDEN/menu_start.bmp")" != 0 ] || fail "still in the menu"
sleep 3.2                                # two more gravity steps: the piece falls
screenshot "$WORK/fallen.png"
[ "$(differing_pixels "$WORK/falling.png" "$WORK/fallen.png" 200x420+30+30)" != 0 ] ||
    fail "the piece did not fall"
hold Left 0.3                            # a few polls: a few columns to the left
screenshot "$WORK/moved.png"
[ "$(differing_pixels "$WORK/fallen.png" "$WORK/moved.png" 200x420+30+30)" != 0 ] ||
    fail "the piece did not move"
xdotool key space
sleep 0.3
screenshot "$WORK/paused.png"
pause=$(differing_pixels "$WORK/paused.png" "$GOLDEN/paused.bmp" 198x59+31+250)
[ "$pause" = 0 ] || fail "no pause panel ($pause pixels differ)"
sleep 1.8
screenshot "$WORK/still.png"
[ "$(differing_pixels "$WORK/paused.png" "$WORK/still.png")" = 0 ] || fail "the game moved while paused"

hold Escape 0.2                          # polled: back to the menu; repeats move the cursor
sleep 0.2
xdotool key Escape                       # the cursor to Exit
sleep 0.2
xdotool key Return
wait_exit "$GAME_PID" 5
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "Exit ended the game with $EXIT_CODE"

"$GAME" 2> "$WORK/game2.log" &
GAME_PID=$!
WINDOW=$(find_window Lodestack)
sleep 0.3
"$REQUEST_CLOSE" "$WINDOW"
wait_exit "$GAME_PID" 5
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "a close request ended the game with $EXIT_CODE"

DISPLAY=:99999 "$GAME" 2> "$WORK/nodisplay.log"
code=$?
grep -q "CreateWindow failed!" "$WORK/nodisplay.log" || fail "no CreateWindow message"
[ "$code" = 255 ] || fail "without a display the game ended with $code"
echo "1 passed, 0 failed"
