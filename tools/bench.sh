#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the optimised game and runs its benchmarks: frame composition against a plain copy,
# CPU time and peak memory over 20 s of play against a bare presenter, and under Wine the frame
# loop's periods and CPU time, and lodestack.exe's CPU time at its own size and enlarged twice.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DLODESTACK_BENCHMARKS=ON > /dev/null
cmake --build build/bench -j "$(nproc)" --target lodestack draw_frame_bench minimal_presenter request_close
build/bench/bench/draw_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
bench/cpu_and_memory.sh build/bench/lodestack build/bench/bench/minimal_presenter build/bench/tests/request_close
# The Linux frame loop's deadlines: calls on the due tick and mean periods, with and without a pad.
cmake --build build/bench -j "$(nproc)" --target loop_deadlines
bench/loop_deadlines.sh build/bench/bench/loop_deadlines

cmake --preset windows > /dev/null
cmake --build --preset windows -j "$(nproc)"
WINE=$(command -v wine || echo /usr/lib/wine/wine64) WINEPREFIX=$PWD/build/bench/wineprefix \
    bench/wine_loop.sh build/windows/bench/win32 build/windows/lodestack.exe build/bench/tests/request_close
