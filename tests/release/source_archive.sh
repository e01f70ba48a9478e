#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source archive as a newcomer takes it: unpacked, the README's commands to play, run as
# written in it, build the game and start it, and it reaches the menu under Xvfb; then its
# install for one user, run as written with a scratch home, installs the game so built.
# usage: source_archive.sh RELEASE-DIR GOLDEN-DIR REQUEST-CLOSE
set -u
RELEASE=$1 GOLDEN=$2 REQUEST_CLOSE=$3
source "$(dirname "$0")/../e2e/x11_session.sh"
source "$(dirname "$0")/readme.sh"
archives=("$RELEASE"/lodestack-*.tar.gz)
[ -f "${archives[0]}" ] && [ ${#archives[@]} = 1 ] || fail "not one source archive in $RELEASE"
start_display
export SDL_AUDIODRIVER=dummy
tar -xzf "${archives[0]}" -C "$WORK" || fail "the archive does not unpack"
tree=$WORK/$(basename "${archives[0]}" .tar.gz)
[ -d "$tree" ] || fail "the archive does not hold one folder named like it"

mapfile -t commands < <(readme_commands "$tree/README.md" Play)
[ ${#commands[@]} -gt 0 ] || fail "the README shows no command to play"
# Every command but the last builds; the last starts the game, so it is waited on for its window.
for command in "${commands[@]:0:${#commands[@]}-1}"; do
    (cd "$tree" && bash -c "$command") > "$WORK/build.log" 2>&1 || fail "$command failed"
done
# As launch does, a program that ends at once without a window is started again; the build is
# done by then, so only the game starts.
WINDOW=""
for attempt in 1 2 3; do
    (cd "$tree" && exec bash -c "${commands[-1]}") > "$WORK/play.log" 2>&1 &
    GAME_PID=$!
    for _ in $(seq 1800); do
        WINDOW=$(xdotool search --onlyvisible --name '^Lodestack$' 2> /dev/null | head -n 1)
        [ -n "$WINDOW" ] && break 2
        kill -0 "$GAME_PID" 2> /dev/null || break
        sleep 0.5
    done
    kill -0 "$GAME_PID" 2> /dev/null && fail "no window after 15 minutes"
    echo "${commands[-1]} ended without a window (attempt $attempt)" >&2
done
[ -n "$WINDOW" ] || fail "${commands[-1]} never showed the game's window"
sleep 0.5
expect_golden_menu
close_through_platform

install=$(readme_commands "$tree/README.md" Install | grep -- '--prefix ~/.local')
[ -n "$install" ] || fail "the README shows no install for one user"
mkdir "$WORK/home"
(cd "$tree" && HOME="$WORK/home" bash -c "$install") > "$WORK/install.log" 2>&1 || fail "$install failed"
for file in bin/lodestack share/applications/io.github.lodestack.Lodestack.desktop \
            share/man/man6/lodestack.6.gz; do
    [ -f "$WORK/home/.local/$file" ] || fail "$install did not install $file"
done
echo "1 passed, 0 failed"
