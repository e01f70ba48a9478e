# SPDX-License-Identifier: MIT
# Shared by the tests of the player's files: the program that keeps them, the Linux one or the
# Windows one under Wine, over folders of the test's own that go with it.
# The script's arguments: linux SAVED-TOOL, or windows SAVED-TOOL-EXE with WINE and WINEPREFIX.
# Sets `folder` (the scores' own), `settings_folder`, `scores`, `work`, the exit code of a save
# killed (`killed_code`) and the steps a save can be killed at (`save_steps`), and defines
# `tool ARGS...` and `named PATH`, the name the program gives a file in its messages.
platform=$1 tool_program=$2
if [ "$platform" = windows ]; then
    # The prefix's own %APPDATA% is the other tests' on the prefix, which take it in turn: this
    # test leaves it alone.
    KEEP_PLAYERS_FILES=1
    source "$(dirname "${BASH_SOURCE[0]}")/../e2e/wine_session.sh"
    start_display
    work=$WORK
    # Wine gives its programs the prefix's %APPDATA%: the tool takes this one in its place.
    export LODESTACK_TEST_APPDATA="Z:${work//\//\\}\\appdata"
    folder=$work/appdata/Lodestack
    settings_folder=$folder
    killed_code=9
    # The move over the old table writes through: there is no folder to sync after it.
    save_steps="1 2 3 4 5"
    tool() {
        local out=$work/tool.$BASHPID.out err=$work/tool.$BASHPID.err code
        "$WINE" "$tool_program" "$@" > "$out" 2> "$err"
        code=$?
        tr -d '\r' < "$out"
        tr -d '\r' < "$err" >&2
        rm -f "$out" "$err"
        return "$code"
    }
    named() { echo "Z:${1//\//\\}"; }
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
    folder=$work/data/lodestack
    settings_folder=$work/config/lodestack
    killed_code=137
    save_steps="1 2 3 4 5 6"
    tool() { "$tool_program" "$@"; }
    named() { echo "$1"; }
fi
scores=$folder/scores
