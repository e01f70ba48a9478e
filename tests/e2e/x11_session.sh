# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests: a private Xvfb display, the game's window, keys and screenshots.
# Each test sources this and calls start_display first.

CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || CONVERT=convert

# fail MESSAGE: ends the test, showing the logs of the programs it ran. In a command
# substitution it only ends that; the caller's check of the result ends the test.
fail() {
    echo "FAIL: $*" >&2
    for log in "${WORK:-/nonexistent}"/*.log; do
        [ -s "$log" ] && { echo "--- ${log##*/}" >&2; grep -av '^ALSA lib' "$log" | tail -n 20 >&2; }
    done
    exit 1
}

start_display() {
    WORK=$(mktemp -d)
    # The games of one test keep their scores and settings in its own folder, from nothing.
    export XDG_DATA_HOME=$WORK/player/data XDG_CONFIG_HOME=$WORK/player/config
    exec 5> "$WORK/display"
    # An X server resets when its last client leaves, and turns away a program that connects
    # meanwhile: xdotool's quick looks for a window that is still coming would do just that.
    Xvfb -displayfd 5 -screen 0 "${XVFB_SCREEN:-640x520x24}" ${XVFB_LISTEN:--nolisten tcp} -noreset > "$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    trap stop_display EXIT
}

# trace_quietly: for a game run under strace, no sound device, and no leak check, which cannot
# run in a process that strace traces.
trace_quietly() {
    export SDL_AUDIODRIVER=dummy
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
}

# Each step goes on whatever the one before gave: a script with set -e must not leave its
# display running.
stop_display() {
    if [ -n "${GAME_PID:-}" ]; then kill "$GAME_PID" 2> /dev/null || true; fi
    kill "$XVFB_PID" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$WORK"
}

# find_window NAME [PID]: waits for a mapped window of that exact name and prints its id; gives
# up early when the process PID has ended.
find_window() {
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1)
        [ -n "$id" ] && break
        [ -n "${2:-}" ] && ! kill -0 "$2" 2> /dev/null && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window named $1"
    echo "$id"
}

# launch NAME LOG COMMAND...: starts the program and waits for its window named NAME; sets
# GAME_PID and WINDOW. A program that ends at once without a window is started again, three
# times at most, saying each time what it ended with.
launch() {
    local name=$1 log=$2
    shift 2
    forget_players_files
    for attempt in 1 2 3; do
        "$@" > "$log" 2>&1 &
        GAME_PID=$!
        WINDOW=$(find_window "$name" "$GAME_PID" 2> /dev/null) && return 0
        kill -0 "$GAME_PID" 2> /dev/null && fail "no window named $name"
        wait "$GAME_PID"
        echo "it ended with $? without a window (attempt $attempt); starting it again" >&2
        grep -av '^ALSA lib' "$log" | tail -n 5 >&2
    done
    fail "the program never showed its window"
}

# Every game a test starts opens from nothing the games before it kept (the window's place, a
# scale, the start level), unless the test keeps them on purpose with KEEP_PLAYERS_FILES=1.
# Under Wine that is the prefix's own %APPDATA%, which Wine gives each program in place of one a
# test could give, and which the tests share.
forget_players_files() {
    [ -n "${KEEP_PLAYERS_FILES:-}" ] && return 0
    [ -n "${XDG_DATA_HOME:-}" ] && rm -rf "$XDG_DATA_HOME/lodestack"
    [ -n "${XDG_CONFIG_HOME:-}" ] && rm -rf "$XDG_CONFIG_HOME/lodestack"
    [ -n "${WINEPREFIX:-}" ] && rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Lodestack
    return 0
}

# xdo ARGS...: xdotool, tried again when it could not connect to the display.
xdo() {
    for _ in 1 2 3; do
        xdotool "$@" 2> /dev/null && return 0
        sleep 0.1
    done
    return 1
}

# screenshot FILE: the top-left 480 x 480 of the screen.
screenshot() {
    for _ in 1 2 3; do
        import -window root -crop 480x480+0+0 +repage "$1" 2> /dev/null && return 0
        sleep 0.1
    done
    fail "no screenshot"
}

# differing_pixels A B [GEOMETRY]: how many pixels differ, optionally within a crop.
differing_pixels() {
    local crop=${3:-480x480+0+0}
    "$CONVERT" "$1" -crop "$crop" +repage "$WORK/left.png"
    "$CONVERT" "$2" -crop "$crop" +repage "$WORK/right.png"
    compare -metric AE "$WORK/left.png" "$WORK/right.png" null: 2>&1 | cut -d' ' -f1
}

# expect_screen EXPECTED GEOMETRY WHY: the screen's GEOMETRY crop equals the picture, within a
# few seconds: a loaded machine may take that long to show a large window's first frame.
expect_screen() {
    local diff
    for _ in $(seq 10); do
        import -window root -crop "$2" +repage "$WORK/shot.png" 2> /dev/null || fail "no screenshot"
        diff=$(compare -metric AE "$WORK/shot.png" "$1" null: 2>&1 | cut -d' ' -f1)
        [ "$diff" = 0 ] && return 0
        sleep 0.3
    done
    fail "$3 ($diff pixels differ)"
}

# column_on_screen PLAYFIELD: the leftmost well column that differs between the screen and the
# empty playfield picture PLAYFIELD, as the falling piece's; rows do not matter, so gravity may
# step meanwhile.
column_on_screen() {
    local box
    screenshot "$WORK/now.png"
    box=$("$CONVERT" "$WORK/now.png" "$1" -crop 200x420+30+30 +repage \
          -compose difference -composite -threshold 0 -format '%@' info:)
    [[ $box =~ ^[0-9]+x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || return 1
    echo $(( BASH_REMATCH[1] / 20 ))
}

# piece_column PLAYFIELD: the falling piece's leftmost column, read until two screenshots agree:
# a frame is shown a few rectangles at a time, and one caught half shown has only some of the
# piece's cells.
piece_column() {
    local last=none column
    for _ in $(seq 10); do
        column=$(column_on_screen "$1") || column=none
        [ "$column" = "$last" ] && [ "$column" != none ] && { echo "$column"; return 0; }
        last=$column
        sleep 0.05
    done
    fail "no piece in the well, or none that stays in one column"
}

# expect_geometry POSITION SIZE WHY: the window's top-left corner (X,Y) and size (WxH), within a
# few seconds.
expect_geometry() {
    local geometry
    for _ in $(seq 10); do
        geometry=$(xdo getwindowgeometry "$WINDOW")
        grep -q "Position: $1 " <<< "$geometry" && grep -q "Geometry: $2\$" <<< "$geometry" && return 0
        sleep 0.3
    done
    fail "$3: $geometry"
}

# hold KEY SECONDS: a key held long enough for the polled keys to see it.
hold() { xdo keydown "$1"; sleep "$2"; xdo keyup "$1"; }

# wait_exit PID SECONDS: waits for the process and sets EXIT_CODE.
wait_exit() {
    for _ in $(seq $(( $2 * 10 ))); do
        kill -0 "$1" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2> /dev/null && fail "the game did not end"
    wait "$1"
    EXIT_CODE=$?
}

# The checks both programs' end-to-end tests make, on WINDOW and GAME_PID, against GOLDEN.

expect_window_at_origin() {
    local geometry
    geometry=$(xdo getwindowgeometry "$WINDOW")
    echo "$geometry"
    grep -q "Position: 0,0" <<< "$geometry" || fail "window not at the top-left"
    grep -q "Geometry: 480x480" <<< "$geometry" || fail "window not 480x480 (no border, no caption)"
    [ "$(xdo getwindowname "$WINDOW")" = Lodestack ] || fail "window not titled Lodestack"
}

expect_golden_menu() {
    screenshot "$WORK/menu.png"
    local diff
    diff=$(differing_pixels "$WORK/menu.png" "$GOLDEN/menu_start.bmp")
    [ "$diff" = 0 ] || fail "the menu differs from the golden menu frame in $diff pixels"
}

# The menu cursor moved to Difficulty by key-downs and back: the frames change only where the
# markers go, and the screen must then be the golden frame whole.
expect_menu_cursor_moves() {
    local diff
    xdo windowfocus "$WINDOW"
    sleep 0.3
    xdo key Down Down Down
    sleep 0.4
    screenshot "$WORK/cursor.png"
    diff=$(differing_pixels "$WORK/cursor.png" "$GOLDEN/menu_difficulty_item.bmp")
    [ "$diff" = 0 ] || fail "with the cursor moved to Difficulty, $diff pixels differ from the golden frame"
    xdo key Up Up Up
    sleep 0.4
    screenshot "$WORK/cursor.png"
    diff=$(differing_pixels "$WORK/cursor.png" "$GOLDEN/menu_start.bmp")
    [ "$diff" = 0 ] || fail "with the cursor back on Start, $diff pixels differ from the golden frame"
}

# Enter starts; the first piece comes within 1.5 s and falls; Left moves it; Space pauses.
play_short_game() {
    xdo windowfocus "$WINDOW"
    sleep 0.3
    xdo key Return
    sleep 1.8
    screenshot "$WORK/falling.png"
    [ "$(differing_pixels "$WORK/falling.png" "$GOLDEN/menu_start.bmp")" != 0 ] || fail "still in the menu"
    sleep 3.2                                 # two more gravity steps
    screenshot "$WORK/fallen.png"
    [ "$(differing_pixels "$WORK/falling.png" "$WORK/fallen.png" 200x420+30+30)" != 0 ] ||
        fail "the piece did not fall"
    hold Left 0.3                             # a few polls, a few columns
    screenshot "$WORK/moved.png"
    [ "$(differing_pixels "$WORK/fallen.png" "$WORK/moved.png" 200x420+30+30)" != 0 ] ||
        fail "the piece did not move"
    xdo key space
    sleep 0.3
    screenshot "$WORK/paused.png"
}

expect_pause_panel() {
    local diff
    diff=$(differing_pixels "$WORK/paused.png" "$GOLDEN/paused.bmp" 198x59+31+250)
    [ "$diff" = 0 ] || fail "no pause panel ($diff pixels differ from the golden frame)"
}

# The volume from full down four steps by 9, and the notice that says so over the frame.
expect_volume_turned_to_60() {
    for _ in 1 2 3 4; do
        xdo key 9
    done
    sleep 0.4
    screenshot "$WORK/volume.png"
    [ "$(differing_pixels "$WORK/volume.png" "$GOLDEN/sound/volume_60.bmp" 140x24+170+3)" = 0 ] ||
        fail "four presses of 9 did not show Volume 60%"
}

# focus_another_program: opens another program's window beside the game's and gives it the
# focus; sets OTHER_PID.
focus_another_program() {
    local other
    xmessage -geometry +500+0 "another program" 2> /dev/null &
    OTHER_PID=$!
    other=$(find_window xmessage "$OTHER_PID") || exit 1
    xdo windowfocus "$other"
}

# Keys held while another program has the focus do not reach the polled keys: Esc held there
# must not open the menu over the paused game.
expect_no_keys_without_focus() {
    focus_another_program
    sleep 0.3
    hold Escape 0.3
    sleep 0.3
    screenshot "$WORK/unfocused.png"
    kill "$OTHER_PID"
    [ "$(differing_pixels "$WORK/paused.png" "$WORK/unfocused.png")" = 0 ] ||
        fail "a key held in another window reached the game"
    # Back in the game as a player comes back: the focus, and a click into the window.
    xdo windowfocus "$WINDOW"
    sleep 0.1
    xdo mousemove --window "$WINDOW" 340 150 click 1
    sleep 0.3
}

# Esc held opens the menu (it is polled), Esc moves the cursor to Exit, Enter quits: code 0.
quit_through_menu() {
    hold Escape 0.2
    sleep 0.2
    xdo key Escape
    sleep 0.2
    xdo key Return
    wait_exit "$GAME_PID" 10
    GAME_PID=
    [ "$EXIT_CODE" = 0 ] || fail "Exit ended the game with $EXIT_CODE"
}

# A close request, as from a window manager: code 0.
close_through_platform() {
    "$REQUEST_CLOSE" "$WINDOW"
    wait_exit "$GAME_PID" 10
    GAME_PID=
    [ "$EXIT_CODE" = 0 ] || fail "a close request ended the game with $EXIT_CODE"
}
