#!/usr/bin/env bash
# The Linux program under Xvfb: its window, its first frame, a short game by real key events,
# and its two ways to end; and its message when there is no display.
# usage: linux_e2e.sh GAME GOLDEN-DIR REQUEST-CLOSE
set -u
GAME=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/x11_session.sh"
start_display
export SDL_AUDIODRIVER=dummy

launch Lodestack "$WORK/game.log" "$GAME"
sleep 0.5
expect_window_at_origin
expect_golden_menu
play_short_game
expect_pause_panel
expect_no_keys_without_focus
sleep 1.8
screenshot "$WORK/still.png"
[ "$(differing_pixels "$WORK/paused.png" "$WORK/still.png")" = 0 ] || fail "the game moved while paused"
quit_through_menu

launch Lodestack "$WORK/game2.log" "$GAME"
sleep 0.3
close_through_platform

DISPLAY=:99999 "$GAME" 2> "$WORK/nodisplay.log"
code=$?
grep -q "CreateWindow failed!" "$WORK/nodisplay.log" || fail "no CreateWindow message"
[ "$code" = 255 ] || fail "without a display the game ended with $code"
echo "1 passed, 0 failed"
