#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under Xvfb, in this one run:
# - the CPU time of the game and of its X server over 20 s of scripted play, against the floor:
#   a bare Xlib + MIT-SHM client (bench/x11_presenter.cpp) that puts the same frames and
#   rectangles on its window at the same times, from the recording the game made, under the
#   same play; in pairs, game then floor, and the median and range of the pairs' ratios;
# - the time from the start to the first frame on the screen, the game's against the floor's
#   (and the bare SDL presenter's beside them), in turns, and the medians;
# - the game's CPU time and peak memory, at its own size and enlarged twice (--scale 2), and the
#   bare SDL presenter's over the same 20 s.
# A program's CPU time is its whole run, every thread of it, as the kernel counts it at exit;
# the X server's is what it ran from the program's start to its end.
# usage: cpu_and_memory.sh GAME FRAME-SCRIPT FLOOR SDL-PRESENTER FIRST-FRAME REQUEST-CLOSE
set -u
GAME=$1 FRAME_SCRIPT=$2 FLOOR=$3 PRESENTER=$4 FIRST_FRAME=$5 REQUEST_CLOSE=$6
PAIRS=${LODESTACK_BENCH_PAIRS:-3}
STARTS=${LODESTACK_BENCH_STARTS:-9}
source "$(dirname "$0")/../tests/e2e/x11_session.sh"
XVFB_SCREEN=1280x1024x24 start_display  # room for the enlarged window
source "$(dirname "$0")/play_script.sh"

# measure NAME TITLE COMMAND...: runs the program for the play, playing it with the scripted
# keys, and prints its CPU milliseconds, its X server's and its peak KiB.
measure() {
    local name=$1 title=$2 runner="" window="" attempt server_before
    shift 2
    server_before=$(run_ns "$XVFB_PID")
    for attempt in 1 2 3; do  # as launch does: a program that ends at once is started again
        ( TIMEFORMAT='%3U %3S'; { time "$@" 2> "$WORK/$name.log"; } 2> "$WORK/$name.time" ) &
        runner=$!
        window=$(find_window "$title" "$runner" 2> /dev/null) && break
    done
    [ -n "$window" ] || fail "$name never showed its window"
    local pid
    pid=$(pgrep -P "$runner" | head -n 1)
    play "$window"
    local peak
    peak=$(peak_kb "$pid")
    "$REQUEST_CLOSE" "$window"
    wait "$runner"
    local user system server_ms
    read -r user system < "$WORK/$name.time"
    server_ms=$(( ($(run_ns "$XVFB_PID") - server_before) / 1000000 ))
    awk -v u="$user" -v s="$system" -v x="$server_ms" -v p="$peak" 'BEGIN { printf "%.0f %d %s\n", (u + s) * 1000, x, p }'
}

echo "The game and its X server against the floor, $SECONDS_OF_PLAY s of the same play, in pairs:"
ratios=()
for pair in $(seq "$PAIRS"); do
    read -r game_cpu game_x _ <<< "$(measure game Lodestack "$GAME" --record "$WORK/play$pair.lsr")"
    "$FRAME_SCRIPT" "$WORK/play$pair.lsr" > "$WORK/frames$pair.txt" || fail "no frames from the recording"
    read -r floor_cpu floor_x _ <<< "$(measure floor Presenter "$FLOOR" "$WORK/frames$pair.txt")"
    ratio=$(awk -v a="$game_cpu" -v b="$game_x" -v c="$floor_cpu" -v d="$floor_x" 'BEGIN { printf "%.2f", (a + b) / (c + d) }')
    ratios+=("$ratio")
    printf '  pair %d: game %4d ms + X server %4d ms, floor %4d ms + X server %4d ms, %d frames: %.2fx (%s)\n' \
        "$pair" "$game_cpu" "$game_x" "$floor_cpu" "$floor_x" "$(wc -l < "$WORK/frames$pair.txt")" "$ratio" "$(load)"
done
echo "ratio: the game with its X server against the floor with its: $(spread x "${ratios[@]}")"

# The pixel looked at shows the menu's background once the game's first frame is there, and the
# floor's first frame, which is the game's, likewise; the bare SDL presenter's is grey.
echo "From the start to the first frame on the screen, in turns:"
start_ratios=() game_starts=() floor_starts=() presenter_starts=()
for turn in $(seq "$STARTS"); do
    game_ms=$("$FIRST_FRAME" 240 240 "$GAME" 2> /dev/null)
    floor_ms=$("$FIRST_FRAME" 240 240 "$FLOOR" "$WORK/frames1.txt" 2> /dev/null)
    presenter_ms=$("$FIRST_FRAME" 240 240 "$PRESENTER" 2> /dev/null)
    ratio=$(awk -v a="$game_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }')
    game_starts+=("$game_ms") floor_starts+=("$floor_ms") presenter_starts+=("$presenter_ms") start_ratios+=("$ratio")
    printf '  turn %d: game %s ms, floor %s ms: %sx; bare SDL presenter %s ms (%s)\n' \
        "$turn" "$game_ms" "$floor_ms" "$ratio" "$presenter_ms" "$(load)"
done
echo "the game's first frame: $(spread " ms" "${game_starts[@]}")"
echo "the floor's first frame: $(spread " ms" "${floor_starts[@]}")"
echo "the bare SDL presenter's first frame: $(spread " ms" "${presenter_starts[@]}")"
echo "ratio: the game's start to its first frame against the floor's: $(spread x "${start_ratios[@]}")"

read -r game_cpu _ game_peak <<< "$(measure single Lodestack "$GAME")"
read -r double_cpu _ double_peak <<< "$(measure double Lodestack "$GAME" --scale 2)"
read -r bare_cpu _ bare_peak <<< "$(measure presenter Presenter "$PRESENTER")"
printf '%-28s %6s ms CPU %8s KiB peak\n' "game at 1x (20 s of play)" "$game_cpu" "$game_peak" \
    "game at 2x (20 s of play)" "$double_cpu" "$double_peak" "bare SDL presenter (20 s)" "$bare_cpu" "$bare_peak"
awk -v a="$game_cpu" -v b="$bare_cpu" -v c="$game_peak" -v d="$bare_peak" -v e="$double_cpu" \
    'BEGIN { printf "ratio: game at 1x against the SDL presenter: CPU %.2fx, peak memory %.2fx\n", a / b, c / d
             printf "ratio: game at 2x against 1x: CPU %.2fx\n", e / a }'
