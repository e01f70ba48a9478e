#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CPU time and peak memory of the game over 20 s of scripted play under Xvfb, at its own size and
# enlarged twice (--scale 2), and of the bare presenter over the same 20 s, all in this one run.
# The CPU time is each process's whole run, every thread of it, as the kernel counts it at exit.
# usage: cpu_and_memory.sh GAME PRESENTER REQUEST-CLOSE
set -u
GAME=$1 PRESENTER=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/../tests/e2e/x11_session.sh"
XVFB_SCREEN=1280x1024x24 start_display  # room for the enlarged window
source "$(dirname "$0")/play_script.sh"

# measure NAME TITLE COMMAND...: runs the program for the play time (playing when it is the
# game) and prints its CPU milliseconds and peak KiB.
measure() {
    local name=$1 title=$2 runner="" window="" attempt
    shift 2
    for attempt in 1 2 3; do  # as launch does: a program that ends at once is started again
        ( TIMEFORMAT='%3U %3S'; { time "$@" 2> "$WORK/$name.log"; } 2> "$WORK/$name.time" ) &
        runner=$!
        window=$(find_window "$title" "$runner" 2> /dev/null) && break
    done
    [ -n "$window" ] || fail "$name never showed its window"
    local pid
    pid=$(pgrep -P "$runner" | head -n 1)
    if [ "$title" = Lodestack ]; then
        play "$window"
    else
        sleep "$SECONDS_OF_PLAY"
    fi
    local peak
    peak=$(peak_kb "$pid")
    "$REQUEST_CLOSE" "$window"
    wait "$runner"
    local user system
    read -r user system < "$WORK/$name.time"
    awk -v u="$user" -v s="$system" -v p="$peak" 'BEGIN { printf "%.0f %s\n", (u + s) * 1000, p }'
}

read -r game_cpu game_peak <<< "$(measure game Lodestack "$GAME")"
read -r double_cpu double_peak <<< "$(measure double Lodestack "$GAME" --scale 2)"
read -r bare_cpu bare_peak <<< "$(measure presenter Presenter "$PRESENTER")"
printf '%-28s %6s ms CPU %8s KiB peak\n' "game at 1x (20 s of play)" "$game_cpu" "$game_peak" \
    "game at 2x (20 s of play)" "$double_cpu" "$double_peak" "bare presenter (20 s)" "$bare_cpu" "$bare_peak"
awk -v a="$game_cpu" -v b="$bare_cpu" -v c="$game_peak" -v d="$bare_peak" -v e="$double_cpu" \
    'BEGIN { printf "ratio: game at 1x against the presenter: CPU %.2fx, peak memory %.2fx\n", a / b, c / d
             printf "ratio: game at 2x against 1x: CPU %.2fx\n", e / a }'
