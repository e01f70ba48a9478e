#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A recording holds exactly the game that was played: a game by real keys under Xvfb, through the
# menu to level 99, with a pause, a focus loss during play, a game over and back to the menu, is
# recorded with the checksums of its frames as they were composed live; the recording played
# back must give exactly those lines. The game opens with the choices a settings file of its own
# keeps, other than the defaults, and plays back to the same lines with no saved file at all. On
# Linux the recording played back at its pace must take its own time, to within 5%.
# usage: live_checksums.sh linux GAME REPLAY-RECORDS GOLDEN-DIR
#        WINE=... WINEPREFIX=... live_checksums.sh windows EXE REPLAY-RECORDS GOLDEN-DIR
set -u
SYSTEM=$1 PROGRAM=$2 REPLAY_RECORDS=$3 GOLDEN=$4
source "$(dirname "$0")/program_session.sh"
cd "$WORK"   # the Windows program is given names relative to here

# Under Wine the settings are the prefix's %APPDATA%, which the session cleared and which the
# tests on the prefix take in turn.
if [ "$SYSTEM" = linux ]; then
    players_folders=("$XDG_CONFIG_HOME/lodestack" "$XDG_DATA_HOME/lodestack")
else
    players_folders=("$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Lodestack")
fi
mkdir -p "${players_folders[0]}"
printf 'lodestack settings 1\nstart-level 40\ndifficulty normal\nsound off\nvolume 3\n' > "${players_folders[0]}/settings"
KEEP_PLAYERS_FILES=1 launch Lodestack "$WORK/game.log" "${GAME[@]}" --record game.lsr --checksums live.txt
xdo windowfocus "$WINDOW"
sleep 0.3
xdo key Down Return                     # the start level's screen
xdo key --repeat 98 --delay 10 Up       # to level 99, where a piece falls a row every 15 ms
xdo key Return Up Return                # back, the cursor to Start, and the game begins
sleep 0.4
xdo key space                           # a pause
sleep 1.5
xdo key space
sleep 0.3
focus_another_program                   # the focus lost in play pauses the game
sleep 0.5
xdo windowfocus "$WINDOW"
sleep 0.1
xdo mousemove --window "$WINDOW" 340 150 click 1
kill "$OTHER_PID"
sleep 0.2
xdo key space
sleep 6                                 # more than the stack needs to reach the top
screenshot "$WORK/over.png"
[ "$(differing_pixels "$WORK/over.png" "$GOLDEN/game_over.bmp" 198x59+31+250)" = 0 ] ||
    fail "no game over after a while at level 99"
quit_through_menu

frames=$(grep -c '^[0-9]' live.txt)
[ "$frames" -gt 50 ] || fail "only $frames frames were written while the game was played"
grep -qx 'score [0-9]* level 99' <(tr -d '\r' < live.txt) || fail "the live lines end with: $(tail -n 1 live.txt)"
# The header holds the choices the game opened with: level 40, Normal, the sound off at 3.
[ "$(od -An -tu1 -j4 -N5 game.lsr | tr -s ' ')" = " 2 40 2 1 3" ] ||
    fail "the recording's header is$(od -An -tu1 -N9 game.lsr)"
rm -rf "${players_folders[@]}"
"${GAME[@]}" --replay game.lsr --checksums replayed.txt --headless 2> "$WORK/replay.log" ||
    fail "the recording did not play back"
cmp live.txt replayed.txt || {
    diff live.txt replayed.txt | head -n 4
    fail "the recording plays back to other frames than the game played"
}
echo "$frames frames, the same live and played back"

# ms_taken ARGS...: how long the game takes from its start to its end, run with ARGS.
ms_taken() {
    local started
    started=$(date +%s%N)
    "${GAME[@]}" "$@" 2> "$WORK/paced.log" || fail "the paced replay of $* ended with $?"
    echo $(( ($(date +%s%N) - started) / 1000000 ))
}

if [ "$SYSTEM" = linux ]; then
    ticks=$("$REPLAY_RECORDS" game.lsr | sed -n 's/^tick //p')
    recorded_ms=$(( $(tail -n 1 <<< "$ticks") - $(head -n 1 <<< "$ticks") ))
    # What the program's start and end cost is measured on a game that ends at once: the set-up's
    # tick, the three clocks started at the same tick, and the quit message.
    printf 'LSRP\001\240\020\047\000\000\301\233\000\000\000\000' > no_time.lsr
    start_and_end_ms=$(ms_taken --replay no_time.lsr) || exit 1
    taken_ms=$(ms_taken --replay game.lsr) || exit 1
    paced_ms=$(( taken_ms - start_and_end_ms ))
    echo "the game took $recorded_ms ms; its paced replay $taken_ms ms, $start_and_end_ms of them to start and end"
    [ $(( paced_ms * 100 )) -ge $(( recorded_ms * 95 )) ] && [ $(( paced_ms * 100 )) -le $(( recorded_ms * 105 )) ] ||
        fail "the paced replay took $paced_ms ms for a game of $recorded_ms ms"
fi
echo "1 passed, 0 failed"
