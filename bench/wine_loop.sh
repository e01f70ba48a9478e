#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under Wine: how each way of waiting keeps a due tick; how punctually the frame loop runs its
# three clocks over 20 s; and the processor time of lodestack.exe and its wineserver over 20 s
# of scripted play, at its own size and enlarged twice in turns, beside a bare presenter's and
# its wineserver's, all in this one run.
# usage: WINE=... WINEPREFIX=... wine_loop.sh BENCH-DIR GAME-EXE REQUEST-CLOSE
set -u
BENCH=$1 GAME=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/../tests/e2e/wine_session.sh"
source "$(dirname "$0")/play_script.sh"
XVFB_SCREEN=1280x1024x24 start_display  # room for the enlarged window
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

# The game at --scale 1 and --scale 2 in turns, so that both meet the machine as it is then.
ROUNDS=2
declare -A cpu_at=([1]=0 [2]=0) server_at=([1]=0 [2]=0)
for round in $(seq "$ROUNDS"); do
    for scale in 1 2; do
        game=$(measure Lodestack "$WINE" "$GAME" --scale "$scale") || exit 1
        read -r _ cpu server <<< "$game"
        printf 'round %d: %-36s %6s ms CPU, its wineserver %6s ms\n' "$round" \
            "lodestack.exe --scale $scale ($SECONDS_OF_PLAY s of play)" "$cpu" "$server"
        cpu_at[$scale]=$(( cpu_at[$scale] + cpu ))
        server_at[$scale]=$(( server_at[$scale] + server ))
    done
done
presenter=$(measure Presenter "$WINE" "$BENCH/presenter.exe") || exit 1
read -r _ bare_cpu bare_server <<< "$presenter"
game_cpu=$(( cpu_at[1] / ROUNDS )) game_server=$(( server_at[1] / ROUNDS ))
double_cpu=$(( cpu_at[2] / ROUNDS )) double_server=$(( server_at[2] / ROUNDS ))
printf '%-38s %6s ms CPU, its wineserver %6s ms\n' \
    "lodestack.exe at 1x (mean of $ROUNDS)" "$game_cpu" "$game_server" \
    "lodestack.exe at 2x (mean of $ROUNDS)" "$double_cpu" "$double_server" \
    "bare presenter ($SECONDS_OF_PLAY s)" "$bare_cpu" "$bare_server"
awk -v a="$game_cpu" -v b="$bare_cpu" -v c="$game_server" -v d="$bare_server" \
    'BEGIN { printf "ratio: program %.2fx, with its wineserver %.2fx\n", a / b, (a + c) / (b + d) }'
awk -v a="$double_cpu" -v b="$game_cpu" -v c="$double_server" -v d="$game_server" \
    'BEGIN { printf "ratio: at 2x against 1x, program %.2fx, with its wineserver %.2fx\n", a / b, (a + c) / (b + d) }'
