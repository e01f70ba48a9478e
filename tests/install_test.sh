#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's install for one user (cmake --install ... --prefix ~/.local), run as written with
# a scratch home, and what it put there: a stripped game, the desktop entry and metainfo, which
# the desktop's own validators accept, the icons at every size and the manual page.
# usage: install_test.sh BUILD-DIR SOURCE-DIR
set -eu
build=$1 source=$2
source "$source/tests/release/readme.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

command=$(readme_commands "$source/README.md" | grep -- '--prefix ~/.local' || true)
[ -n "$command" ] || fail "the README shows no install for one user"
echo "$command"
# The README's command names the build folder of tools/play.sh; here it is the build under test.
mkdir -p "$work/clone/build" "$work/home"
ln -s "$(cd "$build" && pwd)" "$work/clone/build/play"
(cd "$work/clone" && HOME="$work/home" bash -c "$command") > "$work/install.log" ||
    { cat "$work/install.log"; fail "the install command failed"; }

prefix=$work/home/.local
id=io.github.lodestack.Lodestack
files=(bin/lodestack share/applications/$id.desktop share/metainfo/$id.metainfo.xml
       share/man/man6/lodestack.6.gz share/doc/lodestack/copyright share/doc/lodestack/changelog.gz)
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    files+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${files[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done
[ -x "$prefix/bin/lodestack" ] || fail "the game is not executable"
readelf -S "$prefix/bin/lodestack" | grep -q '\.symtab' && fail "the game is not stripped"
grep -qx "StartupWMClass=$id" "$prefix/share/applications/$id.desktop" ||
    fail "the desktop entry does not name the window's class $id"
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml"
gzip -dc "$prefix/share/man/man6/lodestack.6.gz" | grep -q '^\.TH LODESTACK 6' || fail "no manual page"

# The icons: each its size, the 32 one the icon resource's picture, the larger ones that picture
# scaled by whole factors, the smaller ones in its colours only (whole pixels, nothing blended).
icon() { echo "$prefix/share/icons/hicolor/$1x$1/apps/$id.png"; }
colours() { convert "$1" -unique-colors -depth 8 txt:- | tail -n +2 | awk '{print $3}' | sort; }
for size in "${sizes[@]}"; do
    [ "$(identify -format '%wx%h' "$(icon "$size")")" = "${size}x${size}" ] || fail "icon $size: wrong size"
    [ "$(convert "$(icon "$size")" -format '%[pixel:p{0,0}]' info:)" = "srgba(0,0,0,1)" ] ||
        fail "icon $size: its top-left pixel is not the black frame"
    [ "$(convert "$(icon "$size")" -format "%[pixel:p{$((size - 1)),$((size - 1))}]" info:)" = "srgba(0,0,0,0)" ] ||
        fail "icon $size: its bottom-right corner is not transparent"
done
[ "$(compare -metric AE "$source/res/lodestack.ico" "$(icon 32)" null: 2>&1)" = 0 ] ||
    fail "icon 32 is not the icon resource's picture"
for factor in 2 4 8; do
    convert "$(icon 32)" -filter point -resize "$((factor * 100))%" "$work/scaled.png"
    [ "$(compare -metric AE "$work/scaled.png" "$(icon $((32 * factor)))" null: 2>&1)" = 0 ] ||
        fail "icon $((32 * factor)) is not icon 32 scaled $factor times"
done
colours "$(icon 32)" > "$work/design"
for size in 16 24 48; do
    colours "$(icon "$size")" | comm -23 - "$work/design" > "$work/extra"
    [ ! -s "$work/extra" ] || fail "icon $size has colours the design has not: $(tr '\n' ' ' < "$work/extra")"
done
echo "1 passed, 0 failed"
