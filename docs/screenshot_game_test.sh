#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game docs/make_screenshots.sh records, with its own start level and seed, still gets to
# its four rows, and the real program plays the recording back, headless, to the same end, with
# the two frames the screenshots are taken of.
# usage: screenshot_game_test.sh SCRIPTED-GAME LODESTACK
set -u
fail() { echo "FAIL: $*"; exit 1; }
script=$(dirname "$0")/make_screenshots.sh
start_level=$(sed -n 's/^start_level=\([0-9]*\).*/\1/p' "$script")
first_tick=$(sed -n 's/^first_tick=\([0-9]*\).*/\1/p' "$script")
[ -n "$start_level" ] && [ -n "$first_tick" ] || fail "no start level and seed in $script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$1" "$work/game.lsrp" "$work/captures" "$start_level" "$first_tick" || fail "the scripted game failed"
SDL_AUDIODRIVER=dummy "$2" --replay "$work/game.lsrp" --checksums "$work/checksums" --headless \
    2> "$work/replay.log" || { cat "$work/replay.log"; fail "the recording does not play back"; }
cat "$work/captures"
[ "$(tail -n 1 "$work/checksums")" = "$(tail -n 1 "$work/captures")" ] ||
    fail "played back, the game ends with $(tail -n 1 "$work/checksums")"
for name in menu game; do
    frame=$(awk -v name="$name" '$1 == name {print $2}' "$work/captures")
    grep -q "^$frame [0-9]* [a-z0-9]*:[0-9a-f]\{16\}$" "$work/checksums" || fail "no checksum of the $name frame $frame"
done
echo "1 passed, 0 failed"
