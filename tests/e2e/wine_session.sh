# SPDX-License-Identifier: MIT
# Shared by the tests under Wine: the X session of the Linux tests, and Wine on the prefix that
# the wine_prefix test made.

source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
: "${WINE:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="

# wineserver_pid: the process id of the wineserver that serves WINEPREFIX.
wineserver_pid() {
    local pid
    for pid in $(pgrep -x 'wineserver(64)?'); do
        tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            { echo "$pid"; return 0; }
    done
    return 1
}

# piece_column: the leftmost well column the falling piece takes, from what differs between the
# screen and the empty playfield picture PLAYFIELD; rows do not matter, so gravity may step
# meanwhile.
piece_column() {
    local box
    screenshot "$WORK/now.png"
    box=$("$CONVERT" "$WORK/now.png" "$PLAYFIELD" -crop 200x420+30+30 +repage \
          -compose difference -composite -threshold 0 -format '%@' info:)
    [[ $box =~ ^[0-9]+x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || fail "no piece in the well ($box)"
    echo $(( BASH_REMATCH[1] / 20 ))
}
