#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release is the same bytes from the same commit: tools/release.sh run again, later, in a
# fresh clone of the commit in another folder, with nothing built yet, another umask and another
# time zone, and with the packager's settings that the first release was made with, makes files
# whose SHA256SUMS are those of the release the test command made from the source tree.
# usage: reproducible.sh RELEASE-DIR SOURCE-DIR
set -u
RELEASE=$1 SOURCE=$2
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$RELEASE/SHA256SUMS" ] || fail "no SHA256SUMS in $RELEASE (tools/release.sh makes it)"
if [ -n "$(git -C "$SOURCE" status --porcelain --untracked-files=no)" ]; then
    echo "SKIPPED: the source tree has uncommitted changes, which no clone of its commit holds; commit them"
    exit 77
fi
commit=$(git -C "$SOURCE" rev-parse HEAD)
[ "$(git -C "$SOURCE" log -1 --format=%ct)" -le "$(stat -c %Y "$RELEASE/SHA256SUMS")" ] ||
    fail "$RELEASE was made before the commit $commit; make it again with tools/release.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# What the packager gave the first release, read back from its packages.
deb=$(echo "$RELEASE"/lodestack_*.deb)
msi=$(echo "$RELEASE"/lodestack-*-windows-x64.msi)
[ -f "$deb" ] && [ -f "$msi" ] || fail "no Debian package or installer in $RELEASE"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - --wildcards './usr/share/metainfo/*.metainfo.xml' > "$WORK/metainfo.xml" ||
    fail "the package holds no metainfo"
unescaped() { sed 's/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g'; }
settings=(
    LODESTACK_MAINTAINER="$(dpkg-deb -f "$deb" Maintainer)"
    LODESTACK_HOMEPAGE="$(dpkg-deb -f "$deb" Homepage)"
    LODESTACK_BUGTRACKER="$(sed -n 's|^ *<url type="bugtracker">\(.*\)</url>$|\1|p' "$WORK/metainfo.xml" | unescaped)"
    LODESTACK_SCREENSHOTS_URL="$(sed -n 's|^ *<image>\(.*\)/game\.png</image>$|\1|p' "$WORK/metainfo.xml" | unescaped)"
    LODESTACK_PUBLISHER="$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^Manufacturer\t//p')"
)

# At least a second after the first, and in a folder whose path is another length.
while [ "$(date +%s)" -le "$(stat -c %Y "$RELEASE/SHA256SUMS")" ]; do sleep 0.2; done
clone=$WORK/second-release/lodestack
git clone -q --no-checkout "$SOURCE" "$clone" && git -C "$clone" checkout -q --detach "$commit" ||
    fail "no clone of $commit"
(cd "$clone" && umask 077 && env TZ=Pacific/Kiritimati "${settings[@]}" tools/release.sh) > "$WORK/release.log" 2>&1 ||
    { tail -n 20 "$WORK/release.log"; fail "tools/release.sh failed in the clone"; }

if ! diff "$RELEASE/SHA256SUMS" "$clone/build/release/SHA256SUMS"; then
    for file in "$clone"/build/release/*; do
        name=${file##*/}
        [ "$name" = SHA256SUMS ] && continue
        [ -f "$RELEASE/$name" ] || { echo "only the second release has $name"; continue; }
        cmp -s "$RELEASE/$name" "$file" && continue
        echo "$name differs: $(cmp -l "$RELEASE/$name" "$file" 2> /dev/null | wc -l) bytes, from byte" \
             "$(cmp "$RELEASE/$name" "$file" | sed 's/.* byte \([0-9]*\).*/\1/')"
    done
    fail "the same commit made other bytes"
fi
echo "1 passed, 0 failed"
