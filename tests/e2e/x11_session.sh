# Shared by the end-to-end tests: a private Xvfb display, the game's window, keys and screenshots.
# Each test sources this and calls start_display first.

CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || CONVERT=convert

fail() { echo "FAIL: $*" >&2; exit 1; }

start_display() {
    WORK=$(mktemp -d)
    exec 5> "$WORK/display"
    Xvfb -displayfd 5 -screen 0 640x520x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    trap stop_display EXIT
}

stop_display() {
    [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2> /dev/null
    kill "$XVFB_PID" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$WORK"
}

# find_window NAME: waits for a mapped window of that exact name and prints its id.
find_window() {
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window named $1"
    echo "$id"
}

# screenshot FILE: the top-left 480 x 480 of the screen.
screenshot() { import -window root -crop 480x480+0+0 +repage "$1"; }

# differing_pixels A B [GEOMETRY]: how many pixels differ, optionally within a crop.
differing_pixels() {
    local crop=${3:-480x480+0+0}
    "$CONVERT" "$1" -crop "$crop" +repage "$WORK/left.png"
    "$CONVERT" "$2" -crop "$crop" +repage "$WORK/right.png"
    compare -metric AE "$WORK/left.png" "$WORK/right.png" null: 2>&1 | cut -d' ' -f1
}

# hold KEY SECONDS: a key held long enough for the polled keys to see it.
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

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
