# SPDX-License-Identifier: MIT
# Shared by the tests of both programs: the options they refuse, each with one line saying why and
# one line of usage, exit code 2 and no file made. Each runs with a display that does not exist,
# so that options taken wrongly end the program at once (no window, exit code 255) rather than
# start a game that waits for a player.

USAGE="usage: lodestack [--scale N] [--record FILE | --replay FILE] [--checksums FILE] [--headless]"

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
    "a signed number|--scale +3|Lodestack: --scale takes a whole number from 1 to 8, not +3"
    "a number after a space|--scale ' 3'|Lodestack: --scale takes a whole number from 1 to 8, not  3"
    "a number with a leading zero|--scale 08|Lodestack: --scale takes a whole number from 1 to 8, not 08"
    "a scale of 0|--scale 0|Lodestack: --scale takes a whole number from 1 to 8, not 0"
    "a scale of 9|--scale 9|Lodestack: --scale takes a whole number from 1 to 8, not 9"
)

# expect_refused_options COMMAND...: runs COMMAND with each row's options in the current folder,
# which must be empty and is left so; prints each row's line, and fails at the first that differs.
expect_refused_options() {
    local row name options expected said code args
    for row in "${REFUSED_OPTIONS[@]}"; do
        IFS='|' read -r name options expected <<< "$row"
        eval "args=($options)"
        env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99999 "$@" "${args[@]}" > /dev/null 2> "$WORK/refused.log"
        code=$?
        said=$(tr -d '\r' < "$WORK/refused.log" | grep -av '^ALSA lib')
        echo "$name: exit $code, $(head -n 1 <<< "$said")"
        [ "$code" = 2 ] || fail "$name: exit code $code, not 2: $said"
        [ "$said" = "$expected"$'\n'"$USAGE" ] || fail "$name: it said: $said"
        [ -z "$(ls)" ] || fail "$name: it made $(ls)"
    done
}
