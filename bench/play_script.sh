# SPDX-License-Identifier: MIT
# The scripted play both CPU benchmarks use, and how they read a process's CPU time and peak.

SECONDS_OF_PLAY=20

# cpu_ms PID and peak_kb PID: user plus system time, and the resident high-water mark.
cpu_ms() {
    local ticks
    ticks=$(awk '{print $14 + $15}' "/proc/$1/stat")
    echo $(( ticks * 1000 / $(getconf CLK_TCK) ))
}
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }

# play WINDOW: starts a game and plays it for SECONDS_OF_PLAY with held and pressed keys.
play() {
    local end=$(( $(date +%s) + SECONDS_OF_PLAY ))
    xdotool windowfocus "$1"
    sleep 0.2
    xdotool key Return
    while [ "$(date +%s)" -lt "$end" ]; do
        for key in Left Right Down; do
            hold "$key" 0.2
        done
        xdotool key Up
        sleep 0.3
        xdotool key space; sleep 0.2; xdotool key space   # a pause, or a restart after game over
    done
}
