#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Replay files that are damaged, or are no replays at all: one line on standard error that says
# what is wrong and at which byte, exit code 2, and no checksums written. (A recording merely cut
# short plays to where it ends: tests/e2e/fault_table.sh.)
# usage: malformed_replays.sh GAME-COMMAND...
set -u
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
failed=0

# NAME BYTES EXPECTED: BYTES as printf escapes, or - for no file; EXPECTED, a fixed text the
# line must hold.
expect_refused() {
    [ "$2" = - ] || printf "$2" > "$1.lsr"
    "${GAME[@]}" --replay "$1.lsr" --checksums "$1.out" 2> "$1.err" > /dev/null
    local code=$?
    local lines
    lines=$(grep -vc '^ALSA lib' "$1.err")
    if [ "$code" != 2 ] || [ "$lines" != 1 ] || ! grep -qF "$3" "$1.err" || [ -e "$1.out" ]; then
        echo "FAIL: $1: exit $code, $lines lines, checksums written: $([ -e "$1.out" ] && echo yes || echo no)"
        cat "$1.err"
        failed=1
    else
        echo "$1: $(grep -v '^ALSA lib' "$1.err")"
    fi
}

GAME=("$@")
expect_refused not-a-replay 'BM6\x10\x0e\x00' 'not a Lodestack replay: no "LSRP" at byte 0'
expect_refused later-version 'LSRP\x03' 'replay format version 3, this build reads versions 1 and 2 at byte 4'
expect_refused header-cut 'LSRP' 'truncated: the header ends at byte 4'
expect_refused unknown-record 'LSRP\x01\xa0\x10\x27\x00\x00\xb5' 'corrupted: no record starts with 0xB5 at byte 10'
# A whole record after a game's end, a tick read 1 ms later, is a record no game makes.
expect_refused after-the-end 'LSRP\x01\xa0\x10\x27\x00\x00\x9b\x00\x00\x00\x00\x01' "corrupted: a record after the game's end at byte 15"
# The game quits with code 0 alone: any other is damage, named with the byte of its message.
for code in '\x01\x00\x00\x00|1' '\x2a\x00\x00\x00|42' '\xff\xff\xff\xff|-1' '\x00\x00\x00\x80|-2147483648' '\x00\x01\x00\x00|256'; do
    expect_refused "quit-code-${code#*|}" "LSRP\x01\xa0\x10\x27\x00\x00\x9b${code%|*}" \
        "corrupted: the quit message gives the exit code ${code#*|}, which the game never quits with, at byte 10"
done
expect_refused key-for-a-tick 'LSRP\x01\x80' 'corrupted: a tick reading was due at byte 5'
expect_refused no-such-file - 'no-such-file.lsr: cannot be read: No such file or directory'
[ "$failed" = 0 ] && echo "1 passed, 0 failed"
exit "$failed"
