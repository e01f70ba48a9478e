# Shared by the tests under Wine: the X session of the Linux tests, and Wine on the prefix that
# the wine_prefix test made.

source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
: "${WINE:?}" "${WINEPREFIX:?}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
