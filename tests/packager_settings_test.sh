#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the shipped files say of the project: a build given no addresses names none (no home page,
# bug tracker, screenshots or maintainer), and one given them by a packager names each where it
# belongs, escaped for XML, with the metainfo and the manual page still valid.
# usage: packager_settings_test.sh BUILD-DIR SOURCE-DIR
set -u
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
id=io.github.lodestack.Lodestack

# file | what it may name: the copyright file's own format, and nothing else
unset_files=("$build/generated/$id.metainfo.xml" "$build/generated/lodestack.6"
             "$build/generated/copyright" "$build/generated/changelog")
for file in "${unset_files[@]}"; do
    named=$(grep -v '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$file" |
            grep -E 'https?://|@[a-z]|<url|<screenshot|^Source:|^Upstream-Contact:|^ -- |SEE ALSO')
    [ -z "$named" ] || fail "${file##*/} names what the build was not given: $named"
done

cmake -S "$source" -B "$work/build" -DLODESTACK_TESTS=OFF \
      -DLODESTACK_MAINTAINER="Jane Packager <jane@example.org>" \
      -DLODESTACK_HOMEPAGE=https://example.org/lodestack \
      -DLODESTACK_BUGTRACKER="https://example.org/lodestack/issues?state=open&sort=new" \
      -DLODESTACK_SCREENSHOTS_URL=https://example.org/lodestack/docs > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the build does not configure with a packager's settings"; }
made=$work/build/generated

# file | a line it must hold
EXPECTED=(
    "$id.metainfo.xml|  <url type=\"homepage\">https://example.org/lodestack</url>"
    "$id.metainfo.xml|  <url type=\"bugtracker\">https://example.org/lodestack/issues?state=open&amp;sort=new</url>"
    "$id.metainfo.xml|      <image>https://example.org/lodestack/docs/game.png</image>"
    "$id.metainfo.xml|      <image>https://example.org/lodestack/docs/menu.png</image>"
    "lodestack.6|The project's home: https://example.org/lodestack"
    "copyright|Source: https://example.org/lodestack"
    "changelog| -- Jane Packager <jane@example.org>  $(LC_ALL=C date -u -R -d "$(sed -n 's/^set(LODESTACK_RELEASE_DATE \([0-9-]*\))$/\1/p' "$source/CMakeLists.txt")")"
)
for row in "${EXPECTED[@]}"; do
    IFS='|' read -r file line <<< "$row"
    grep -qxF -- "$line" "$made/$file" || fail "$file does not hold: $line"
done
appstreamcli validate --pedantic --no-net "$made/$id.metainfo.xml" || fail "the metainfo is not valid"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$made/lodestack.6" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
echo "1 passed, 0 failed"
