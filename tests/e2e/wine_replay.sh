#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lodestack.exe's replays under Wine: a game it recorded plays back, hidden and as fast as it
# can, to the same checksums each time, from a path with a space in it; a malformed replay gets
# one line on standard error, exit code 2 and no checksums file. (Recordings cut short and the
# options it refuses are in fault_table.sh.)
# usage: WINE=... WINEPREFIX=... wine_replay.sh EXE REQUEST-CLOSE
set -u
EXE=$1 REQUEST_CLOSE=$2
source "$(dirname "$0")/wine_session.sh"
start_display

# run_game ARGS...: runs the game to its end; sets EXIT_CODE, and ERRORS to its standard error
# without the sound library's complaints that this machine has no sound card.
run_game() {
    "$WINE" "$EXE" "$@" > /dev/null 2> "$WORK/errors.txt"
    EXIT_CODE=$?
    ERRORS=$(tr -d '\r' < "$WORK/errors.txt" | grep -v '^ALSA lib')
}

# A short game, recorded into a folder whose name has a space, ended by a close request.
mkdir "$WORK/with space"
GAME="$WORK/with space/game.rec"
launch Lodestack "$WORK/game.log" "$WINE" "$EXE" --record "$GAME"
xdo windowfocus "$WINDOW"
sleep 0.3
xdo key Return
sleep 1.8
hold Left 0.2
xdo key Up
hold Down 0.3
close_through_platform
[ "$(tail -c 5 "$GAME" | od -An -tx1 | tr -d ' ')" = 9b00000000 ] ||
    fail "the recording does not end with the quit message and its exit code 0"

# Played back twice: the same frames, and the game's end as the last line.
for run in 1 2; do
    run_game --replay "$GAME" --checksums "$WORK/sums$run.txt"
    [ "$EXIT_CODE" = 0 ] || fail "the replay ended with $EXIT_CODE: $ERRORS"
done
cmp -s "$WORK/sums1.txt" "$WORK/sums2.txt" || fail "two replays of one game gave different checksums"
[ "$(tail -n 1 "$WORK/sums1.txt" | tr -d '\r')" = "score 0 level 1" ] ||
    fail "the checksums do not end with the game's score and level"
[ "$(wc -l < "$WORK/sums1.txt")" -gt 10 ] || fail "hardly any frames in the checksums"

# name | the replay file's bytes, or a file | the line on standard error after "Lodestack: FILE: "
MALFORMED=(
    "not a replay|LSRX\\001|not a Lodestack replay: no \"LSRP\" at byte 3"
    "an empty file||not a Lodestack replay: no \"LSRP\" at byte 0"
    "a header cut short|LSRP|truncated: the header ends at byte 4"
    "another format version|LSRP\\003|replay format version 3, this build reads versions 1 and 2 at byte 4"
    "a byte no record starts with|LSRP\\001\\265|corrupted: no record starts with 0xB5 at byte 5"
    "a key's state where a tick is due|LSRP\\001\\200|corrupted: a tick reading was due at byte 5"
    "no such file|@$WORK/missing.rec|cannot be read: No such file or directory"
)
for row in "${MALFORMED[@]}"; do
    IFS='|' read -r name bytes expected <<< "$row"
    file="$WORK/malformed.rec"
    if [ "${bytes:0:1}" = @ ]; then
        file=${bytes:1}
    else
        printf "$bytes" > "$file"
    fi
    rm -f "$WORK/sums.txt"
    run_game --replay "$file" --checksums "$WORK/sums.txt"
    [ "$EXIT_CODE" = 2 ] || fail "$name: exit code $EXIT_CODE, not 2"
    [ "$ERRORS" = "Lodestack: $file: $expected" ] || fail "$name: standard error said: $ERRORS"
    [ -e "$WORK/sums.txt" ] && fail "$name: a checksums file was written"
done

echo "1 passed, 0 failed"
