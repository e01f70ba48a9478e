#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip as a player gets it: exactly the program, the README as text and the licence,
# in one folder; unpacked, its lodestack.exe runs under Wine to the menu.
# usage: WINE=... WINEPREFIX=... windows_zip.sh ZIP SOURCE-DIR GOLDEN-DIR REQUEST-CLOSE
set -u
ZIP=$1 SOURCE=$2 GOLDEN=$3 REQUEST_CLOSE=$4
source "$(dirname "$0")/../e2e/wine_session.sh"
[ -f "$ZIP" ] || fail "no zip $ZIP (tools/release.sh makes it)"
folder=$(basename "$ZIP" .zip)
diff <(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/lodestack.exe") \
     <(unzip -Z1 "$ZIP" | sort) || fail "the zip holds other files"

start_display
unzip -q "$ZIP" -d "$WORK" || fail "the zip does not unpack"
cmp "$WORK/$folder/README.txt" "$SOURCE/README.md" || fail "README.txt is not the README"
cmp "$WORK/$folder/LICENSE.txt" "$SOURCE/LICENSE" || fail "LICENSE.txt is not the licence"

launch Lodestack "$WORK/game.log" "$WINE" "$WORK/$folder/lodestack.exe"
sleep 1
expect_window_at_origin
expect_golden_menu
close_through_platform
echo "1 passed, 0 failed"
