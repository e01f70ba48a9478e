#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The malformed replays that the Linux program refuses, refused by lodestack.exe under Wine in the
# same words. On a private display, as every test on the prefix runs: Wine started with none
# would leave the prefix's next tests a desktop with no display to show their windows on.
# usage: WINE=... WINEPREFIX=... wine_malformed_replays.sh EXE
set -u
source "$(dirname "$0")/wine_session.sh"
start_display
"$(dirname "$0")/../replays/malformed_replays.sh" "$WINE" "$1"
