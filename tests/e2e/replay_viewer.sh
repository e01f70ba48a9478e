#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A kept recording watched by real keys under Xvfb: at twice and a quarter of its pace (set, then
# Home) it takes half and four times its own time, to within 5%, less what the key's way and the
# end cost at its own pace; the bar shows over a paused
# frame as the golden one; and Enter at a pause takes the game over into a new recording, whose
# records up to there are the kept one's, and which plays to the new game's end, frame for frame
# the kept game's up to the moment, in this program and the other (when it is given).
# usage: replay_viewer.sh linux GAME REPLAY-RECORDS REPLAYS-DIR GOLDEN-DIR
#        WINE=... WINEPREFIX=... replay_viewer.sh windows EXE REPLAY-RECORDS REPLAYS-DIR GOLDEN-DIR \
#            LINUX-GAME --headless
set -u
SYSTEM=$1 PROGRAM=$2 REPLAY_RECORDS=$3 REPLAYS=$4 GOLDEN=$5
shift 5
OTHER=("$@")
source "$(dirname "$0")/program_session.sh"

# Alt+F4, which closes the window in both programs; the game ends with 0.
close_by_keys() {
    xdo key alt+F4
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = 0 ] || fail "closed by Alt+F4, the game ended with $EXIT_CODE"
}
cd "$WORK"   # the Windows program is given names relative to here
cp "$REPLAYS/xvfb_linux.lsr" game.lsr

ticks=$("$REPLAY_RECORDS" game.lsr | sed -n 's/^tick //p')
recorded_ms=$(( $(tail -n 1 <<< "$ticks") - $(head -n 1 <<< "$ticks") ))

# speed_ms KEYS...: how long the replay takes from Home, pressed after KEYS, to its end.
speed_ms() {
    launch Lodestack "$WORK/speed.log" "${GAME[@]}" --replay game.lsr
    xdo windowfocus "$WINDOW"
    [ $# -gt 0 ] && xdo key "$@"
    local started
    started=$(date +%s%N)
    xdo key Home
    wait_exit "$GAME_PID" 60
    [ "$EXIT_CODE" = 0 ] || fail "the replay after $* ended with $EXIT_CODE"
    echo $(( ($(date +%s%N) - started) / 1000000 ))
}

# What the key's way to the game and the program's end cost, measured as the paced test measures
# a start and an end: the time at the recorded pace, less the recording's own.
ends_ms=$(( $(speed_ms) - recorded_ms )) || exit 1
# The speeds: the keys that set one, and its times over the recorded pace as a fraction.
SPEEDS=(
    "bracketright:2:1"
    "bracketleft bracketleft:1:4"
)
for speed in "${SPEEDS[@]}"; do
    IFS=: read -r keys times over <<< "$speed"
    # shellcheck disable=SC2086 # one key a word
    taken_ms=$(( $(speed_ms $keys) - ends_ms )) || exit 1
    want_ms=$(( recorded_ms * over / times ))
    echo "at $times/$over of its pace, $taken_ms ms for a game of $recorded_ms ms ($ends_ms ms to reach it and end)"
    [ $(( taken_ms * 100 )) -ge $(( want_ms * 95 )) ] && [ $(( taken_ms * 100 )) -le $(( want_ms * 105 )) ] ||
        fail "at $times/$over of its pace the replay took $taken_ms ms, not $want_ms"
done

# Paused at twice the pace, from the start 20 s on: the frame and its bar as the golden picture.
cp "$REPLAYS/long_game.lsr" long.lsr
launch Lodestack "$WORK/bar.log" "${GAME[@]}" --replay long.lsr
xdo windowfocus "$WINDOW"
sleep 0.5
xdo key space bracketright Home Right Right
sleep 0.5
screenshot "$WORK/bar.png"
[ "$(differing_pixels "$WORK/bar.png" "$GOLDEN/viewer/replay_paused.bmp" 480x480+0+0)" = 0 ] ||
    fail "the paused frame and its bar are not the golden picture"
close_by_keys

# Taken over 4 s in: the new recording, and the game played on from there.
launch Lodestack "$WORK/take.log" "${GAME[@]}" --replay game.lsr
xdo windowfocus "$WINDOW"
sleep 4
xdo key space
sleep 0.3
xdo key Return
for _ in $(seq 50); do
    [ -s game.taken-over.lsr ] && break
    sleep 0.1
done
[ -s game.taken-over.lsr ] || fail "no recording was made when the game was taken over"
hold Left 0.3
xdo key Up
hold Down 0.5
sleep 0.3
close_by_keys
[ "$(grep -c 'the game is yours from 0:0[34]' "$WORK/take.log")" = 1 ] || fail "taking over was not said"

"$REPLAY_RECORDS" game.lsr > kept.records
"$REPLAY_RECORDS" game.taken-over.lsr > taken.records
common=0
while IFS= read -r line && IFS= read -r other <&3; do
    [ "$line" = "$other" ] || break
    common=$((common + 1))
done < kept.records 3< taken.records
[ "$common" -gt 100 ] || fail "the taken-over recording holds only $common of the kept one's records"
[ "$(wc -l < taken.records)" -gt "$common" ] || fail "the taken-over recording holds nothing of the new game"

# plays_taken_over COMMAND...: the taken-over recording played by COMMAND for its checksums.
plays_taken_over() {
    "$@" --replay game.taken-over.lsr --checksums taken.checksums 2> "$WORK/replay.log" ||
        fail "$1 did not play the taken-over recording to its end"
    tr -d '\r' < taken.checksums > taken.lines
    tail -n 1 taken.lines | grep -qx 'score [0-9]* level [0-9]*' || fail "$1: the lines end with: $(tail -n 1 taken.lines)"
    # Frame for frame the kept game's for its first three and a half seconds.
    first=$(head -n 1 "$REPLAYS/xvfb_linux.checksums" | cut -d' ' -f2)
    awk -v until=$((first + 3500)) '/^[0-9]/ && $2 <= until' "$REPLAYS/xvfb_linux.checksums" > kept.start
    head -n "$(wc -l < kept.start)" taken.lines | cmp -s - kept.start ||
        fail "$1: the taken-over recording plays other frames than the kept game before the moment"
    echo "$1: the taken-over recording plays to its end, its first $(wc -l < kept.start) frames the kept game's"
}
if [ "$SYSTEM" = windows ]; then
    plays_taken_over "${GAME[@]}"
else
    plays_taken_over "${GAME[@]}" --headless
fi
[ "${#OTHER[@]}" -gt 0 ] && plays_taken_over "${OTHER[@]}"
echo "1 passed, 0 failed"
