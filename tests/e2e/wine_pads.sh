#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lodestack.exe with gamepads under Wine, through a stand-in XInput library of the tests' own put
# beside the game, whose pads follow the states this script writes: A starts, the stick turns
# beyond its dead zone and not inside it, the D-pad moves, Start pauses (the golden panel) and
# resumes, a pad plugged in during play moves and pauses, and Back opens the menu, then moves to
# Exit, which A chooses. Windows 7's library is taken where Windows 8's is missing; with no
# XInput library at all the game plays by keys as before.
# usage: WINE=... WINEPREFIX=... wine_pads.sh EXE STAND-IN PLAYFIELD-PICTURE GOLDEN-DIR REPLAY-RECORDS REQUEST-CLOSE
set -u
EXE=$1 STAND_IN=$2 PLAYFIELD=$3 GOLDEN=$4 REPLAY_RECORDS=$5 REQUEST_CLOSE=$6
source "$(dirname "$0")/wine_session.sh"
start_display

# XInput's buttons.
A=1000 START=0010 BACK=0020 LEFT=0004 RIGHT=0008 LEFT_SHOULDER=0100 RIGHT_SHOULDER=0200

export LODESTACK_TEST_PADS=$WORK/pads.txt
# pads LINE...: the pads plugged in from now on, a line each (SLOT BUTTONS STICK-X STICK-Y, the
# stick's Y positive upwards), written whole at once.
pads() {
    printf '%s\n' "$@" > "$WORK/pads.new"
    mv "$WORK/pads.new" "$LODESTACK_TEST_PADS"
}
PLUGGED=("0 0000 0 0")
pads "${PLUGGED[@]}"

# push LINE: one pad's state for a few polls, the other pads plugged in holding nothing; then
# every pad lets go.
push() {
    local line others=()
    for line in "${PLUGGED[@]}"; do
        [ "${line%% *}" = "${1%% *}" ] || others+=("$line")
    done
    pads "${others[@]}" "$1"
    sleep 0.3
    pads "${PLUGGED[@]}"
    sleep 0.3
}

# game_folder NAME [LIBRARY]: the game in a folder of its own, with the stand-in beside it under
# the name LIBRARY; prints the game's path.
game_folder() {
    mkdir -p "$WORK/$1"
    cp "$EXE" "$WORK/$1/lodestack.exe"
    [ -z "${2:-}" ] || cp "$STAND_IN" "$WORK/$1/$2"
    echo "$WORK/$1/lodestack.exe"
}

# expect_move LINE SIDE WHY: pushing LINE moves the piece to SIDE, -1 for the left or 1 for the right.
expect_move() {
    local before after
    before=$(piece_column "$PLAYFIELD") || exit 1
    push "$1"
    after=$(piece_column "$PLAYFIELD") || exit 1
    [ $(( (after - before) * $2 )) -gt 0 ] || fail "$3 did not move the piece (column $before, then $after)"
}

# expect_pause: the pause panel, as the golden frame has it.
expect_pause() {
    screenshot "$WORK/paused.png"
    expect_pause_panel
}

expect_in_play() {
    screenshot "$WORK/play.png"
    [ "$(differing_pixels "$WORK/play.png" "$GOLDEN/menu_start.bmp")" != 0 ] || fail "$1: still in the menu"
}

game=$(game_folder pads xinput1_4.dll)
launch Lodestack "$WORK/game.log" env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=n" "$WINE" "$game" \
    --record "$WORK/game.rec"
xdo windowfocus "$WINDOW"
sleep 0.3
push "0 $A 0 0"
sleep 1.5                                    # the first piece has come
expect_in_play "A"
push "0 0000 0 8000"                         # the stick up, inside the dead zone
push "0 0000 0 20000"                        # and beyond it: a turn
expect_move "0 $LEFT 0 0" -1 "the D-pad's left"
push "0 $START 0 0"
expect_pause
push "0 $START 0 0"
push "0 $LEFT_SHOULDER 0 0"                  # the volume down a step
push "0 $RIGHT_SHOULDER 0 0"                 # and up again

PLUGGED=("0 0000 0 0" "1 0000 0 0")          # a second pad plugged in during play
pads "${PLUGGED[@]}"
sleep 2                                      # an empty slot is looked at again each second
expect_move "1 $RIGHT 0 0" 1 "the second pad's right"
push "1 $START 0 0"
expect_pause

push "0 $BACK 0 0"
expect_golden_menu
push "0 $BACK 0 0"                           # the cursor to Exit
push "0 $A 0 0"
wait_exit "$GAME_PID" 10
GAME_PID=
[ "$EXIT_CODE" = 0 ] || fail "Exit chosen by the pad ended the game with $EXIT_CODE"

# The key-downs the game got, as its recording has them: one a push, but none from the stick
# inside its dead zone.
expected="PadA Up Left Space Space 9 0 Right Space Esc Esc PadA"
got=$("$WINE" "$REPLAY_RECORDS" "$WORK/game.rec" 2> /dev/null | tr -d '\r' |
      awk '/^message key-down / { printf "%s%s", sep, $3; sep = " " }')
[ "$got" = "$expected" ] || fail "the pads' key-downs were: $got (expected: $expected)"

# Windows 7's library, where Windows 8's is missing.
game=$(game_folder windows7 xinput9_1_0.dll)
launch Lodestack "$WORK/windows7.log" \
    env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=d;xinput9_1_0=n" "$WINE" "$game"
xdo windowfocus "$WINDOW"
sleep 0.3
push "0 $A 0 0"
expect_in_play "A through xinput9_1_0.dll"
close_through_platform

# No XInput library: no pad, and the keys play as ever.
game=$(game_folder none)
launch Lodestack "$WORK/none.log" env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4,xinput9_1_0=d" "$WINE" "$game"
sleep 0.5
expect_golden_menu
play_short_game
expect_pause_panel
quit_through_menu
echo "1 passed, 0 failed"
