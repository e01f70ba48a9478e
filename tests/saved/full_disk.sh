#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A game over on a disk with no room left for the best scores, however the disk says so: one line
# with the reason, the table as it was before, nothing left beside it, and the game goes on; once
# there is room again, the next game enters as ever.
# usage: full_disk.sh SAVED-TOOL FULL-DISK-LIBRARY
set -u
library=$2
source "$(dirname "$0")/players_files.sh" linux "$1"
game="easy 5000 3 50 2026-12-19T08:30:37Z -"
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

cases=(
    # case | how the disk fails
    "no room for a byte|write"
    "room for part of the table|part"
    "the room found missing at the sync|fsync"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name fails <<< "$row"
    rm -rf "$folder" && mkdir -p "$folder"
    printf 'lodestack scores 1\n%s\n' "$game" > "$scores"
    before=$(cat "$scores")
    # The game of 700 enters second, after the one of 5000, in the table it could not write.
    entered=$(LD_PRELOAD=$library FULL_DISK_FAILS=$fails FULL_DISK_FOLDER=$folder ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        tool enter 1 700 2> "$work/said")
    code=$?
    [ "$code" = 0 ] && [ "$entered" = 2 ] || fail "$name: exit $code, entered at '$entered', not 2"
    [ "$(wc -l < "$work/said")" = 1 ] &&
        grep -qxF "Lodestack: $scores could not be saved: No space left on device; the one before is kept" "$work/said" ||
        fail "$name: said, not the one line of the full disk: $(cat "$work/said")"
    [ "$(cat "$scores")" = "$before" ] || fail "$name: the table is not as it was"
    left=$(cd "$folder" && ls | grep -vxE 'scores|lock')
    [ -z "$left" ] || fail "$name: left beside the table: $left"
    [ "$(tool enter 1 800 2> "$work/said")" = 2 ] && [ ! -s "$work/said" ] && grep -q '^easy 800 ' "$scores" ||
        fail "$name: with room again, the next game did not enter: $(cat "$work/said")"
    passed=$((passed + 1))
done
echo "$passed cases, $failed failures"
[ "$failed" = 0 ]
