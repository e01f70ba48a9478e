#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A table of best scores that cannot be trusted, as one table of cases: each gets one line with
# its reason and is moved aside as it was, never written over, and the game goes on with what it
# could read; a later version's table is left where it is; a folder that cannot be written keeps
# its table. Run as an ordinary user (as nobody when the test is root, who reads everything; under
# Wine, which runs only as the prefix's owner, root's run leaves out the cases of permissions).
# usage: damaged_files.sh linux SAVED-TOOL | windows SAVED-TOOL-EXE
set -u
source "$(dirname "$0")/players_files.sh"
as_player() { "$@"; }
player_tool() { tool "$@"; }
if [ "$(id -u)" = 0 ] && [ "$platform" = linux ]; then
    cp "$tool_program" "$work/saved_tool"
    chown 65534:65534 "$work" && chmod 755 "$work"
    as_player() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    player_tool() { as_player "$work/saved_tool" "$@"; }
fi
game="easy 5000 3 50 2026-12-19T08:30:37Z -"
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
# What a file or a folder holds, whatever its name.
contents() {
    if [ -d "$1" ]; then (cd "$1" && find . -type f -exec md5sum {} + | sort); else md5sum < "$1"; fi
}

# Each case makes what lies at the table's name; the game that ends then scores 700.
truncated() { printf 'lodestack scores 1\n%s\neasy 40' "$game" > "$scores"; }
garbage() { head -c 3000 /dev/urandom > "$scores"; printf '\x00' >> "$scores"; }
newer() { printf 'lodestack scores 2\n%s\n' "$game" > "$scores"; }
a_folder() { mkdir "$scores" && touch "$scores/inside"; }
unreadable() { printf 'lodestack scores 1\n%s\n' "$game" > "$scores" && chmod 000 "$scores"; }
oversized() { { echo 'lodestack scores 1'; for i in $(seq 1 2000); do echo "$game"; done; } > "$scores"; }
read_only() { printf 'lodestack scores 1\n%s\n' "$game" > "$scores" && chmod 555 "$folder"; }

cases=(
    # case | the line says | the place the game entered | what becomes of the file
    "truncated|cut short: its last line has no end; moved aside to|2|aside"
    "garbage|not a Lodestack scores file|1|aside"
    "newer|written by a later Lodestack (scores version 2, this one reads version 1); it is left as it is|0|left"
    "a_folder|not a plain file; moved aside to|1|aside"
    "unreadable|cannot be read: Permission denied; moved aside to|1|aside"
    "oversized|larger than any such file can be (65536 bytes); moved aside to|1|aside"
    "read_only|could not be saved: Permission denied; the one before is kept|2|left"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name says place becomes <<< "$row"
    if [ "$(id -u)" = 0 ] && [ "$platform" = windows ] && [[ $name = unreadable || $name = read_only ]]; then
        echo "$name: left out, as root reads and writes everything"
        continue
    fi
    chmod -R u+rwx "$work/data" "$folder" 2> /dev/null
    rm -rf "$work/data" "$folder" && as_player mkdir -p "$folder"
    as_player bash -c "$(declare -f "$name"); game='$game' scores='$scores' folder='$folder'; $name"
    before=$(chmod u+r "$scores"; contents "$scores")
    [ "$name" = unreadable ] && chmod 000 "$scores"
    entered=$(player_tool enter 1 700 2> "$work/said")
    code=$?
    lines=$(wc -l < "$work/said")
    [ "$code" = 0 ] && [ "$entered" = "$place" ] || fail "$name: exit $code, entered at '$entered', not $place"
    [ "$lines" = 1 ] && { grep -qF "$(named "$scores"): $says" "$work/said" || grep -qF "$(named "$scores") $says" "$work/said"; } ||
        fail "$name: said $lines lines, not one saying '$says': $(cat "$work/said")"
    aside=$(as_player find "$folder" -maxdepth 1 -name 'scores.bad-*' | head -1)
    case $becomes in
    aside)
        [ -n "$aside" ] && [ "$(chmod u+r "$aside"; contents "$aside")" = "$before" ] || fail "$name: the file was not moved aside as it was"
        player_tool whole "$(named "$scores")" && grep -q '^easy 700 ' "$scores" ||
            fail "$name: no whole table with the new game"
        ;;
    left)
        [ -z "$aside" ] && [ "$(contents "$scores")" = "$before" ] || fail "$name: the file was not left as it was"
        ;;
    esac
    passed=$((passed + 1))
done
chmod -R u+rwx "$work/data" "$folder" 2> /dev/null
echo "$passed cases, $failed failures"
[ "$failed" = 0 ]
