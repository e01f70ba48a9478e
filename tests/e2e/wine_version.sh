#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The version resource of lodestack.exe, read by the platform's own version calls.
# usage: WINE=... WINEPREFIX=... wine_version.sh PROBE EXE
set -u
source "$(dirname "$0")/wine_session.sh"
report=$("$WINE" "$1" "$2" 2> /dev/null | tr -d '\r')
echo "$report"
for line in "file 1.2.0.0" "product 1.2.0.0" "flags debug private special" \
            "FileVersion 1, 2, 0, 0" "ProductVersion 1, 2, 0, 0"; do
    grep -qx "$line" <<< "$report" || fail "missing: $line"
done
echo "1 passed, 0 failed"
