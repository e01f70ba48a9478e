#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two programs on one profile finishing games at the same moment, round after round, each
# holding the table a while between reading it and writing it: both scores are kept every time.
# usage: two_programs.sh linux SAVED-TOOL | windows SAVED-TOOL-EXE
set -u
source "$(dirname "$0")/players_files.sh"
export LODESTACK_TEST_SAVE_HOLD_MS=20
rounds=40 failed=0
for round in $(seq 1 "$rounds"); do
    # Every round's two scores are the best yet, so both must be at the top.
    first=$((round * 100)) second=$((round * 100 + 50))
    tool enter 2 "$first" > /dev/null &
    one=$!
    tool enter 2 "$second" > /dev/null &
    wait "$one" $!
    for score in $first $second; do
        grep -q "^normal $score " "$scores" || { echo "FAIL: round $round lost $score"; failed=$((failed + 1)); }
    done
done
tool whole "$(named "$scores")" || { echo "FAIL: the table is not whole"; failed=$((failed + 1)); }
echo "$rounds rounds, $failed scores lost"
[ "$failed" = 0 ]
