#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Under Wine: how each way of waiting keeps a due tick; how punctually the frame loop runs its
# three clocks over 20 s; and the processor time of lodestack.exe and its wineserver over 20 s
# of scripted play against the floor's and its wineserver's under the same play (a bare window,
# bench/win32/presenter.cpp, that puts the same frames and rectangles at the same times, from the
# recording the game made), against that floor waking for the game's frame and poll clocks and
# asking the keys at each poll as the game does, and enlarged twice against its own size, in
# rounds, with the median and range of the rounds' ratios, all in this one run. A program's time
# is what all its threads have run until it is asked to close, those that ended before included
# (Wine plays each cue on a thread of its own), as the kernel counts it for the process; the
# wineserver's is what it ran meanwhile, as the scheduler counts it.
# usage: WINE=... WINEPREFIX=... wine_loop.sh BENCH-DIR GAME-EXE REQUEST-CLOSE FRAME-SCRIPT PROCESS-CPU
set -u
BENCH=$(realpath "$1") GAME=$(realpath "$2") REQUEST_CLOSE=$(realpath "$3") FRAME_SCRIPT=$(realpath "$4")
PROCESS_CPU=$(realpath "$5")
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

measure() {  # NAME COMMAND...: runs it for the play time, playing it, and prints its figures
    local name=$1
    shift
    launch "$name" "$WORK/$name.log" "$@"
    local pid=$GAME_PID window=$WINDOW server server_before
    server=$(wineserver_pid) || fail "no wineserver for $WINEPREFIX"
    server_before=$(run_ns "$server")
    play "$window"
    local cpu server_ms
    cpu=$(( $("$PROCESS_CPU" "$pid") / 1000000 )) server_ms=$(( ($(run_ns "$server") - server_before) / 1000000 ))
    "$REQUEST_CLOSE" "$window"
    wait_exit "$pid" 10
    GAME_PID=
    echo "$cpu $server_ms"
}

# In each round the game at its own size, the floor and the game enlarged twice, in turns, so
# that all three meet the machine as it is then. The floor puts the frames and rectangles of the
# game's recording of that round at their times; the programs are given names relative to the
# folder they run in.
echo "lodestack.exe and its wineserver against the floor and its, against the floor keeping the game's clocks, and enlarged twice against its own size, $SECONDS_OF_PLAY s of the same play, in rounds:"
cd "$WORK"
ratios=() clocked=() doubled=()
for round in $(seq "${LODESTACK_BENCH_PAIRS:-3}"); do
    read -r game_cpu game_server <<< "$(measure Lodestack "$WINE" "$GAME" --scale 1 --record "play$round.lsr")" || exit 1
    "$FRAME_SCRIPT" "play$round.lsr" > "frames$round.txt" || fail "no frames from the recording"
    read -r bare_cpu bare_server <<< "$(measure Presenter "$WINE" "$BENCH/presenter.exe" "frames$round.txt")" || exit 1
    read -r clock_cpu clock_server <<< "$(measure Presenter "$WINE" "$BENCH/presenter.exe" --clocks "frames$round.txt")" ||
        exit 1
    read -r double_cpu double_server <<< "$(measure Lodestack "$WINE" "$GAME" --scale 2)" || exit 1
    ratio=$(awk -v a="$game_cpu" -v b="$game_server" -v c="$bare_cpu" -v d="$bare_server" 'BEGIN { printf "%.2f", (a + b) / (c + d) }')
    with_clocks=$(awk -v a="$game_cpu" -v b="$game_server" -v c="$clock_cpu" -v d="$clock_server" \
        'BEGIN { printf "%.2f", (a + b) / (c + d) }')
    twice=$(awk -v a="$double_cpu" -v b="$game_cpu" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio") clocked+=("$with_clocks") doubled+=("$twice")
    printf '  round %d: lodestack.exe %4d ms + wineserver %4d ms, floor %4d ms + wineserver %4d ms, %d frames: %.2fx;' \
        "$round" "$game_cpu" "$game_server" "$bare_cpu" "$bare_server" "$(wc -l < "frames$round.txt")" "$ratio"
    printf ' floor with the clocks %4d ms + wineserver %4d ms: %.2fx;' "$clock_cpu" "$clock_server" "$with_clocks"
    printf ' at 2x %4d ms + wineserver %4d ms, %.2fx the program at 1x (%s)\n' "$double_cpu" "$double_server" "$twice" \
        "$(load)"
done
echo "ratio: lodestack.exe with its wineserver against the floor with its: $(spread x "${ratios[@]}")"
echo "ratio: lodestack.exe with its wineserver against the floor keeping the game's clocks with its: $(spread x "${clocked[@]}")"
echo "ratio: lodestack.exe at 2x against 1x: $(spread x "${doubled[@]}")"
