#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's screenshots, docs/menu.png and docs/game.png, from a scripted run of the
# real program: docs/scripted_game.cpp plays a game by itself and records it, lodestack plays the
# recording back in a window under Xvfb, and each picture is taken once the screen shows exactly
# the frame the game composed at that moment: the checksum of the screen must equal that
# frame's, from a headless playback of the same recording. So no timing is guessed, and a
# picture that is not the game's own frame is never kept.
# usage: docs/make_screenshots.sh [BUILD-DIR]   (build/default unless given; it builds what it needs)
# Not -e: the clean-up of the display and the game on exit must run to its end.
set -u
cd "$(dirname "$0")/.."
build=${1:-build/default}
start_level=16   # a higher level, whose blocks wear the banded style
first_tick=2079  # the tick the pieces are seeded from: a run that stacks high and without holes

source tests/e2e/x11_session.sh
cmake --build "$build" --target lodestack scripted_game > /dev/null || fail "the build failed"
start_display
export SDL_AUDIODRIVER=dummy

"$build/docs/scripted_game" "$WORK/game.lsrp" "$WORK/captures" "$start_level" "$first_tick" ||
    fail "the scripted game did not get to its four rows"
"$build/lodestack" --replay "$WORK/game.lsrp" --checksums "$WORK/checksums" --headless 2> /dev/null ||
    fail "the recording does not play back"
[ "$(tail -n 1 "$WORK/checksums")" = "$(tail -n 1 "$WORK/captures")" ] ||
    fail "played back, the game ends otherwise than it was recorded"

launch Lodestack "$WORK/game.log" "$build/lodestack" --scale 1 --replay "$WORK/game.lsrp"
for name in menu game; do
    frame=$(awk -v name="$name" '$1 == name {print $2}' "$WORK/captures")
    want=$(awk -v frame="$frame" '$1 == frame {print $3}' "$WORK/checksums")
    [ -n "$want" ] || fail "no checksum of frame $frame"
    got=""
    for _ in $(seq 600); do
        screenshot "$WORK/screen.png"
        "$CONVERT" "$WORK/screen.png" -depth 8 "rgb:$WORK/screen.rgb"
        got=$("$build/docs/scripted_game" --checksum "$WORK/screen.rgb")
        [ "$got" = "$want" ] && break
        kill -0 "$GAME_PID" 2> /dev/null || fail "the game ended before frame $frame showed"
        kill -0 "$XVFB_PID" 2> /dev/null || fail "Xvfb ended"
        sleep 0.2
    done
    [ "$got" = "$want" ] || fail "frame $frame never showed"
    # No time or name inside, so the same frame gives the same file.
    "$CONVERT" "$WORK/screen.png" -strip -define png:exclude-chunks=date,time "docs/$name.png"
    echo "docs/$name.png: frame $frame"
done
# Ended while its display still runs: a program whose X server goes first may never end.
kill "$GAME_PID"
wait_exit "$GAME_PID" 10
GAME_PID=
