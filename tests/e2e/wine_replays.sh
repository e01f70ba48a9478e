#!/usr/bin/env bash
# The kept replays and the malformed ones, played by lodestack.exe under Wine.
# usage: WINE=... WINEPREFIX=... wine_replays.sh EXE REPLAYS-DIR MAKE-REPLAYS
set -u
EXE=$1 REPLAYS=$2 MAKE_REPLAYS=$3
source "$(dirname "$0")/wine_session.sh"
start_display
"$REPLAYS/check_replays.sh" "$REPLAYS" "$MAKE_REPLAYS" "$WINE" "$EXE" || fail "kept replays"
"$REPLAYS/malformed_replays.sh" "$WINE" "$EXE" || fail "malformed replays"
