#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manifest of lodestack.exe, read by the platform's own activation-context calls: aware of
# each monitor's DPI (PerMonitorV2, else the older per-monitor setting), on Windows 7 to 11.
# usage: WINE=... WINEPREFIX=... wine_manifest.sh PROBE EXE
set -u
source "$(dirname "$0")/wine_session.sh"
report=$("$WINE" "$1" "$2" 2> /dev/null | tr -d '\r')
echo "$report"
expected="dpiAware true/pm
dpiAwareness PerMonitorV2, PerMonitor
supportedOS {35138b9a-5d96-4fbd-8e2d-a2440225f93a}
supportedOS {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
supportedOS {1f676c76-80e1-4239-95bb-83d0f6d0da78}
supportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
[ "$report" = "$expected" ] || fail "the manifest is not read as expected: $(diff <(echo "$expected") <(echo "$report"))"
echo "1 passed, 0 failed"
