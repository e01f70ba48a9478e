#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux program reads its X connection only when the connection has something to give: over
# a second of the idle menu, and over a second of play with keys pressed, no read of it comes back
# empty (EAGAIN), counted by strace; in play the keys' events are read; and the window manager
# still learns the time of the last key press (_NET_WM_USER_TIME), which the game sends with a
# frame in place of a request of its own.
# usage: linux_x_reads.sh GAME REQUEST-CLOSE
set -u
GAME=$1 REQUEST_CLOSE=$2
source "$(dirname "$0")/x11_session.sh"
start_display
trace_quietly

launch Lodestack "$WORK/game.log" strace -f -ttt -e trace=recvmsg -o "$WORK/reads.txt" "$GAME"
sleep 1

# reads_between FROM TO: the empty reads and the reads that brought something, between the two
# instants (seconds since the epoch).
reads_between() {
    awk -v from="$1" -v to="$2" '$2 >= from && $2 < to {
        if ($0 ~ /EAGAIN/) empty++; else if ($0 ~ /= [0-9]+$/) read++
    } END { printf "%d %d\n", empty, read }' "$WORK/reads.txt"
}

idle_from=$(date +%s.%N)
sleep 1
idle_to=$(date +%s.%N)
read -r empty _ <<< "$(reads_between "$idle_from" "$idle_to")"
[ "$empty" = 0 ] || fail "$empty reads of the X connection came back empty over a second of the idle menu"

# user_time: the window's _NET_WM_USER_TIME, a server time in milliseconds.
user_time() { xprop -id "$WINDOW" _NET_WM_USER_TIME | sed -n 's/^_NET_WM_USER_TIME(CARDINAL) = \([0-9]*\)$/\1/p'; }

xdo key --window "$WINDOW" Return
sleep 0.3
xdo key --window "$WINDOW" Return
sleep 0.3
time_before_play=$(user_time)
[ -n "$time_before_play" ] || fail "the window has no _NET_WM_USER_TIME after two key presses"
play_from=$(date +%s.%N)
for _ in 1 2 3 4 5; do
    xdo key --window "$WINDOW" Left
    sleep 0.1
    xdo key --window "$WINDOW" Right
    sleep 0.1
done
play_to=$(date +%s.%N)
read -r empty brought <<< "$(reads_between "$play_from" "$play_to")"
[ "$empty" = 0 ] || fail "$empty reads of the X connection came back empty over a second of play"
[ "$brought" -ge 10 ] || fail "only $brought reads of the X connection over ten key presses"
sleep 0.1
time_after_play=$(user_time)
[ -n "$time_after_play" ] && [ "$time_after_play" -ge $((time_before_play + 900)) ] ||
    fail "_NET_WM_USER_TIME is ${time_after_play:-not there} after ten key presses over a second, from $time_before_play"
close_through_platform
echo "1 passed, 0 failed"
