#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The player's choices, the sound's among them, are those the next run opens with; a run that
# keeps nothing writes nothing.
# usage: choices_kept.sh SAVED-TOOL
set -u
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
failed=0
expect() {
    [ "$2" = "$3" ] || { echo "FAIL: $1: '$2', not '$3'"; failed=$((failed + 1)); }
}
expect "a first run" "$("$tool" choices)" "level 1 difficulty 1 muted 0 volume 10 scale 0"
# level difficulty muted volume scale
"$tool" choose 42 5 1 3 2
expect "after a run that chose" "$("$tool" choices)" "level 42 difficulty 5 muted 1 volume 3 scale 2"
"$tool" choose 7 6 0 0 0
expect "chosen again, no scale given" "$("$tool" choices)" "level 7 difficulty 6 muted 0 volume 0 scale 0"
expect "the file" "$(cat "$work/config/lodestack/settings")" "lodestack settings 1
start-level 7
difficulty insane
sound on
volume 0"
echo "$failed failures"
[ "$failed" = 0 ]
