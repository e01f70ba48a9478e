#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lodestack.exe under Wine and Xvfb: its window, its first frame and the menu cursor moved and
# back against the Linux program's golden frames, a short game by real key events, and its two
# ways to end.
# usage: WINE=... WINEPREFIX=... wine_e2e.sh EXE GOLDEN-DIR REQUEST-CLOSE
set -u
EXE=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/wine_session.sh"
start_display

launch Lodestack "$WORK/game.log" "$WINE" "$EXE"
sleep 1
expect_window_at_origin
expect_golden_menu
expect_menu_cursor_moves
play_short_game
expect_pause_panel
expect_no_keys_without_focus
quit_through_menu

launch Lodestack "$WORK/game2.log" "$WINE" "$EXE"
sleep 0.5
close_through_platform
echo "1 passed, 0 failed"
