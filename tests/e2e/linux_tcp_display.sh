#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program on a display reached over TCP, whose server takes no shared memory that is
# the game's user's alone: a kept game plays there at its pace to its end, its frames on the
# screen, and not one shared memory segment the program makes, or lets SDL make, is open to
# other users while it runs.
# usage: linux_tcp_display.sh GAME REPLAY
set -u
GAME=$1 REPLAY=$2
source "$(dirname "$0")/x11_session.sh"
XVFB_LISTEN="-listen tcp" start_display
export DISPLAY="localhost$DISPLAY"
export SDL_AUDIODRIVER=dummy

# segments_of PID: the id and permissions of each segment the process made, one a line.
segments_of() {
    join <(ipcs -m -p | awk -v pid="$1" '$3 == pid { print $1 }' | sort) \
         <(ipcs -m | awk '$2 ~ /^[0-9]+$/ { print $2, $4 }' | sort)
}

launch Lodestack "$WORK/game.log" "$GAME" --replay "$REPLAY"
sleep 1
screenshot "$WORK/playing.png"
brightness=$("$CONVERT" "$WORK/playing.png" -format '%[fx:int(mean * 1000)]' info:)
echo "the screen while it plays: brightness $brightness/1000"
[ "$brightness" -gt 50 ] || fail "no frame reached the screen"
looks=0
while kill -0 "$GAME_PID" 2> /dev/null; do
    segments_of "$GAME_PID" > "$WORK/segments"
    while read -r id permissions; do
        [ "$permissions" = 600 ] || fail "the game made segment $id with permissions $permissions"
    done < "$WORK/segments"
    looks=$(( looks + 1 ))
    sleep 0.2
done
wait_exit "$GAME_PID" 1
GAME_PID=
echo "segments looked at $looks times while it played; exit $EXIT_CODE"
[ "$looks" -gt 10 ] || fail "the game ended before its segments were looked at"
[ "$EXIT_CODE" = 0 ] || fail "the replay ended with $EXIT_CODE"
echo "1 passed, 0 failed"
