#!/usr/bin/env bash
# CPU time and peak memory of the game over 20 s of scripted play under Xvfb, and of the bare
# presenter over the same 20 s, both measured in this one run.
# usage: cpu_and_memory.sh GAME PRESENTER REQUEST-CLOSE
set -u
GAME=$1 PRESENTER=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/../tests/e2e/x11_session.sh"
start_display
source "$(dirname "$0")/play_script.sh"

measure() {  # NAME COMMAND: runs it for the play time and prints its figures
    local name=$1
    shift
    launch "$name" "$WORK/$name.log" "$@"
    local pid=$GAME_PID window=$WINDOW
    if [ "$name" = Lodestack ]; then
        play "$window"
    else
        sleep "$SECONDS_OF_PLAY"
    fi
    local cpu peak
    cpu=$(cpu_ms "$pid") peak=$(peak_kb "$pid")
    "$REQUEST_CLOSE" "$window"
    wait_exit "$pid" 5
    echo "$name $cpu $peak"
}

game=$(measure Lodestack "$GAME")
presenter=$(measure Presenter "$PRESENTER")
read -r _ game_cpu game_peak <<< "$game"
read -r _ bare_cpu bare_peak <<< "$presenter"
printf '%-22s %8s ms CPU %8s KiB peak\n' "game (20 s of play)" "$game_cpu" "$game_peak" \
    "bare presenter (20 s)" "$bare_cpu" "$bare_peak"
awk -v a="$game_cpu" -v b="$bare_cpu" -v c="$game_peak" -v d="$bare_peak" \
    'BEGIN { printf "ratio: CPU %.2fx, peak memory %.2fx\n", a / b, c / d }'
