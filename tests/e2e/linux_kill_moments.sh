#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program killed with SIGKILL at five moments of one scripted game, recorded with its
# live checksums: each recording holds every tick of the game but its last second's, and plays
# back with exit code 3 to the frames the game showed.
# usage: linux_kill_moments.sh GAME REPLAY-RECORDS
set -u
GAME=$1 REPLAY_RECORDS=$2
source "$(dirname "$0")/x11_session.sh"
start_display
export SDL_AUDIODRIVER=dummy
cd "$WORK"

# The game's steps, one a moment: the menu, a game begun, a piece moved, paused, and played on.
STEPS=(
    "sleep 0.6"
    "xdo key Return; sleep 0.6"
    "hold Left 0.3; sleep 0.3"
    "xdo key space; sleep 0.6"
    "xdo key space Up; hold Down 0.4; sleep 0.2"
)

# kill_now PID: SIGKILL, then the tick the game's clock (the monotonic one, in ms) read just after.
kill_now() {
    python3 -c 'import os, sys, time
os.kill(int(sys.argv[1]), 9)
print(int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000) % 2**32)' "$1"
}

for moment in 1 2 3 4 5; do
    rm -f game.lsr live.txt replayed.txt
    launch Lodestack "$WORK/game.log" "$GAME" --record game.lsr --checksums live.txt
    xdo windowfocus "$WINDOW"
    for ((step = 0; step < moment; ++step)); do
        eval "${STEPS[step]}"
    done
    killed_at=$(kill_now "$GAME_PID")
    wait "$GAME_PID" 2> /dev/null
    GAME_PID=

    "$GAME" --replay game.lsr --checksums replayed.txt --headless 2> "$WORK/replay.log"
    code=$?
    [ "$code" = 3 ] || fail "moment $moment: the recording played back with exit code $code, not 3"
    last_line=$(tail -n 1 replayed.txt)
    [[ $last_line =~ ^cut\ at\ byte\ [0-9]+\ tick\ ([0-9]+)$ ]] || fail "moment $moment: the replay ends with: $last_line"
    last_tick=${BASH_REMATCH[1]}
    [ "$last_tick" = "$("$REPLAY_RECORDS" game.lsr 2> /dev/null | sed -n 's/^tick //p' | tail -n 1)" ] ||
        fail "moment $moment: the cut is not at the recording's last tick"
    lost_ms=$(( (killed_at - last_tick + 2**32) % 2**32 ))
    echo "moment $moment: the recording ends $lost_ms ms before the kill, $(( $(wc -l < replayed.txt) - 1 )) frames"
    [ "$lost_ms" -le 1000 ] || fail "moment $moment: the last $lost_ms ms of the game were lost"
    # The frames both files hold are the same: the live ones and the ones played back.
    frames=$(( $(wc -l < replayed.txt) - 1 ))
    live=$(grep -c '^[0-9]' live.txt)
    common=$(( frames < live ? frames : live ))
    cmp -s <(head -n "$common" replayed.txt) <(head -n "$common" live.txt) ||
        fail "moment $moment: the recording plays back to other frames than the game showed"
done
echo "1 passed, 0 failed"
