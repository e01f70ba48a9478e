#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under Wine: how each way of waiting keeps a due tick; how punctually the frame loop runs its
# three clocks over 20 s; and the processor time of lodestack.exe and its wineserver over 20 s
# of scripted play beside a bare presenter's and its wineserver's, all in this one run.
# usage: WINE=... WINEPREFIX=... wine_loop.sh BENCH-DIR GAME-EXE REQUEST-CLOSE
set -u
BENCH=$1 GAME=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/../tests/e2e/wine_session.sh"
source "$(dirname "$0")/play_script.sh"
start_display
[ -d "$WINEPREFIX/drive_c" ] || "$WINE" wineboot -i > /dev/null 2>&1

echo "Sleeping until a due tick, 1 to 34 ms ahead:"
"$WINE" "$BENCH/wait_methods.exe" 2> /dev/null | tr -d '\r'
echo
echo "The frame loop alone, 20 s, with steps that only note the time:"
"$WINE" "$BENCH/loop_timing.exe" 2> /dev/null | tr -d '\r'
echo

measure() {  # NAME COMMAND...: runs it for the play time and prints its figures
    local name=$1
    shift
    launch "$name" "$WORK/$name.log" "$@"
    local pid=$GAME_PID window=$WINDOW server server_before
    server=$(wineserver_pid) || fail "no wineserver for $WINEPREFIX"
    server_before=$(cpu_ms "$server")
    if [ "$name" = Lodestack ]; then
        play "$window"
    else
        sleep "$SECONDS_OF_PLAY"
    fi
    local cpu server_cpu
    cpu=$(cpu_ms "$pid") server_cpu=$(( $(cpu_ms "$server") - server_before ))
    "$REQUEST_CLOSE" "$window"
    wait_exit "$pid" 10
    GAME_PID=
    echo "$name $cpu $server_cpu"
}

game=$(measure Lodestack "$WINE" "$GAME") || exit 1
presenter=$(measure Presenter "$WINE" "$BENCH/presenter.exe") || exit 1
read -r _ game_cpu game_server <<< "$game"
read -r _ bare_cpu bare_server <<< "$presenter"
printf '%-30s %6s ms CPU, its wineserver %6s ms\n' \
    "lodestack.exe ($SECONDS_OF_PLAY s of play)" "$game_cpu" "$game_server" \
    "bare presenter ($SECONDS_OF_PLAY s)" "$bare_cpu" "$bare_server"
awk -v a="$game_cpu" -v b="$bare_cpu" -v c="$game_server" -v d="$bare_server" \
    'BEGIN { printf "ratio: program %.2fx, with its wineserver %.2fx\n", a / b, (a + c) / (b + d) }'
