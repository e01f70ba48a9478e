#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The committed pictures, sounds and icons are exactly what tools/make_resources.py draws: every
# file it draws is in res/ byte for byte, and every file of res/ but the hand-written ones is
# drawn by it.
# usage: generated_resources_test.sh SOURCE-DIR
set -u
source=$1
fail() { echo "FAIL: $*"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$source/tools/make_resources.py" "$out" || fail "the generator failed"
drawn=$(cd "$out" && find . -type f | sed 's|^\./||' | sort)
[ -n "$drawn" ] || fail "the generator drew nothing"
for file in $drawn; do
    cmp -s "$out/$file" "$source/res/$file" || fail "res/$file is not what the generator draws"
done
hand_written="embedded.h lodestack.manifest lodestack.rc resource_ids.h"
for file in $(cd "$source/res" && find . -type f | sed 's|^\./||' | sort); do
    grep -qxF "$file" <<< "$drawn" || grep -qw "$file" <<< "$hand_written" ||
        fail "res/$file is neither drawn by the generator nor written by hand"
done
echo "1 passed, 0 failed"
