# SPDX-License-Identifier: MIT
# The scripted play the CPU benchmarks use, and how they read a process's CPU time and peak.

SECONDS_OF_PLAY=20

# cpu_ms PID and peak_kb PID: user plus system time, and the resident high-water mark.
cpu_ms() {
    local ticks
    ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
    echo $(( ticks * 1000 / $(getconf CLK_TCK) ))
}
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }

# run_ns PID: the nanoseconds every thread of the process has run so far, as the scheduler
# counts them (to the nanosecond, where the CPU times above count in hundredths of a second).
run_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'; }

# write_play FILE: the play as a script of one xdotool process, whose first argument is the
# window: it starts a game and plays it for SECONDS_OF_PLAY with held and pressed keys.
write_play() {
    local rounds
    rounds=$(( SECONDS_OF_PLAY * 10 / 12 ))  # a round takes 1.15 s or so
    {
        echo 'windowfocus $1'
        echo 'sleep 0.2'
        echo 'key Return'
        for _ in $(seq "$rounds"); do
            for key in Left Right Down; do
                printf 'keydown %s\nsleep 0.2\nkeyup %s\n' "$key" "$key"
            done
            printf 'key Up\nsleep 0.3\n'
            printf 'key space\nsleep 0.2\nkey space\n'  # a pause, or a restart after game over
        done
    } > "$1"
}

# play WINDOW: the play by one xdotool process, so that every program measured gets the same
# input at the same cost to the X server.
play() {
    local script=${WORK:?}/play.xdo
    [ -s "$script" ] || write_play "$script"
    xdotool "$script" "$1"
}

# median VALUE...: the middle one, or the mean of the middle two.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# load: the machine's load average over the last minute, beside each figure, since other work on
# the machine moves every one of them.
load() { echo "load $(cut -d ' ' -f 1 /proc/loadavg)"; }

# spread UNIT VALUE...: the median and the range of the values, and the load now.
spread() {
    local unit=$1
    shift
    printf 'median %s%s, range %s to %s%s (%s)\n' "$(median "$@")" "$unit" \
        "$(printf '%s\n' "$@" | sort -g | head -n 1)" "$(printf '%s\n' "$@" | sort -g | tail -n 1)" "$unit" "$(load)"
}
