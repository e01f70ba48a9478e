#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a replayed frame costs (composed, shown headless and its checksum taken) against a plain
# memcpy of one whole frame, in pairs in this one run, and the median of the pairs' ratios. A
# frame's cost is the processor time of the long kept replay less that of a short one, over the
# frames between them, so that the start and the end count for nothing.
# usage: replay_frames.sh GAME REPLAYS-DIR FRAME-COPY
set -u
GAME=$1 REPLAYS=$2 FRAME_COPY=$3
source "$(dirname "$0")/play_script.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=dummy

# replay NAME: the processor milliseconds of playing the kept replay for its checksums, and its
# frames.
replay() {
    local time
    time=$( { TIMEFORMAT='%3U %3S'; time "$GAME" --headless --replay "$REPLAYS/$1.lsr" --checksums "$WORK/$1.txt" \
              2> /dev/null; } 2>&1 )
    awk -v t="$time" -v f="$(($(wc -l < "$WORK/$1.txt") - 1))" 'BEGIN { split(t, u, " "); printf "%.0f %d\n", (u[1] + u[2]) * 1000, f }'
}

echo "A replayed frame against a memcpy of one whole frame, in pairs:"
ratios=()
for pair in $(seq "${LODESTACK_BENCH_PAIRS:-5}"); do
    read -r long_ms long_frames <<< "$(replay long_game)"
    read -r short_ms short_frames <<< "$(replay xvfb_linux)"
    copy_us=$("$FRAME_COPY")
    read -r frame_us ratio <<< "$(awk -v a="$long_ms" -v b="$short_ms" -v f="$long_frames" -v g="$short_frames" -v c="$copy_us" \
        'BEGIN { us = (a - b) * 1000 / (f - g); printf "%.1f %.2f\n", us, us / c }')"
    ratios+=("$ratio")
    printf '  pair %d: %s frames in %s ms, %s in %s ms: %s us a frame; a memcpy of a frame %s us: %sx (%s)\n' \
        "$pair" "$long_frames" "$long_ms" "$short_frames" "$short_ms" "$frame_us" "$copy_us" "$ratio" "$(load)"
done
echo "ratio: a replayed frame against a memcpy of a frame: $(spread x "${ratios[@]}")"
