#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lodestack.exe under Wine and Xvfb: a key pressed and let go between two polls still acts at
# the next one, once, while auto-repeats and system keys are no such presses; losing the focus
# during play pauses the game, which the focus coming back does not undo; and losing it forgets
# a press not yet polled; 9 turns the volume down, its notice on the frame.
# usage: WINE=... WINEPREFIX=... wine_keys.sh EXE PLAYFIELD-PICTURE GOLDEN-DIR POST-MESSAGE REPLAY-RECORDS REQUEST-CLOSE
set -u
EXE=$1 PLAYFIELD=$2 GOLDEN=$3 POST_MESSAGE=$4 REPLAY_RECORDS=$5 REQUEST_CLOSE=$6
source "$(dirname "$0")/wine_session.sh"
start_display

tap() { xdo keydown "$1" sleep 0.01 keyup "$1"; }  # 10 ms, shorter than a poll's 50
post() { "$WINE" "$POST_MESSAGE" Lodestack "$@" || fail "could not post $*"; }

launch Lodestack "$WORK/game.log" "$WINE" "$EXE" --record "$WORK/game.rec"
xdo windowfocus "$WINDOW"
sleep 0.3
expect_volume_turned_to_60
xdo key Return
sleep 1.8                                     # the first piece has come

# what the game gets | columns the piece moves at the polls after it
# (the messages are WM_KEYDOWN or WM_SYSKEYDOWN of VK_LEFT; bit 30 of lParam marks a repeat)
CASES=(
    "tap Left|-1"
    "tap Right|1"
    "post 0x100,0x25,0x014B0001|-1"         # a fresh key-down message, with no key held
    "post 0x100,0x25,0x414B0001|0"          # an auto-repeat
    "post 0x104,0x25,0x214B0001|0"          # a system key-down, as with Alt held
)
column=$(piece_column "$PLAYFIELD") || exit 1
for row in "${CASES[@]}"; do
    IFS='|' read -r sent moved <<< "$row"
    $sent
    sleep 0.3                                 # several polls
    now=$(piece_column "$PLAYFIELD") || exit 1
    [ "$now" = $(( column + moved )) ] || fail "$sent: the piece went from column $column to $now"
    column=$now
done

# The focus to another program during play: the pause panel, which stays when the game gets the
# focus back (and a click into its window) until Space.
focus_another_program
sleep 0.3
screenshot "$WORK/paused.png"
expect_pause_panel
xdo windowfocus "$WINDOW"
sleep 0.1
xdo mousemove --window "$WINDOW" 340 150 click 1
sleep 1.8                                     # more than a gravity step
kill "$OTHER_PID"
screenshot "$WORK/still.png"
[ "$(differing_pixels "$WORK/paused.png" "$WORK/still.png")" = 0 ] ||
    fail "the game went on when it got the focus back"
xdo key space
sleep 0.3

# A press of Esc, then the focus lost and back before the next poll (the window never leaves the
# front here): once the focus was lost, no poll may see Esc down. A poll that came between the
# two messages may see it, and open the menu.
post 0x100,0x1B,0x00010001 0x6,0x0,0x0
sleep 0.3
close_through_platform
"$WINE" "$REPLAY_RECORDS" "$WORK/game.rec" 2> /dev/null | tr -d '\r' > "$WORK/records.txt"
awk '/^message key-down Esc$/ { pressed = 1; lost = 0 }
     pressed && /^message focus-lost$/ { lost = 1 }
     lost && /^key Esc down$/ { seen = 1 }
     END { exit !(lost && !seen) }' "$WORK/records.txt" ||
    fail "a press of Esc outlived the focus (or no focus loss after it was recorded)"
[ "$(grep -c '^message key-down 9$' "$WORK/records.txt")" = 4 ] || fail "the four presses of 9 were not recorded"
echo "1 passed, 0 failed"
