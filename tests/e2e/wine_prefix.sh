#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Wine prefix the other Wine tests share.
# usage: WINE=... WINEPREFIX=... wine_prefix.sh
set -u
source "$(dirname "$0")/wine_session.sh"
start_display
rm -rf "$WINEPREFIX"
"$WINE" wineboot -i > "$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; fail "wineboot"; }
"$(dirname "$WINE")/wineserver" -w 2> /dev/null || wineserver -w 2> /dev/null || true
[ -d "$WINEPREFIX/drive_c/windows" ] || fail "no prefix made"
echo "1 passed, 0 failed"
