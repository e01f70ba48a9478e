#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The kept replays, played by lodestack.exe under Wine to the lines the Linux program gives.
# usage: WINE=... WINEPREFIX=... wine_kept_replays.sh EXE REPLAYS-DIR MAKE-REPLAYS
set -u
EXE=$1 REPLAYS=$2 MAKE_REPLAYS=$3
source "$(dirname "$0")/wine_session.sh"
start_display
"$REPLAYS/check_replays.sh" "$REPLAYS" "$MAKE_REPLAYS" "$WINE" "$EXE" || fail "kept replays"
