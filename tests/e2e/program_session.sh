# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests that run either program the same way: sourced with SYSTEM
# (linux or windows) and PROGRAM set, it starts a private display with the session of that
# program's system (x11_session.sh, or wine_session.sh over it) and sets GAME, the command that
# starts the program; the sound goes nowhere.
if [ "$SYSTEM" = windows ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
    GAME=("$WINE" "$PROGRAM")
else
    source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
    GAME=("$PROGRAM")
fi
start_display
export SDL_AUDIODRIVER=dummy
