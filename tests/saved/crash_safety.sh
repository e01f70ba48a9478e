#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save of the best scores killed at each of its steps, as kill -9 would end it there, onto no
# table and onto a table of three games: the table is always whole, the old one until the new one
# is renamed over it and the new one from then on, and the next game enters as ever.
# usage: crash_safety.sh linux SAVED-TOOL | windows SAVED-TOOL-EXE
set -u
source "$(dirname "$0")/players_files.sh"
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# The steps of a save: 1 the new file made, 2 half of it written, 3 all of it, 4 synced,
# 5 renamed over the old, 6 the folder synced (on Linux). The rename is the moment the table
# changes.
for before in "no table|" "three games|3000 2000 1000"; do
    name=${before%%|*}
    for step in $save_steps; do
        case="$name, killed at step $step"
        rm -rf "$folder"
        for score in ${before#*|}; do tool enter 1 "$score" > /dev/null; done
        old=$(cat "$scores" 2> /dev/null || echo none)
        LODESTACK_TEST_SAVE_DIES_AT=$step tool enter 1 2500 > /dev/null 2>&1
        code=$?
        [ "$code" = "$killed_code" ] || { fail "$case: the save was not killed (exit $code)"; continue; }
        now=$(cat "$scores" 2> /dev/null || echo none)
        if [ "$step" -lt 5 ]; then
            [ "$now" = "$old" ] || fail "$case: the old table is not as it was"
        else
            { tool whole "$(named "$scores")" && grep -q '^easy 2500 ' "$scores"; } ||
                fail "$case: the new table is not whole: $now"
        fi
        # The new file the killed save left is no trouble to the next game.
        place=$(tool enter 1 2600 2> "$work/said")
        expected=$([ -z "${before#*|}" ] && echo 1 || echo 2)
        [ "$place" = "$expected" ] && [ ! -s "$work/said" ] && tool whole "$(named "$scores")" ||
            fail "$case: the next game entered at ${place:-nothing}, not $expected ($(cat "$work/said"))"
        passed=$((passed + 1))
    done
done
echo "$passed cases, $failed failures"
[ "$failed" = 0 ]
