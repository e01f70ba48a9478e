#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two programs on one profile finishing games at the same moment, round after round, each
# holding the table a while between reading it and writing it: both scores are kept every time.
# usage: two_programs.sh SAVED-TOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config LODESTACK_TEST_SAVE_HOLD_MS=20
scores=$work/data/lodestack/scores
rounds=40 failed=0
for round in $(seq 1 "$rounds"); do
    # Every round's two scores are the best yet, so both must be at the top.
    first=$((round * 100)) second=$((round * 100 + 50))
    "$tool" enter 2 "$first" > /dev/null &
    "$tool" enter 2 "$second" > /dev/null &
    wait
    for score in $first $second; do
        grep -q "^normal $score " "$scores" || { echo "FAIL: round $round lost $score"; failed=$((failed + 1)); }
    done
done
"$tool" whole "$scores" || { echo "FAIL: the table is not whole"; failed=$((failed + 1)); }
echo "$rounds rounds, $failed scores lost"
[ "$failed" = 0 ]
