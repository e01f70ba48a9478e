#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The recordings kept beside the best scores, over the real folders. A game played as a player's
# (the long game of tests/replays, by the game's own code over the headless backend) keeps its
# recording at its game over, and the program replays it to that game's score, frame for frame as
# the game went until then. The eleventh game's recording is taken away once the table no longer
# names it. Names in the table that are not the game's own are never opened nor taken away. A
# save killed at each step of the recording's write and the table's leaves a whole table whose
# every recording is there and replays.
# usage: kept_recordings.sh MAKE-REPLAYS GAME SAVED-TOOL
set -u
set -o pipefail
make_replays=$1 game=$2 tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
folder=$work/data/lodestack
scores=$folder/scores
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

# replays_to_its_row NAME: the recording NAME plays headless to exit 0, its last line the score
# its row gives.
replays_to_its_row() {
    local row score last
    row=$(grep " $1\$" "$scores") || { echo "no row names $1"; return 1; }
    score=$(cut -d ' ' -f 2 <<< "$row")
    last=$("$game" --replay "$folder/$1" --checksums - --headless 2>&1 | tail -n 1) || {
        echo "$1 did not replay: $last"
        return 1
    }
    [[ "$last" == "score $score level "* ]] || { echo "$1 replays to \"$last\", its row says $score"; return 1; }
}

# Each recording the table names is there and replays; with `alone`, the folder holds no other.
# With `as FILE`, each is FILE's bytes, a recording known to replay to its row's score.
recordings_whole() {
    local name named=0
    for name in $(cut -d ' ' -f 6 < "$scores" | grep -v '^-$'); do
        if [ "${1:-}" = as ]; then
            cmp -s "$folder/$name" "$2" || { echo "$name is not the game's recording whole"; return 1; }
        else
            replays_to_its_row "$name" || return 1
        fi
        named=$((named + 1))
    done
    [ "${1:-}" != alone ] || [ "$(find "$folder" -name '*.lsr' | wc -l)" = "$named" ] ||
        { echo "recordings no table names: $(ls "$folder")"; return 1; }
}

name_pattern='^(easy|normal|hard|extreme|master|insane)-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.lsr$'

# ---- A kept game replays to its own score ----
"$make_replays" kept "$work/long.lsr" 2> "$work/made.txt" || fail "the long game ended with $?"
row=$(sed -n 2p "$scores")
first=$(cut -d ' ' -f 6 <<< "$row")
# The long game's one game over: 61000 points at level 9 in Easy, 56 rows, as its scenes play.
[[ "$row" == "easy 61000 9 56 "* ]] || fail "the game over entered as \"$row\""
grep -Eq "$name_pattern" <<< "$first" || fail "its recording is named \"$first\""
"$game" --replay "$folder/$first" --checksums "$work/kept.txt" --headless 2> "$work/kept.log" ||
    fail "the kept recording ended with $?: $(cat "$work/kept.log")"
[ "$(tail -n 1 "$work/kept.txt")" = "score 61000 level 9" ] || fail "it replays to $(tail -n 1 "$work/kept.txt")"
"$game" --replay "$work/long.lsr" --checksums "$work/full.txt" --headless 2> /dev/null
frames=$(($(wc -l < "$work/kept.txt") - 1))
cmp -s <(head -n "$frames" "$work/kept.txt") <(head -n "$frames" "$work/full.txt") ||
    fail "the kept recording's frames are not the game's"
# The same game again, at once: a name of its own beside the first, and both replay.
"$make_replays" kept "$work/again.lsr" 2> /dev/null
second=$(sed -n 3p "$scores" | cut -d ' ' -f 6)
[ "$second" != "$first" ] && grep -Eq "$name_pattern" <<< "$second" || fail "the second game's recording is \"$second\""
out=$(recordings_whole alone) || fail "two games kept: $out"
passed=$((passed + 1))

# ---- The eleventh drops out with its recording ----
cp "$folder/$first" "$work/game.lsr"
rm -rf "$work/data"
for score in 1000 900 800 700 600 500 400 300 200 100; do "$tool" enter 1 "$score" "$work/game.lsr" > /dev/null; done
lowest=$(grep '^easy 100 ' "$scores" | cut -d ' ' -f 6)
[ "$(find "$folder" -name '*.lsr' | wc -l)" = 10 ] || fail "ten games keep $(ls "$folder")"
place=$("$tool" enter 1 5000 "$work/game.lsr")
best=$(grep '^easy 5000 ' "$scores" | cut -d ' ' -f 6)
[ "$place" = 1 ] && [ -f "$folder/$best" ] && [ "$best" != "$lowest" ] || fail "the best game entered at $place as $best"
[ ! -e "$folder/$lowest" ] && ! grep -q '^easy 100 ' "$scores" || fail "the eleventh's recording $lowest is still there"
place=$("$tool" enter 1 50 "$work/game.lsr")
[ "$place" = 0 ] && [ "$(find "$folder" -name '*.lsr' | wc -l)" = 10 ] || fail "a game below the ten kept $(ls "$folder")"
passed=$((passed + 1))

# ---- Names the game did not give are never opened ----
victim=$work/data/victim.lsr
long_name="easy-20261219-083037-$(printf '7%.0s' $(seq 300)).lsr"
for hostile in "../victim.lsr" "$victim" "$long_name" "/etc/passwd"; do
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$work/game.lsr" "$victim"
    case="a row naming ${hostile:0:40}"
    # Nine games naming recordings that are missing, and last the one that drops out as the next
    # game enters, naming the hostile name.
    printf 'lodestack scores 1\n' > "$scores"
    for score in 900 800 700 600 500 400 300 200 100; do
        printf 'easy %s 3 20 2026-12-19T08:30:37Z easy-20261219-0830%02d.lsr\n' "$score" "$((score % 60))" >> "$scores"
    done
    printf 'easy 10 3 20 2026-12-19T08:30:37Z %s\n' "$hostile" >> "$scores"
    strace -f -e trace=%file -o "$work/files.txt" "$tool" enter 1 5000 "$work/game.lsr" > /dev/null 2> "$work/said"
    ! grep -F -e "victim" -e "/etc/passwd" -e "7777777" "$work/files.txt" | grep -v execve > /dev/null ||
        fail "$case: it was opened: $(grep -F -e victim -e /etc/passwd -e 7777777 "$work/files.txt" | head -n 2)"
    [ -f "$victim" ] || fail "$case: the file it names was taken away"
    [ "$(grep -c 'moved aside' "$work/said")" = 1 ] || fail "$case: said $(cat "$work/said")"
    "$tool" whole "$scores" && grep -q '^easy 5000 ' "$scores" || fail "$case: the new table is $(cat "$scores")"
    passed=$((passed + 1))
done

# ---- A save killed while the recording or the table is written ----
# The steps of a save: 1 the new file made, 2 half of it written, 3 all of it, 4 synced, 5
# renamed over the old, 6 the folder synced; 1 to 6 are the recording's, 7 to 12 the table's.
# Each game's recording is the long game's, which replays to its 61000 points as seen above: a
# recording there with those bytes is one that replays.
for step in $(seq 12); do
    case="killed at step $step"
    rm -rf "$work/data"
    for _ in 1 2; do "$tool" enter 1 61000 "$work/game.lsr" > /dev/null; done
    LODESTACK_TEST_SAVE_DIES_AT=$step "$tool" enter 1 61000 "$work/game.lsr" > /dev/null 2>&1
    code=$?
    [ "$code" = 137 ] || { fail "$case: the save was not killed (exit $code)"; continue; }
    games=$(($(wc -l < "$scores") - 1))
    expected=$([ "$step" -lt 11 ] && echo 2 || echo 3)
    "$tool" whole "$scores" && [ "$games" = "$expected" ] || fail "$case: the table holds $games games: $(cat "$scores")"
    # Killed after its rename and before the table's, a recording is there that no table names:
    # it is never taken for another game's.
    out=$(recordings_whole as "$work/game.lsr") || fail "$case: $out"
    place=$("$tool" enter 1 61000 "$work/game.lsr")
    [ "$place" = $((games + 1)) ] || fail "$case: the next game entered at $place"
    out=$(recordings_whole as "$work/game.lsr") || fail "$case, the next game after: $out"
    passed=$((passed + 1))
done

echo "$passed cases, $failed failures"
[ "$failed" = 0 ]
