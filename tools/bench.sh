#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the optimised game and runs its benchmarks: frame composition against a plain copy; a
# replayed frame against a memcpy of a frame; the game and its X server against a bare Xlib
# client presenting the same frames, the start to the first frame, CPU time and peak memory over
# 20 s of play; the replay viewer's seeks and steps back against their budgets; the frame loop's
# deadlines; and under Wine the frame loop, the program and its wineserver against a bare
# presenter of the same frames and rectangles and its, and the program enlarged twice against its
# own size. Each comparison is made in this one run.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DLODESTACK_BENCHMARKS=ON > /dev/null
cmake --build build/bench -j "$(nproc)" --target lodestack draw_frame_bench minimal_presenter request_close \
    frame_script x11_presenter first_frame frame_copy loop_deadlines seek_bench make_replays process_cpu
build/bench/bench/draw_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# A replayed frame against a memcpy of a frame.
bench/replay_frames.sh build/bench/lodestack tests/replays build/bench/bench/frame_copy
# The game and its X server against the floor, the start to the first frame, CPU and memory.
bench/cpu_and_memory.sh build/bench/lodestack build/bench/bench/frame_script build/bench/bench/x11_presenter \
    build/bench/bench/minimal_presenter build/bench/bench/first_frame build/bench/tests/request_close
# The replay viewer: seeks and steps back across ten minutes of games made by the tests' maker.
build/bench/tests/make_replays ten_minutes build/bench/ten_minutes.lsr 2> /dev/null
build/bench/bench/seek_bench build/bench/ten_minutes.lsr
# The Linux frame loop's deadlines: calls on the due tick and mean periods, with and without a pad.
bench/loop_deadlines.sh build/bench/bench/loop_deadlines

cmake --preset windows > /dev/null
cmake --build --preset windows -j "$(nproc)"
WINE=$(command -v wine || echo /usr/lib/wine/wine64) WINEPREFIX=$PWD/build/bench/wineprefix \
    bench/wine_loop.sh build/windows/bench/win32 build/windows/lodestack.exe build/bench/tests/request_close \
    build/bench/bench/frame_script build/bench/bench/process_cpu
