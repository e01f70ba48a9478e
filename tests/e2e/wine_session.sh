# SPDX-License-Identifier: MIT
# Shared by the tests under Wine: the X session of the Linux tests, and Wine on the prefix that
# the wine_prefix test made.

source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
: "${WINE:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=wineserver

# Wine's desktop process outlives a test's program in the prefix's wineserver, tied to that
# test's display, and a program of the next test that finds it there can go down with it when
# that display goes. So a test starts with no Wine process of the prefix left, and ends them
# all before its display goes.
end_programs_on_display() {
    "$WINESERVER" -k 2> /dev/null
    "$WINESERVER" -w 2> /dev/null
    return 0
}
end_programs_on_display

# wineserver_pid: the process id of the wineserver that serves WINEPREFIX.
wineserver_pid() {
    local pid
    for pid in $(pgrep -x 'wineserver(64)?'); do
        tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            { echo "$pid"; return 0; }
    done
    return 1
}
