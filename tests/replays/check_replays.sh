#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays every kept replay, and the game to the caps that make_replays plays afresh, with one
# build of the game, and compares each checksum line with the kept ones.
# usage: check_replays.sh REPLAYS-DIR MAKE-REPLAYS GAME-COMMAND...
# With LODESTACK_UPDATE_REPLAYS=1 it writes the lines it got over the kept ones, for review.
set -u
REPLAYS=$1 MAKE_REPLAYS=$2
shift 2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$REPLAYS"/*.lsr "$WORK"/
"$MAKE_REPLAYS" caps "$WORK/caps.lsr" 2> /dev/null || { echo "FAIL: make_replays caps"; exit 1; }
cd "$WORK"   # the Windows program is given names relative to here
failed=0
for replay in *.lsr; do
    name=${replay%.lsr}
    "$@" --replay "$replay" --checksums "$name.checksums" 2> "$name.log"
    code=$?
    if [ "${LODESTACK_UPDATE_REPLAYS:-}" = 1 ] && [ "$code" = 0 ]; then
        cp "$name.checksums" "$REPLAYS/$name.checksums"
    fi
    if [ "$code" != 0 ]; then
        echo "FAIL: $replay ended with $code"; cat "$name.log"; failed=1
    elif ! diff -q "$REPLAYS/$name.checksums" "$name.checksums" > /dev/null; then
        echo "FAIL: $replay differs from its kept lines, first at:"
        diff "$REPLAYS/$name.checksums" "$name.checksums" | head -n 4
        failed=1
    else
        echo "$replay: $(($(wc -l < "$name.checksums") - 1)) frames and the end as kept"
    fi
done
[ "$failed" = 0 ] && echo "1 passed, 0 failed"
exit "$failed"
