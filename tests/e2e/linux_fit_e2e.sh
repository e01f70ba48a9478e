#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program's window always fits its screen, under Xvfb with no window manager: on each
# screen of the table, with the desktop's scale its X resources give and the work area a panel
# leaves (as _NET_WORKAREA on the root window says it, where SDL reads it), the window has the
# size of the largest whole scale that fits, is placed inside the work area, and a --scale too
# large is lowered with one line saying so.
# usage: linux_fit_e2e.sh GAME REQUEST-CLOSE GOLDEN-DIR
set -u
GAME=$1 REQUEST_CLOSE=$2 GOLDEN=$3
source "$(dirname "$0")/x11_session.sh"
export SDL_AUDIODRIVER=dummy

# name | screen | Xft.dpi | the work area (x, y, width, height), none for the whole screen |
# options | the window's corner and size | its line on standard error, none for no line
CASES=(
    "a laptop at 150%|1366x768|144|none||0,0|480x480|none"
    "--scale 2 on that laptop|1366x768|96|none|--scale 2|0,0|480x480|Lodestack: --scale 2 does not fit this 1366x768 screen: showing at 1"
    "1280 x 1000 at 200%|1280x1000|192|none||0,0|960x960|none"
    "the same less a 48-pixel panel at the top|1280x1000|192|0, 48, 1280, 952||0,48|480x480|none"
    "--scale 3 on that screen|1280x1000|96|0, 48, 1280, 952|--scale 3|0,48|480x480|Lodestack: --scale 3 does not fit this 1280x1000 screen: showing at 1"
)
for row in "${CASES[@]}"; do
    IFS='|' read -r name screen dpi area options corner size line <<< "$row"
    XVFB_SCREEN=${screen}x24 start_display
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
    [ "$area" = none ] || xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$area"
    launch Lodestack "$WORK/game.log" "$GAME" $options   # unquoted: the options are words
    sleep 0.5
    expect_geometry "$corner" "$size" "$name: the window is not at $corner, $size"
    "$REQUEST_CLOSE" "$WINDOW"
    wait_exit "$GAME_PID" 10
    GAME_PID=
    [ "$EXIT_CODE" = 0 ] || fail "$name: a close request ended the game with $EXIT_CODE"
    said=$(grep -av '^ALSA lib' "$WORK/game.log")
    [ "$line" = none ] && line=
    [ "$said" = "$line" ] || fail "$name: it said: $said"
    echo "$name: at $corner, $size${line:+, \"$line\"}"
    stop_display
    trap - EXIT
done
# A window made higher alone, as nothing but a window manager's own choice does, over a window of
# another colour: the frame as large as before, centred, on black, the other window shown
# nowhere.
XVFB_SCREEN=1280x1000x24 start_display
xmessage -bg magenta -fg magenta -geometry 1280x1000+0+0 -buttons "" "behind" 2> /dev/null &
BEHIND_PID=$!
trap 'kill "$BEHIND_PID" 2> /dev/null; stop_display' EXIT
find_window xmessage "$BEHIND_PID" > /dev/null
launch Lodestack "$WORK/game.log" "$GAME" --scale 2
expect_geometry 0,0 960x960 "--scale 2 on 1280 x 1000"
"$CONVERT" -size 960x1000 xc:black \( "$GOLDEN/menu_start.bmp" -sample 200% \) -geometry +0+20 -composite \
    "$WORK/taller.png"
xdo windowsize "$WINDOW" 960 1000
expect_geometry 0,0 960x1000 "the window did not take a new height"
expect_screen "$WORK/taller.png" 960x1000+0+0 "a window higher alone does not show the frame centred on black"
"$REQUEST_CLOSE" "$WINDOW"
wait_exit "$GAME_PID" 10
GAME_PID=
echo "a window higher alone: the frame centred on black"
echo "1 passed, 0 failed"
