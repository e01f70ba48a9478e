#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The recordings kept beside the best scores, by either program's own keeping of them: each game
# that enters keeps its recording under a name of its own, byte for byte, the game that drops out
# takes its recording with it, and a game that does not enter keeps none.
# usage: kept_files.sh linux SAVED-TOOL | windows SAVED-TOOL-EXE
set -u
source "$(dirname "$0")/players_files.sh"
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
recording=$work/game.lsr
printf 'a recording, as the game hands it over\n\001\002\377' > "$recording"

kept_count() { find "$folder" -maxdepth 1 -name '*.lsr' | wc -l; }
name_of() { grep "^easy $1 " "$scores" | cut -d ' ' -f 6; }

# Ten games, several in one second: each keeps a recording of its own, none over another.
for score in 1000 2000 3000 4000 5000 6000 7000 8000 9000 10000; do
    tool enter 1 "$score" "$(named "$recording")" > /dev/null || fail "the game at $score did not enter"
done
[ "$(kept_count)" = 10 ] || fail "ten games keep $(kept_count) recordings"
for score in 1000 5000 10000; do
    name=$(name_of "$score")
    cmp -s "$recording" "$folder/$name" || fail "the game at $score names \"$name\", not its recording"
done
dropped=$(name_of 1000)

# An eleventh, the best: it keeps its recording, and the tenth's goes.
[ "$(tool enter 1 20000 "$(named "$recording")")" = 1 ] || fail "the best game did not enter at place 1"
[ ! -e "$folder/$dropped" ] || fail "the recording of the game that dropped out, $dropped, is still there"
cmp -s "$recording" "$folder/$(name_of 20000)" || fail "the best game does not name its recording"
[ "$(kept_count)" = 10 ] || fail "after the eleventh, $(kept_count) recordings are kept"

# Below the ten: nothing kept.
[ "$(tool enter 1 500 "$(named "$recording")")" = 0 ] || fail "a game below the ten entered"
[ "$(kept_count)" = 10 ] || fail "a game that did not enter kept a recording"
tool whole "$(named "$scores")" || fail "the table is not whole"
[ "$failed" = 0 ] && echo "the recordings kept beside the table: as expected"
[ "$failed" = 0 ]
