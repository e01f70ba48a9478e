# SPDX-License-Identifier: MIT
# Shared by the tests of both programs: the options they refuse, each with one line saying why and
# one line of usage, exit code 2 and no file made; and those they answer at once with no game
# (--help, --version), and what the Linux program says with no display at all. Each runs with a
# display that does not exist, so that options taken wrongly end the program at once (no window,
# exit code 1) rather than start a game that waits for a player.

USAGE="usage: lodestack [--scale N] [--no-save] [--record FILE | --replay FILE] [--checksums FILE] [--headless]"

# name | the options, as shell words | the line saying why
REFUSED_OPTIONS=(
    "an unknown option|--frobnicate|Lodestack: unknown option --frobnicate"
    "a value missing|--replay|Lodestack: a value is missing after --replay"
    "an option in place of a value|--record --headless|Lodestack: a value is missing after --record"
    "checksums with no game|--checksums sums.txt|Lodestack: --checksums needs --replay or --record"
    "a recording and a replay at once|--record new.lsr --replay old.lsr|Lodestack: --record and --replay cannot go together"
    "headless with no checksums|--replay old.lsr --headless|Lodestack: --headless needs --replay and --checksums: a game nobody sees cannot be played"
    "headless while recording|--record new.lsr --checksums sums.txt --headless|Lodestack: --headless needs --replay and --checksums: a game nobody sees cannot be played"
    "a doubled option|--scale 2 --scale 3|Lodestack: --scale is given twice"
    "a doubled file|--record new.lsr --record other.lsr|Lodestack: --record is given twice"
    "a doubled flag|--replay old.lsr --checksums sums.txt --headless --headless|Lodestack: --headless is given twice"
    "no saving given twice|--no-save --no-save|Lodestack: --no-save is given twice"
    "a signed number|--scale +3|Lodestack: --scale takes a whole number from 1 to 8, not +3"
    "a number after a space|--scale ' 3'|Lodestack: --scale takes a whole number from 1 to 8, not  3"
    "a number with a leading zero|--scale 08|Lodestack: --scale takes a whole number from 1 to 8, not 08"
    "a scale of 0|--scale 0|Lodestack: --scale takes a whole number from 1 to 8, not 0"
    "a scale of 9|--scale 9|Lodestack: --scale takes a whole number from 1 to 8, not 9"
)

HELP="$USAGE

  --scale N         show the game N times larger, 1 to 8, as large as fits the screen;
                    without it the window follows the desktop's scale
  --no-save         keep nothing: no best scores or settings read or written
  --record FILE     record the game into FILE, a new file
  --replay FILE     play the recording FILE again, at the pace it was played
  --checksums FILE  with --replay or --record: write a line for each frame into FILE,
                    then the final score and level
  --headless        with --replay and --checksums: play as fast as it can, with no display
  --help            show this help and exit
  --version         show the version and exit

A FILE of - is standard input for --replay and standard output for the others;
one file is never used for two of them."

# What is not refused but ends the program at once all the same, in both programs (on standard
# output), and in the Linux program alone with no display (the other needs one to run at all).
VERSION="lodestack 1.2.0"
# name | the options | exit code | the variable holding standard output | standard error, to the
# end of the row
ANSWERED_OPTIONS=(
    "the help|--help|0|HELP|"
    "the help after other options|--scale 2 --record new.lsr --help|0|HELP|"
    "the version|--version|0|VERSION|"
    "the help given twice|--help --help|2||Lodestack: --help is given twice"$'\n'"$USAGE"
)
NO_DISPLAY="no display|DISPLAY=|1||Lodestack: cannot open a window: no display (DISPLAY is not set)"
NO_SUCH_DISPLAY="a display that does not answer|DISPLAY=:99999|1||Lodestack: cannot open a window: the display :99999 cannot be opened (x11 not available)"

# expect_refused_options COMMAND...: runs COMMAND with each row's options in the current folder,
# which must be empty and is left so; prints each row's line, and fails at the first that differs.
# With LINUX set, the rows without a display too.
expect_refused_options() {
    local row name options expected said code args
    for row in "${REFUSED_OPTIONS[@]}"; do
        IFS='|' read -r name options expected <<< "$row"
        ANSWERED_OPTIONS+=("$name|$options|2||$expected"$'\n'"$USAGE")
    done
    [ -n "${LINUX:-}" ] && ANSWERED_OPTIONS+=("$NO_DISPLAY" "$NO_SUCH_DISPLAY")
    for row in "${ANSWERED_OPTIONS[@]}"; do
        # Standard error, the last field, holds lines and bars: the others are cut off the row.
        name=${row%%|*} row=${row#*|}
        options=${row%%|*} row=${row#*|}
        code=${row%%|*} row=${row#*|}
        expected=${row%%|*} row=${row#*|}
        [ -z "$expected" ] || expected=${!expected}
        eval "args=($options)"
        if [[ $options == DISPLAY=* ]]; then
            env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${args[@]}" "$@" > "$WORK/answer.log" 2> "$WORK/refused.log"
        else
            env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99999 "$@" "${args[@]}" > "$WORK/answer.log" 2> "$WORK/refused.log"
        fi
        said=$?
        [ "$said" = "$code" ] || fail "$name: exit code $said, not $code: $(cat "$WORK/answer.log" "$WORK/refused.log")"
        said=$(tr -d '\r' < "$WORK/answer.log")
        [ "$said" = "$expected" ] || fail "$name: it printed: $said"
        said=$(tr -d '\r' < "$WORK/refused.log" | grep -av '^ALSA lib')
        [ "$said" = "$row" ] || fail "$name: it said: $said"
        echo "$name: exit $code, $(head -n 1 <<< "$expected$said")"
        [ -z "$(ls)" ] || fail "$name: it made $(ls)"
    done
}
