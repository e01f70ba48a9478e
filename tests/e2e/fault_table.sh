#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a program does with the faults a player meets around a recording, as one table of cases
# over the Linux program or over lodestack.exe under Wine, each with its exit code, its line in
# the same words in both, and the state of the file after: the ends a game in play can meet
# (signals, kill -9, the window destroyed, the platform's close, the session's end, a console's
# events), a full disk, a file already there, a missing folder and a folder; a recording cut
# short or torn, a pipe, a FIFO, /dev/zero and a stream larger than any game; then the options
# both refuse.
# usage: fault_table.sh linux GAME REPLAYS-DIR REPLAY-RECORDS REQUEST-CLOSE
#        WINE=... WINEPREFIX=... fault_table.sh windows EXE REPLAYS-DIR REPLAY-RECORDS REQUEST-CLOSE
#                                               POST-MESSAGE CONSOLE-EVENT
set -u
SYSTEM=$1 PROGRAM=$2 REPLAYS=$3 REPLAY_RECORDS=$4 REQUEST_CLOSE=$5
if [ "$SYSTEM" = windows ]; then
    POST_MESSAGE=$6 CONSOLE_EVENT=$7
    source "$(dirname "$0")/wine_session.sh"
    GAME=("$WINE" "$PROGRAM")
else
    source "$(dirname "$0")/x11_session.sh"
    GAME=("$PROGRAM")
    LINUX=1
fi
source "$(dirname "$0")/refused_options.sh"
start_display
export SDL_AUDIODRIVER=dummy

# A game recorded from real keys, and the lines every program gives it; the same game cut where
# a record ends, about half-way, and with its last record, the quit message, torn.
KEPT=$REPLAYS/xvfb_linux
SIZE=$(stat -c %s "$KEPT.lsr")
HALF=$(( SIZE / 2 ))
until head -c "$HALF" "$KEPT.lsr" > "$WORK/half.lsr" && "$REPLAY_RECORDS" "$WORK/half.lsr" > /dev/null 2>&1; do
    HALF=$(( HALF - 1 ))
done
# about a second into the game, for a replay at its pace
FIRST_SECOND=200
until head -c "$FIRST_SECOND" "$KEPT.lsr" > "$WORK/first.lsr" && "$REPLAY_RECORDS" "$WORK/first.lsr" > /dev/null 2>&1; do
    FIRST_SECOND=$(( FIRST_SECOND - 1 ))
done
TORN=$(( SIZE - 2 ))
WHOLE=$(( SIZE - 5 ))     # where the quit message starts
head -c "$TORN" "$KEPT.lsr" > "$WORK/torn.lsr"

# cut_line FILE BYTE: the line a replay of FILE, cut short at BYTE, ends with.
cut_line() {
    local ticks
    ticks=$("$REPLAY_RECORDS" "$WORK/$1" 2> /dev/null | sed -n 's/^tick //p')
    awk -v file="$1" -v byte="$2" -v first="$(head -n 1 <<< "$ticks")" -v last="$(tail -n 1 <<< "$ticks")" \
        'BEGIN { printf "Lodestack: %s: the recording is cut short at byte %d, %.1f s into the game, and plays to there",
                 file, byte, (last - first) / 1000.0 }'
}
HALF_LINE=$(cut_line half.lsr "$HALF")
FIRST_SECOND_LINE=$(cut_line first.lsr "$FIRST_SECOND")
TORN_LINE=$(cut_line torn.lsr "$WHOLE")

# ---- The ways a case runs the game: each sets EXIT_CODE and SAID, its standard error ----

said_in() { SAID=$(tr -d '\r' < "$1" | grep -av '^ALSA lib'); }

run_game() {
    "${GAME[@]}" "$@" > /dev/null 2> "$WORK/errors.log"
    EXIT_CODE=$?
    said_in "$WORK/errors.log"
}

# in_play ARGS...: the game started with ARGS in a window with the focus, a game begun; through
# the command in LAUNCH_THROUGH, if any.
LAUNCH_THROUGH=()
in_play() {
    launch Lodestack "$WORK/game.log" "${LAUNCH_THROUGH[@]}" "${GAME[@]}" "$@"
    xdo windowfocus "$WINDOW"
    sleep 0.3
    xdo key Return
    sleep 0.8
}

end_of_play() {
    wait_exit "$GAME_PID" 10
    GAME_PID=
    said_in "$WORK/game.log"
}

signal_in_play() { in_play --record game.lsr; kill "-$1" "$GAME_PID"; end_of_play; }
destroy_window_in_play() { in_play --record game.lsr; xdotool windowclose "$WINDOW"; end_of_play; }
post_in_play() {
    in_play --record game.lsr
    "$WINE" "$POST_MESSAGE" Lodestack "$1" || fail "could not post $1"
    end_of_play
}
console_event_in_play() {
    in_play --record game.lsr
    "$WINE" "$CONSOLE_EVENT" Lodestack "$1" || fail "could not send the console's event $1"
    end_of_play
}
record_onto_full_disk() { in_play --record /dev/full; "$REQUEST_CLOSE" "$WINDOW"; end_of_play; }
checksums_onto_full_disk() { in_play --record game.lsr --checksums /dev/full; "$REQUEST_CLOSE" "$WINDOW"; end_of_play; }
earlier_game_there() { printf 'LSRP\001an earlier game' > earlier.lsr; cp earlier.lsr "$WORK/earlier.copy"; run_game --record earlier.lsr "$@"; }
folder_there() { mkdir folder; run_game "$@"; }
# A write that fails in play: the game goes on until closed, and its line gives where the
# recording ends, which depends on the moment, as S.S.
write_fails_in_play() {
    in_play "$@"
    for _ in $(seq 150); do
        grep -q 'could not be written' "$WORK/game.log" && break
        sleep 0.1
    done
    kill -0 "$GAME_PID" 2> /dev/null || fail "the game ended with its recording"
    "$REQUEST_CLOSE" "$WINDOW"
    end_of_play
    SAID=$(sed -E 's/ends at [0-9]+\.[0-9] s$/ends at S.S s/' <<< "$SAID")
}
reader_leaves_the_pipe() {
    mkfifo game.fifo
    timeout 2 cat game.fifo > game.lsr &
    local reader=$!
    write_fails_in_play --record game.fifo
    wait "$reader"
}
file_size_limit() { LAUNCH_THROUGH=(bash -c 'ulimit -f 1 && exec "$@"' limited); write_fails_in_play --record game.lsr; LAUNCH_THROUGH=(); }
# end_the_game PID: the one game left ends as its player would end it.
end_the_game() {
    if [ "$SYSTEM" = windows ]; then
        "$WINE" "$POST_MESSAGE" Lodestack 0x10,0,0 || fail "could not close the game"
    else
        kill -TERM "$1"
    fi
}
# Two programs on one name at once, round after round (fewer under Wine, which starts a
# program slowly): one records, the other is refused.
two_at_once() {
    local round first second winner loser refused rounds=20
    [ "$SYSTEM" = windows ] && rounds=10
    for round in $(seq "$rounds"); do
        rm -f game.lsr
        "${GAME[@]}" --record game.lsr > /dev/null 2> first.err &
        first=$!
        "${GAME[@]}" --record game.lsr > /dev/null 2> second.err &
        second=$!
        for _ in $(seq 100); do
            kill -0 "$first" 2> /dev/null && kill -0 "$second" 2> /dev/null || break
            sleep 0.1
        done
        sleep 0.5
        if kill -0 "$first" 2> /dev/null; then
            winner=$first loser=$second refused=second.err
        else
            winner=$second loser=$first refused=first.err
        fi
        kill -0 "$loser" 2> /dev/null && fail "round $round: both programs went on recording"
        kill -0 "$winner" 2> /dev/null || fail "round $round: neither program went on recording"
        wait "$loser"
        EXIT_CODE=$?
        end_the_game "$winner"
        wait "$winner" || fail "round $round: the program that recorded ended with $?"
        said_in "$refused"
        [ "$EXIT_CODE" = 2 ] && [ "$SAID" = "Lodestack: game.lsr already exists: a recording goes into a new file" ] || break
        whole
    done
}
record_to_standard_output() {
    LAUNCH_THROUGH=(bash -c 'exec "$@" > game.lsr' to-standard-output)
    in_play --record -
    LAUNCH_THROUGH=()
    "$REQUEST_CLOSE" "$WINDOW"
    end_of_play
}
dangling_link() { ln -s nowhere.lsr game.lsr; run_game --record game.lsr; }
no_window() {
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99999 "${GAME[@]}" "$@" > /dev/null 2> "$WORK/errors.log"
    EXIT_CODE=$?
    said_in "$WORK/errors.log"
}
kept_copy() { cp "$KEPT.lsr" game.lsr; }
from_standard_input() { run_game --replay - --checksums sums.txt --headless < "$KEPT.lsr"; }
same_file() { kept_copy; ln -s game.lsr link.lsr; ln game.lsr hard.lsr; run_game "$@"; }
refused_beside_checksums() { echo "earlier lines" > sums.txt; cp sums.txt "$WORK/sums.copy"; earlier_game_there --checksums "$@"; }
replay_part() { cp "$WORK/$1" .; run_game --replay "$1" --checksums sums.txt --headless; }
replay_part_at_its_pace() { cp "$WORK/$1" .; run_game --replay "$1"; }
replay_pipe() { run_game --replay <(cat "$KEPT.lsr") --checksums sums.txt --headless; }
replay_fifo_written_later() {
    mkfifo game.fifo
    "${GAME[@]}" --replay game.fifo --checksums sums.txt --headless > /dev/null 2> "$WORK/errors.log" &
    local pid=$!
    sleep 0.5
    kill -0 "$pid" 2> /dev/null || fail "the game did not wait for the FIFO's writer"
    cat "$KEPT.lsr" > game.fifo
    wait "$pid"
    EXIT_CODE=$?
    said_in "$WORK/errors.log"
}
# A recording of nothing but readings of one tick, up to the size cap: passed over as fast as
# it is read (seconds; the bound leaves room for a sanitizer's build on a loaded machine), where
# played one by one it took minutes.
replay_repeats_to_the_cap() {
    { printf 'LSRP\001\001'; head -c $(( 268435456 - 6 )) /dev/zero | tr '\0' '\377'; } > repeats.lsr
    timeout 120 "${GAME[@]}" --replay repeats.lsr --checksums sums.txt --headless > /dev/null 2> "$WORK/errors.log"
    EXIT_CODE=$?
    said_in "$WORK/errors.log"
}
replay_endless_stream() {
    mkfifo big.fifo
    { printf 'LSRP\001'; head -c 300000000 /dev/zero; } > big.fifo 2> /dev/null &
    local writer=$!
    run_game --replay big.fifo --checksums sums.txt --headless
    kill "$writer" 2> /dev/null
    wait "$writer"
}

# ---- What the file is after ----

# whole: the recording ends with the quit message and its code 0, and plays back to its end.
whole() {
    [ "$(tail -c 5 game.lsr | od -An -tx1 | tr -d ' \n')" = 9b00000000 ] ||
        fail "$name: the recording does not end with its quit message"
    "${GAME[@]}" --replay game.lsr --checksums replayed.txt --headless 2> /dev/null ||
        fail "$name: the recording does not play back"
    grep -q '^score ' replayed.txt || fail "$name: its replay gave no score line"
}

# cut: the recording holds the game to where it was killed, and plays back to there with exit 3.
cut() {
    "${GAME[@]}" --replay game.lsr --checksums replayed.txt --headless 2> /dev/null
    local code=$?
    [ "$code" = 3 ] || fail "$name: the recording played back with exit code $code, not 3"
    grep -q '^cut at byte ' replayed.txt || fail "$name: its replay gave no line of where it was cut"
    [ "$(wc -l < replayed.txt)" -gt 1 ] || fail "$name: not a frame was written out"
}

unchanged() { cmp -s earlier.lsr "$WORK/earlier.copy" || fail "$name: the earlier game was changed"; }
sums_unchanged() { unchanged; cmp -s sums.txt "$WORK/sums.copy" || fail "$name: the checksums there were changed"; }
kept_as_it_was() {
    cmp -s game.lsr "$KEPT.lsr" || fail "$name: the recording was changed"
    [ "$(ls | sort | tr '\n' ' ')" = "$* " ] || fail "$name: the files are now $(ls)"
}
absent() { [ ! -e "$1" ] || fail "$name: $1 was made"; }
empty_folder() { [ -z "$(ls -A folder)" ] || fail "$name: something was written into the folder"; }
as_kept() { cmp -s sums.txt "$KEPT.checksums" || fail "$name: the replay's lines are not the kept ones"; }

# cut_sums FILE BYTE: every frame of the kept lines up to the last tick FILE holds, then where it
# was cut.
cut_sums() {
    local last
    last=$("$REPLAY_RECORDS" "$WORK/$1" 2> /dev/null | sed -n 's/^tick //p' | tail -n 1)
    [ "$(tail -n 1 sums.txt | tr -d '\r')" = "cut at byte $2 tick $last" ] ||
        fail "$name: the checksums end with: $(tail -n 1 sums.txt)"
    head -n -1 sums.txt | tr -d '\r' > frames.txt
    head -n "$(wc -l < frames.txt)" "$KEPT.checksums" | cmp -s - frames.txt ||
        fail "$name: the frames are not the kept ones"
    awk -v last="$last" '$1 ~ /^[0-9]+$/ && $2 < last' "$KEPT.checksums" | cmp -s - frames.txt ||
        awk -v last="$last" '$1 ~ /^[0-9]+$/ && $2 <= last' "$KEPT.checksums" | cmp -s - frames.txt ||
        fail "$name: not every frame up to tick $last was written, or one after it"
}

# name | systems | how the game is run | exit code | its line on standard error | the file after
CASES=(
    "SIGHUP during a recorded game|linux|signal_in_play HUP|0||whole"
    "SIGINT during a recorded game|linux|signal_in_play INT|0||whole"
    "SIGTERM during a recorded game|linux|signal_in_play TERM|0||whole"
    "SIGQUIT during a recorded game|linux|signal_in_play QUIT|0||whole"
    "kill -9 during a recorded game|linux windows|signal_in_play KILL|137||cut"
    "the window destroyed by another program|linux|destroy_window_in_play|0||whole"
    "WM_CLOSE during a recorded game|windows|post_in_play 0x10,0,0|0||whole"
    "WM_ENDSESSION during a recorded game|windows|post_in_play 0x16,1,0|0||whole"
    "another program's WM_QUIT with a code of its own during a recorded game|windows|post_in_play 0x12,5,0|0||whole"
    "a console's Ctrl+C during a recorded game|windows|console_event_in_play 0|0||whole"
    "a console closed during a recorded game|windows|console_event_in_play 2|0||whole"
    "recording onto a full disk|linux windows|record_onto_full_disk|1|Lodestack: /dev/full could not be written: No space left on device; the recording ends at 0.0 s|"
    "a recording's checksums onto a full disk|linux windows|checksums_onto_full_disk|1|Lodestack: /dev/full could not be written: No space left on device|whole"
    "recording over a file already there|linux windows|earlier_game_there|2|Lodestack: earlier.lsr already exists: a recording goes into a new file|unchanged"
    "a refused recording beside checksums already there|linux windows|refused_beside_checksums sums.txt|2|Lodestack: earlier.lsr already exists: a recording goes into a new file|sums_unchanged"
    "a refused recording beside checksums in a new name|linux windows|earlier_game_there --checksums new.txt|2|Lodestack: earlier.lsr already exists: a recording goes into a new file|absent new.txt"
    "a recording with no window to play in|linux|no_window --record game.lsr --checksums sums.txt|1|Lodestack: cannot open a window: the display :99999 cannot be opened (x11 not available)|absent game.lsr"
    "two programs recording into one name at once|linux windows|two_at_once|2|Lodestack: game.lsr already exists: a recording goes into a new file|whole"
    "recording into standard output|linux windows|record_to_standard_output|0||whole"
    "recording through a link that leads nowhere|linux windows|dangling_link|2|Lodestack: game.lsr already exists: a recording goes into a new file|absent nowhere.lsr"
    "recording into a pipe whose reader has gone|linux|reader_leaves_the_pipe|1|Lodestack: game.fifo could not be written: Broken pipe; the recording ends at S.S s|cut"
    "recording past the file-size limit|linux|file_size_limit|1|Lodestack: game.lsr could not be written: File too large; the recording ends at S.S s|cut"
    "a replay's checksums into the replay|linux windows|same_file --replay game.lsr --checksums game.lsr --headless|2|Lodestack: --checksums game.lsr and --replay game.lsr are one file: a file is never used for two|kept_as_it_was game.lsr hard.lsr link.lsr"
    "a replay's checksums through a link to it|linux windows|same_file --replay game.lsr --checksums link.lsr --headless|2|Lodestack: --checksums link.lsr and --replay game.lsr are one file: a file is never used for two|kept_as_it_was game.lsr hard.lsr link.lsr"
    "a replay's checksums into a hard link to it|linux windows|same_file --replay game.lsr --checksums hard.lsr --headless|2|Lodestack: --checksums hard.lsr and --replay game.lsr are one file: a file is never used for two|kept_as_it_was game.lsr hard.lsr link.lsr"
    "a recording's checksums into the recording|linux windows|run_game --record new.lsr --checksums new.lsr|2|Lodestack: --checksums new.lsr and --record new.lsr are one file: a file is never used for two|absent new.lsr"
    "a replay read from standard input|linux windows|from_standard_input|0||as_kept"
    "recording into a missing folder|linux windows|run_game --record missing/game.lsr|2|Lodestack: cannot write missing/game.lsr: No such file or directory|absent missing"
    "recording into a folder|linux windows|folder_there --record folder|2|Lodestack: cannot write folder: Is a directory|empty_folder"
    "replaying a folder|linux windows|folder_there --replay folder --checksums sums.txt|2|Lodestack: folder: cannot be read: Is a directory|absent sums.txt"
    "a recording's checksums into a folder|linux windows|folder_there --record game.lsr --checksums folder|2|Lodestack: cannot write folder: Is a directory|absent game.lsr"
    "a recording cut short|linux windows|replay_part half.lsr|3|$HALF_LINE|cut_sums half.lsr $HALF"
    "a torn last record|linux windows|replay_part torn.lsr|3|$TORN_LINE|cut_sums torn.lsr $WHOLE"
    "a recording cut short, played at its pace|linux windows|replay_part_at_its_pace first.lsr|3|$FIRST_SECOND_LINE|"
    "a recording through a pipe|linux|replay_pipe|0||as_kept"
    "a FIFO with no writer yet|linux|replay_fifo_written_later|0||as_kept"
    "/dev/zero|linux windows|run_game --replay /dev/zero --checksums sums.txt --headless|2|Lodestack: /dev/zero: not a Lodestack replay: no \"LSRP\" at byte 0|absent sums.txt"
    "a recording of one tick's readings up to the size cap|linux|replay_repeats_to_the_cap|3|Lodestack: repeats.lsr: the recording is cut short at byte 268435456, 0.0 s into the game, and plays to there|"
    "a stream larger than any game|linux|replay_endless_stream|2|Lodestack: big.fifo: larger than any recorded game: more than 268435456 bytes|absent sums.txt"
)

mkdir "$WORK/files"
for row in "${CASES[@]}"; do
    IFS='|' read -r name systems how expected_code expected_line after <<< "$row"
    [[ " $systems " == *" $SYSTEM "* ]] || continue
    rm -rf "$WORK/files"
    mkdir "$WORK/files"
    cd "$WORK/files"   # the files are named relative to here, in the same words in both programs
    started=$SECONDS
    $how
    echo "$name: exit $EXIT_CODE${SAID:+, }$SAID ($(( SECONDS - started )) s)"
    [ "$EXIT_CODE" = "$expected_code" ] || fail "$name: exit code $EXIT_CODE, not $expected_code"
    [ "$SAID" = "$expected_line" ] || fail "$name: it said: $SAID"
    [ -z "$after" ] || $after
    cd "$WORK"
done

rm -rf "$WORK/files"
mkdir "$WORK/files"
cd "$WORK/files"
expect_refused_options "${GAME[@]}"
echo "1 passed, 0 failed"
