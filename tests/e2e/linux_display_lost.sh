#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program when its X display goes away mid-game, alone or with a SIGTERM to the game
# at the same moment: it ends within a second, with one line and a plain exit code, its recording
# written out.
# usage: linux_display_lost.sh GAME
set -u
GAME=$1
source "$(dirname "$0")/x11_session.sh"
export SDL_AUDIODRIVER=dummy

# lose_display SIGNAL-TO-XVFB [SIGNAL-TO-GAME]: a game in play, then the display killed.
lose_display() {
    start_display
    launch Lodestack "$WORK/game.log" "$GAME" --record "$WORK/game.rec"
    xdo windowfocus "$WINDOW"
    sleep 0.3
    xdo key Return
    sleep 0.5
    [ -n "${2:-}" ] && kill "-$2" "$GAME_PID"
    kill "-$1" "$XVFB_PID"
    wait_exit "$GAME_PID" 1
    GAME_PID=
    local lines
    lines=$(grep -v '^ALSA lib' "$WORK/game.log")
    [ "$lines" = "Lodestack: the display was lost" ] || fail "it said: $lines"
    [ "$EXIT_CODE" = 1 ] || fail "it ended with $EXIT_CODE"
    [ "$(stat -c %s "$WORK/game.rec")" -gt 5 ] || fail "the recording was not written out"
    rm -rf "$WORK"
    trap - EXIT
}

lose_display KILL
lose_display TERM TERM
echo "1 passed, 0 failed"
