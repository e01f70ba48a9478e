#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows test program under Wine on a private Xvfb display and passes on its result.
# usage: WINE=... WINEPREFIX=... wine_program.sh PROGRAM [ARGS...]
set -u
source "$(dirname "$0")/wine_session.sh"
start_display
"$WINE" "$@" 2> "$WORK/program.log" | tr -d '\r'
code=${PIPESTATUS[0]}
[ "$code" = 0 ] || fail "$1 ended with $code"
