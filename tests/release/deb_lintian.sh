#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a packager checks it: lintian finds no error and no warning, and the
# package holds what a Debian game holds, where Debian puts it.
# usage: deb_lintian.sh RELEASE-DIR VERSION
set -u
fail() { echo "FAIL: $*"; exit 1; }
version=$2
debs=("$1"/lodestack_"$version"_*.deb)
[ -f "${debs[0]}" ] && [ ${#debs[@]} = 1 ] || fail "not one package of $version in $1 (tools/release.sh makes it)"
deb=${debs[0]}

lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1 |
    grep -v '^running with root privileges'
[ "${PIPESTATUS[0]}" = 0 ] || fail "lintian reports errors or warnings"

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $6}' | sed 's| \./| /|' | sort)
id=io.github.lodestack.Lodestack
expected=(
    "-rwxr-xr-x /usr/games/lodestack"
    "-rw-r--r-- /usr/share/applications/$id.desktop"
    "-rw-r--r-- /usr/share/metainfo/$id.metainfo.xml"
    "-rw-r--r-- /usr/share/man/man6/lodestack.6.gz"
    "-rw-r--r-- /usr/share/doc/lodestack/copyright"
    "-rw-r--r-- /usr/share/doc/lodestack/changelog.gz"
)
for size in 16 24 32 48 64 128 256; do
    expected+=("-rw-r--r-- /usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) - <<< "$contents" || fail "the package holds other files"

fields=$(dpkg-deb -f "$deb" Package Version Section Maintainer Depends)
echo "$fields"
grep -qx "Version: $version" <<< "$fields" || fail "the package's version is not the project's"
grep -q '^Depends: .*libsdl2-2\.0-0 (>= ' <<< "$fields" || fail "no dependency on SDL2 read from the binary"
grep -q '^Maintainer: .\+ <.\+@.\+>$' <<< "$fields" || fail "no maintainer with an address"

copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/lodestack/copyright)
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<< "$copyright" ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: MIT' <<< "$copyright" || fail "the copyright file names no MIT licence"
echo "1 passed, 0 failed"
