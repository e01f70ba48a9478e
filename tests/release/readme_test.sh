#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's commands, as a newcomer on Debian would type them: every program they start is
# there (a script of the clone, a full path, or a command on the PATH), every preset they name
# exists, and every file they name was made by the commands before them, which the test command
# has run. The install and the source archive's build are run as written by their own tests.
# usage: readme_test.sh SOURCE-DIR
set -u
cd "$1"
source tests/release/readme.sh
fail() { echo "FAIL: $*"; exit 1; }
mapfile -t commands < <(readme_commands README.md)
[ ${#commands[@]} -gt 0 ] || fail "no commands found in the README"

for command in "${commands[@]}"; do
    echo "$command"
    read -ra words <<< "$command"
    while [[ ${words[0]} == *=* ]]; do words=("${words[@]:1}"); done  # VARIABLE=value first
    program=${words[0]}
    case $program in
        build/play/*) ;;  # made by tools/play.sh, which the source archive's test runs as written
        */*) [ -f "$program" ] && [ -x "$program" ] || fail "$program is not a program here" ;;
        *) command -v "$program" > /dev/null || fail "$program is not on the PATH" ;;
    esac
    for ((i = 1; i < ${#words[@]}; ++i)); do
        word=${words[i]}
        if [ "${words[i - 1]}" = --preset ]; then
            grep -q "\"name\": \"$word\"" CMakePresets.json || fail "no preset $word"
        elif [[ $word == build/play* ]]; then
            : # made by tools/play.sh; the install test runs its command against a build of its own
        elif [[ $word == ./build/* || $word == build/* ]]; then
            [ -e "$word" ] || fail "$word does not exist after the commands before it"
        fi
    done
done
echo "1 passed, 0 failed"
