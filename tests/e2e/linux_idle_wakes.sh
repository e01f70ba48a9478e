#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Linux game with nothing to change wakes only a few times a second, not at every frame and
# poll: over two seconds of the idle menu, and of a paused game, its waits (ppoll, counted by
# strace) are at most ten a second, where a wake for each frame and poll would be fifty. A count
# of waits, not a time: a loaded machine can only make it smaller.
# usage: linux_idle_wakes.sh GAME REQUEST-CLOSE
set -u
GAME=$1 REQUEST_CLOSE=$2
source "$(dirname "$0")/x11_session.sh"
start_display
trace_quietly
MOST_WAITS=20

launch Lodestack "$WORK/game.log" strace -f -ttt -e trace=ppoll -o "$WORK/waits.txt" "$GAME"
sleep 1

# waits_over_two_seconds: the game's waits over the next two seconds.
waits_over_two_seconds() {
    local from to
    from=$(date +%s.%N)
    sleep 2
    to=$(date +%s.%N)
    awk -v from="$from" -v to="$to" '$2 >= from && $2 < to && /ppoll\(/ { n++ } END { print n + 0 }' "$WORK/waits.txt"
}

# case: what the game shows, and the keys that bring it there from the one before.
while read -r name keys; do
    for key in $keys; do
        xdo key --window "$WINDOW" "$key"
        sleep 0.3
    done
    waits=$(waits_over_two_seconds)
    [ "$waits" -le "$MOST_WAITS" ] || fail "$waits waits over two seconds of $name, more than $MOST_WAITS"
done <<'CASES'
the-idle-menu
a-paused-game Return space
CASES
close_through_platform
echo "2 passed, 0 failed"
