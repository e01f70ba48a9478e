#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The screen after frames shown a few rectangles at a time, at twice and three times the size:
# tests/screen_test.cpp on a display of its own, once for each scale.
# usage: linux_screen_e2e.sh SCREEN-TESTS
set -u
source "$(dirname "$0")/x11_session.sh"
XVFB_SCREEN=1600x1600x24 start_display  # room for the window three times the size
failed=0
for scale in 2 3; do
    "$1" --scale "$scale" > "$WORK/screen_$scale.log" 2>&1 || { cat "$WORK/screen_$scale.log"; failed=1; }
    grep -E '^\[  (PASSED|FAILED) ' "$WORK/screen_$scale.log" | sed "s/^/at ${scale}x: /"
done
[ "$failed" = 0 ] && echo "1 passed, 0 failed"
exit "$failed"
