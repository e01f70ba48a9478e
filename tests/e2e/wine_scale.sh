#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lodestack.exe enlarged under Wine: without --scale the window follows the DPI that the prefix's
# registry gives the monitor (LogPixels), and a change of it, which the stand-in XInput library
# sends from inside the game's process as Windows would; --scale N gives a window 480N pixels a
# side whatever the DPI; the drag moves the window at any size; F11 and Alt+Enter show the frame
# at the largest whole factor that fits the screen, centred on black, where the drag does not
# move it, and again bring the window back where it was, as large as it was; Alt+F4 still closes
# it. Each frame shown is the golden menu, or the golden frame the menu's cursor makes, with each
# pixel a square.
# The window is never larger than the screen's work area: a DPI or a --scale asking for more is
# lowered to the largest whole factor that fits, the option with one line saying so, and the
# window goes below a panel.
# usage: WINE=... WINEPREFIX=... wine_scale.sh EXE STAND-IN GOLDEN-DIR REQUEST-CLOSE
set -u
EXE=$1 STAND_IN=$2 GOLDEN=$3 REQUEST_CLOSE=$4
source "$(dirname "$0")/wine_session.sh"
XVFB_SCREEN=2000x1600x24 start_display

# log_pixels DPI: the DPI Wine gives the monitor from now on; "none" for no setting (96). The
# prefix is the other tests' too: it gets back what it had.
DESKTOP_KEY='HKCU\Control Panel\Desktop'
log_pixels() {
    if [ "$1" = none ]; then
        "$WINE" reg delete "$DESKTOP_KEY" /v LogPixels /f > /dev/null 2>&1 || true
    else
        "$WINE" reg add "$DESKTOP_KEY" /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1 ||
            fail "could not set LogPixels to $1"
    fi
}
had=$("$WINE" reg query "$DESKTOP_KEY" /v LogPixels 2> /dev/null | tr -d '\r' | awk '$1 == "LogPixels" { print $3 }')
[ -n "$had" ] && had=$(( had )) || had=none
# A wineserver keeps the work area it read when it started: the prefix's next test must not get
# the panel below, so the wineserver is stopped once the panel has gone.
restart_wineserver() {
    "$(dirname "$WINE")/wineserver" -k 2> /dev/null || true
    "$(dirname "$WINE")/wineserver" -w 2> /dev/null || true
}
trap 'kill "${BEHIND_PID:-}" 2> /dev/null; xprop -root -remove _NET_WORKAREA 2> /dev/null; log_pixels "$had"; restart_wineserver; stop_display' EXIT

# A window of another colour behind the game all along: wherever the game leaves its pixels
# unpainted (around the frame in fullscreen, or when only its height changed), the screen shows it.
xmessage -bg magenta -fg magenta -geometry 2000x1600+0+0 -buttons "" "behind" 2> /dev/null &
BEHIND_PID=$!
find_window xmessage "$BEHIND_PID" > /dev/null

for factor in 1 2 3; do
    "$CONVERT" "$GOLDEN/menu_start.bmp" -sample "${factor}00%" "$WORK/menu_${factor}x.png"
    "$CONVERT" "$GOLDEN/menu_difficulty_item.bmp" -sample "${factor}00%" "$WORK/difficulty_${factor}x.png"
done
# The window at twice made 40 rows higher alone: the frame as large, centred, black above and below.
"$CONVERT" -size 960x1000 xc:black "$WORK/menu_2x.png" -geometry +0+20 -composite "$WORK/taller.png"
# The whole screen as fullscreen shows it: 2000 x 1600 holds the frame three times (1440), centred.
for frame in menu difficulty; do
    "$CONVERT" -size 2000x1600 xc:black "$WORK/${frame}_3x.png" -geometry +280+80 -composite \
        "$WORK/${frame}_fullscreen.png"
done

# The stand-in beside the game, for the DPI changes; it plugs in no pad.
mkdir "$WORK/game"
cp "$EXE" "$WORK/game/lodestack.exe"
cp "$STAND_IN" "$WORK/game/xinput1_4.dll"
export LODESTACK_TEST_PADS=$WORK/script.txt
: > "$LODESTACK_TEST_PADS"

# start_game OPTION...: the game from its folder, its window found and given the focus.
start_game() {
    launch Lodestack "$WORK/game.log" env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=n" "$WINE" \
        "$WORK/game/lodestack.exe" "$@"
    sleep 0.5
    xdo windowfocus "$WINDOW"
    sleep 0.3
}

close_game() {
    close_through_platform
    sleep 0.3
}

# LogPixels | options | the window | the golden menu enlarged | the line on standard error
LOWERED="Lodestack: --scale 4 does not fit this 2000x1600 screen: showing at 3"
CASES=(
    "192||960x960|2|"
    "144||960x960|2|"                         # 1.5 rounds up
    "96||480x480|1|"
    "96|--scale 3|1440x1440|3|"
    "384||1440x1440|3|"                       # four times would not fit the screen
    "96|--scale 4|1440x1440|3|$LOWERED"
)
for row in "${CASES[@]}"; do
    IFS='|' read -r dpi options size factor line <<< "$row"
    log_pixels "$dpi"
    start_game $options                   # unquoted: the options are words
    expect_geometry 0,0 "$size" "LogPixels $dpi, options '$options'"
    expect_screen "$WORK/menu_${factor}x.png" "$size+0+0" \
        "LogPixels $dpi, options '$options': the frame is not the golden menu enlarged $factor times"
    close_game
    said=$(tr -d '\r' < "$WORK/game.log" | grep -av '^ALSA lib')
    [ "$said" = "$line" ] || fail "LogPixels $dpi, options '$options': it said: $said"
done

# expect_cursor_moves PLACE SUFFIX WHY: Down three times takes the menu's cursor to Difficulty
# and Up three times back, each frame shown in the screen's crop PLACE as the golden frame
# (difficulty_SUFFIX.png, menu_SUFFIX.png): what changes is shown, and nothing else.
expect_cursor_moves() {
    xdo key Down Down Down
    sleep 0.5
    expect_screen "$WORK/difficulty_$2.png" "$1" "$3: the cursor on Difficulty"
    xdo key Up Up Up
    sleep 0.5
    expect_screen "$WORK/menu_$2.png" "$1" "$3: the cursor back on Start"
}

# drag_window X Y: a press inside the window, moved by X, Y before it is let go.
drag_window() {
    xdo mousemove --window "$WINDOW" 200 200
    xdo mousedown 1
    sleep 0.2
    xdo mousemove_relative -- "$1" "$2"
    sleep 0.2
    xdo mouseup 1
    sleep 0.3
}

# --scale wins over the DPI, and over a change of it.
log_pixels 192
start_game --scale 1
expect_geometry 0,0 480x480 "LogPixels 192, --scale 1"
expect_screen "$WORK/menu_1x.png" 480x480+0+0 "LogPixels 192, --scale 1: the frame is not the golden menu"
echo "dpi 288 200 100" > "$LODESTACK_TEST_PADS"
sleep 2                                       # the stand-in is asked within a second
expect_geometry 0,0 480x480 "with --scale 1, at a DPI of 288"
close_game
: > "$LODESTACK_TEST_PADS"
log_pixels 96

# expect_scaled_size DPI ANSWER: asked its size at DPI before a move to a monitor of it, as
# Windows asks, the window answers ANSWER ("1 960x960"; "0 0x0" where it leaves it to Windows).
expect_scaled_size() {
    echo "scaledsize $1" > "$LODESTACK_TEST_PADS"
    for _ in $(seq 30); do
        grep -qxF "scaled size at $1: $2" < <(tr -d '\r' < "$WORK/game.log") && return 0
        sleep 0.1
    done
    fail "asked its size at $1 dpi, the window did not answer $2"
}

# The monitor's DPI changes under the window (to 192, suggesting a rectangle at 200,100; then back
# to 96, at 300,150): the window takes the new scale at the suggested place, drags enlarged too,
# and comes back from fullscreen as large as it was. Before, asked its size at a DPI, it says the
# size of that DPI's scale, as large as fits the screen (384 would be four times, 1920).
start_game
expect_scaled_size 192 "1 960x960"
expect_scaled_size 384 "1 1440x1440"
echo "dpi 192 200 100" > "$LODESTACK_TEST_PADS"
sleep 2
expect_geometry 200,100 960x960 "at a DPI of 192"
expect_screen "$WORK/menu_2x.png" 960x960+200+100 "at a DPI of 192, the frame is not enlarged twice"
expect_cursor_moves 960x960+200+100 2x "at a DPI of 192"
drag_window 100 60
expect_geometry 300,160 960x960 "the drag did not move the enlarged window"
xdo key F11
sleep 1
expect_screen "$WORK/menu_fullscreen.png" 2000x1600+0+0 "fullscreen from twice is not the frame centred on black"
xdo key F11
sleep 1
expect_geometry 300,160 960x960 "back from fullscreen, the window is not as large as it was"
expect_screen "$WORK/menu_2x.png" 960x960+300+160 "back from fullscreen, the frame is not enlarged twice"
echo "size 960 1000" > "$LODESTACK_TEST_PADS"
expect_geometry 300,160 960x1000 "the window did not take a new height"
expect_screen "$WORK/taller.png" 960x1000+300+160 "a window higher alone does not show the frame centred on black"
echo "dpi 96 300 150" > "$LODESTACK_TEST_PADS"
sleep 2
expect_geometry 300,150 480x480 "back at a DPI of 96"
expect_screen "$WORK/menu_1x.png" 480x480+300+150 "back at a DPI of 96, the frame is not the golden menu"

# Fullscreen and back at the frame's own size, by either key.
for toggle in F11 alt+Return; do
    xdo key "$toggle"
    sleep 1
    expect_geometry 0,0 2000x1600 "$toggle did not make the window fill the screen"
    expect_screen "$WORK/menu_fullscreen.png" 2000x1600+0+0 "fullscreen after $toggle is not the frame centred on black"
    drag_window 100 60
    expect_geometry 0,0 2000x1600 "a drag moved the window filling the screen"
    expect_cursor_moves 2000x1600+0+0 fullscreen "fullscreen after $toggle"
    [ "$toggle" = F11 ] && expect_scaled_size 144 "0 0x0"
    xdo key "$toggle"
    sleep 1
    expect_geometry 300,150 480x480 "$toggle again did not bring the window back"
    expect_screen "$WORK/menu_1x.png" 480x480+300+150 "back from fullscreen, the frame is not the golden menu"
done

# Alt+F4 is still the platform's close.
xdo key alt+F4
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "Alt+F4 ended the game with $EXIT_CODE"
GAME_PID=

# A panel of 200 rows at the top, as a desktop says it in _NET_WORKAREA, which Wine reads for
# the monitor's work area when its wineserver starts: at 288 dpi three times (1440) would not fit
# the 1400 rows left, so the window is twice as large, below the panel.
restart_wineserver
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 200, 2000, 1400"
: > "$LODESTACK_TEST_PADS"
log_pixels 288
start_game
expect_geometry 0,200 960x960 "LogPixels 288 under a panel of 200 rows"
expect_screen "$WORK/menu_2x.png" 960x960+0+200 "under the panel, the frame is not the golden menu enlarged twice"
close_game
echo "1 passed, 0 failed"
