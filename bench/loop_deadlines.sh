#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The frame loop's deadlines and processor time on the Linux backend, in a window under Xvfb,
# without and then with a gamepad plugged in.
# usage: loop_deadlines.sh LOOP-DEADLINES
set -u
source "$(dirname "$0")/../tests/e2e/x11_session.sh"
start_display
"$1" 2> "$WORK/loop.log" || fail "the loop did not run"
"$1" pad 2> "$WORK/loop_pad.log" || fail "the loop did not run with a gamepad"
