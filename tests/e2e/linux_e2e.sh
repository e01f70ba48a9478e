#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program under Xvfb: its window, the class a desktop knows it by and its icon, its
# first frame, the menu cursor moved and back, a short game by real key events, and its two ways
# to end; what it says without a
# display or a sound device; and a replay of the game played for checksums, which opens no sound.
# usage: linux_e2e.sh GAME GOLDEN-DIR REQUEST-CLOSE
set -u
GAME=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/x11_session.sh"
start_display
export SDL_AUDIODRIVER=dummy

launch Lodestack "$WORK/game.log" "$GAME" --record "$WORK/game.rec"
sleep 0.5
expect_window_at_origin
id=io.github.lodestack.Lodestack
[ "$(xprop -id "$WINDOW" WM_CLASS)" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] ||
    fail "the window's class is not the desktop entry's id: $(xprop -id "$WINDOW" WM_CLASS)"
xprop -id "$WINDOW" _NET_WM_ICON | head -n 1 | grep -q "Icon (64 x 64):" || fail "no 64 x 64 window icon"
expect_golden_menu
expect_menu_cursor_moves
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

# Without a sound device: one line, not the sound library's search.
launch Lodestack "$WORK/silent.log" env SDL_AUDIODRIVER=alsa AUDIODEV=nonexistent "$GAME"
sleep 0.3
close_through_platform
[ "$(cat "$WORK/silent.log")" = "Lodestack: no sound device; the game plays silently" ] ||
    fail "without a sound device it said: $(cat "$WORK/silent.log")"

# The game above played back for its checksums, where no sound device would be found: no line.
env SDL_AUDIODRIVER=alsa AUDIODEV=nonexistent "$GAME" --replay "$WORK/game.rec" \
    --checksums "$WORK/game.sums" --headless 2> "$WORK/replay.log" || fail "the replay failed"
[ ! -s "$WORK/replay.log" ] || fail "a replay for checksums said: $(cat "$WORK/replay.log")"
grep -q "^score " "$WORK/game.sums" || fail "the replay wrote no checksums"

# Where the player left the window is where the next run opens it; --no-save opens it where it
# always did.
launch Lodestack "$WORK/moved.log" "$GAME"
xdo windowmove "$WINDOW" 100 30
sleep 0.3
quit_through_menu
KEEP_PLAYERS_FILES=1 launch Lodestack "$WORK/back.log" "$GAME"
expect_geometry 100,30 480x480 "the window did not open where it was left"
close_through_platform
launch Lodestack "$WORK/unsaved.log" "$GAME" --no-save
expect_geometry 0,0 480x480 "with --no-save the window did not open at the top-left"
close_through_platform
echo "1 passed, 0 failed"
