#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program enlarged and fullscreen, under Xvfb with a window manager (openbox, which
# does what a desktop does with fullscreen and drag requests): --scale 2 gives a 960 x 960
# window showing the golden menu with each pixel a square of four, the drag still moves it, and
# F11 or Alt+Enter show the frame at the largest whole scale, centred on black, and back; and
# without the option, a desktop whose X resources ask for twice gets the 960 x 960 window. A
# window of another colour lies behind the game all along, so that wherever the game leaves its
# pixels unpainted (around the frame in fullscreen, or when only the window's height changed) the
# screen shows it rather than black (a change of the height alone is linux_fit_e2e.sh's, where no
# window manager holds the window to its size).
# usage: linux_scale_e2e.sh GAME GOLDEN-DIR REQUEST-CLOSE
set -u
GAME=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/x11_session.sh"
XVFB_SCREEN=1280x1024x24 start_display
export SDL_AUDIODRIVER=dummy
openbox --sm-disable > "$WORK/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill "$OPENBOX_PID" "${BEHIND_PID:-}" 2> /dev/null; stop_display' EXIT
sleep 0.5
xmessage -bg magenta -fg magenta -geometry 1280x1024+0+0 -buttons "" "behind" 2> /dev/null &
BEHIND_PID=$!
find_window xmessage "$BEHIND_PID" > /dev/null

"$CONVERT" "$GOLDEN/menu_start.bmp" -sample 200% "$WORK/menu_2x.png"
# The whole screen as fullscreen shows it: 1280 x 1024 holds the frame twice (960), centred.
"$CONVERT" -size 1280x1024 xc:black "$WORK/menu_2x.png" -geometry +160+32 -composite "$WORK/fullscreen.png"

launch Lodestack "$WORK/game.log" "$GAME" --scale 2
sleep 0.5
expect_geometry 0,0 960x960 "--scale 2 is not a 960 x 960 window at the origin"
expect_screen "$WORK/menu_2x.png" 960x960+0+0 "the first frame is not the golden menu enlarged twice"

xdo mousemove --window "$WINDOW" 300 300
xdo mousedown 1
sleep 0.2
xdo mousemove_relative -- 100 60
sleep 0.2
xdo mouseup 1
sleep 0.3
expect_geometry 100,60 960x960 "the drag did not move the enlarged window"

xdo windowfocus "$WINDOW"
sleep 0.3
for toggle in F11 alt+Return; do
    xdo key "$toggle"
    sleep 1
    expect_geometry 0,0 1280x1024 "$toggle did not make the window fullscreen"
    expect_screen "$WORK/fullscreen.png" 1280x1024+0+0 \
        "fullscreen after $toggle is not the frame centred on black"
    xdo key "$toggle"
    sleep 1
    expect_geometry 100,60 960x960 "$toggle again did not bring the window back"
    expect_screen "$WORK/menu_2x.png" 960x960+100+60 "back from fullscreen, the frame is not whole"
done

"$REQUEST_CLOSE" "$WINDOW"
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "a close request ended the game with $EXIT_CODE"

# A desktop at twice the scale says so in its X resources, as xrdb puts them on the root
# window; without --scale the game follows it.
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xcursor.size:\t48\nXft.dpi:\t192\n')"
launch Lodestack "$WORK/game.log" "$GAME"
sleep 0.5
expect_geometry 0,0 960x960 "on a desktop of Xft.dpi 192 the window is not 960 x 960"
expect_screen "$WORK/menu_2x.png" 960x960+0+0 "on a desktop at twice, the first frame is not the menu enlarged twice"
"$REQUEST_CLOSE" "$WINDOW"
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "a close request ended the game with $EXIT_CODE"
echo "1 passed, 0 failed"
