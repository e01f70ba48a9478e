# SPDX-License-Identifier: MIT
# Shared by the tests under Wine: the X session of the Linux tests, and Wine on the prefix that
# the wine_prefix test made.

source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
: "${WINE:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
forget_players_files

# wineserver_pid: the process id of the wineserver that serves WINEPREFIX.
wineserver_pid() {
    local pid
    for pid in $(pgrep -x 'wineserver(64)?'); do
        tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            { echo "$pid"; return 0; }
    done
    return 1
}
