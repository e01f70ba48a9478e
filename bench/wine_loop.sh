#!/usr/bin/env bash
# The frame loop's periods and processor time under Wine, and lodestack.exe's own CPU time over
# 20 s of scripted play beside the Linux program's.
# usage: WINE=... WINEPREFIX=... wine_loop.sh LOOP-TIMING-EXE GAME-EXE
set -u
source "$(dirname "$0")/../tests/e2e/wine_session.sh"
source "$(dirname "$0")/play_script.sh"
start_display
[ -d "$WINEPREFIX/drive_c" ] || "$WINE" wineboot -i > /dev/null 2>&1

echo "The loop alone, 6 s, steps that only note the time:"
"$WINE" "$1" 2> /dev/null | tr -d '\r'

launch Lodestack "$WORK/game.log" "$WINE" "$2"
pid=$GAME_PID window=$WINDOW
server=$(pgrep -n wineserver)
server_before=$(cpu_ms "$server")
play "$window"
echo "lodestack.exe over $SECONDS_OF_PLAY s of play: $(cpu_ms "$pid") ms CPU," \
     "wineserver $(( $(cpu_ms "$server") - server_before )) ms, peak $(peak_kb "$pid") KiB"
hold Escape 0.2; sleep 0.2; xdotool key Escape; sleep 0.2; xdotool key Return
wait_exit "$pid" 10
