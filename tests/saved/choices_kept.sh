#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The player's choices, the sound's among them, are those the next run opens with; a later
# version's settings are left as they are, never written over; damaged ones are moved aside and
# the good lines kept.
# usage: choices_kept.sh linux SAVED-TOOL | windows SAVED-TOOL-EXE
set -u
source "$(dirname "$0")/players_files.sh"
failed=0
expect() {
    [ "$2" = "$3" ] || { echo "FAIL: $1: '$2', not '$3'"; failed=$((failed + 1)); }
}
expect "a first run" "$(tool choices)" "level 1 difficulty 1 muted 0 volume 10 scale 0"
# level difficulty muted volume scale
tool choose 42 5 1 3 2
expect "after a run that chose" "$(tool choices)" "level 42 difficulty 5 muted 1 volume 3 scale 2"
tool choose 7 6 0 0 0
expect "chosen again, no scale given" "$(tool choices)" "level 7 difficulty 6 muted 0 volume 0 scale 0"
expect "the file" "$(cat "$settings_folder/settings")" "lodestack settings 1
start-level 7
difficulty insane
sound on
volume 0"
settings=$settings_folder/settings
printf 'lodestack settings 2\nstart-level 9\ncolour blue\n' > "$settings"
later=$(cat "$settings")
tool choose 3 2 0 10 0 2> "$work/said"
expect "a later version's file" "$(cat "$settings")" "$later"
expect "what was said of it" "$(cat "$work/said")" \
    "Lodestack: $(named "$settings"): written by a later Lodestack (settings version 2, this one reads version 1); it is left as it is, and the settings are not kept"

printf 'lodestack settings 1\nstart-level 12\nvolume eleven\n' > "$settings"
expect "a damaged file's good lines" "$(tool choices 2> "$work/said")" "level 12 difficulty 1 muted 0 volume 10 scale 0"
expect "what was said of it" "$(sed 's/bad-[0-9-]*$/bad-DATE/' "$work/said")" \
    "Lodestack: $(named "$settings"): damaged: line 3 is no setting this game knows; moved aside to $(named "$settings").bad-DATE"
expect "the file moved aside" "$(cat "$settings".bad-*)" "lodestack settings 1
start-level 12
volume eleven"
echo "$failed failures"
[ "$failed" = 0 ]
