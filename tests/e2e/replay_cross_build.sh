#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A game recorded from real key events by each program plays back to the same frames in both:
# recorded by the Linux program and by lodestack.exe under Wine, each recording is played for
# its checksums by both, and the lines must agree to the last.
# usage: WINE=... WINEPREFIX=... replay_cross_build.sh GAME EXE GOLDEN-DIR REPLAYS-DIR
# With LODESTACK_UPDATE_REPLAYS=1 the two recordings are kept in REPLAYS-DIR.
set -u
GAME=$1 EXE=$2 GOLDEN=$3 REPLAYS=$4
source "$(dirname "$0")/wine_session.sh"
start_display
export SDL_AUDIODRIVER=dummy
cd "$WORK"   # the Windows program is given names relative to here

# A start, a piece moved, turned and dropped, a pause, and out through the menu.
record() {  # NAME COMMAND...
    local name=$1
    shift
    launch Lodestack "$WORK/$name.log" "$@" --record "$name.lsr"
    play_short_game
    xdo key space
    sleep 0.2
    xdo key Up
    hold Down 0.4
    quit_through_menu
    [ -s "$name.lsr" ] || fail "$name: nothing recorded"
}

record linux "$GAME"
record wine "$WINE" "$EXE"

for name in linux wine; do
    "$GAME" --headless --replay "$name.lsr" --checksums "$name.by-linux" 2> "$WORK/replay.log" ||
        fail "the Linux program could not play $name.lsr"
    "$WINE" "$EXE" --replay "$name.lsr" --checksums "$name.by-wine" 2>> "$WORK/replay.log" ||
        fail "lodestack.exe could not play $name.lsr"
    frames=$(($(wc -l < "$name.by-linux") - 1))
    [ "$frames" -gt 10 ] || fail "$name.lsr gave only $frames frames"
    cmp "$name.by-linux" "$name.by-wine" || {
        diff "$name.by-linux" "$name.by-wine" | head -n 4
        fail "the recording by $name plays differently in the two programs"
    }
    echo "recorded by $name: $frames frames, the same in both programs"
done

if [ "${LODESTACK_UPDATE_REPLAYS:-}" = 1 ]; then
    cp linux.lsr "$REPLAYS/xvfb_linux.lsr"
    cp wine.lsr "$REPLAYS/xvfb_wine.lsr"
fi
echo "1 passed, 0 failed"
