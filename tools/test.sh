#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the build needs (as root, with apt-get), then builds and runs every test:
# lodestack.exe cross-compiled for the Wine tests, the browser program for the browser tests,
# the release's packages for their tests, then the Linux build once plainly and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/packages.sh
require_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
require_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"

jobs=$(nproc)
echo "== windows build"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
echo "== web build"
cmake --preset web
cmake --build --preset web -j "$jobs"
echo "== release"
# The package the tests make and check names a maintainer at an address that no one has.
LODESTACK_MAINTAINER=${LODESTACK_MAINTAINER:-"The Lodestack tests <tests@lodestack.invalid>"} tools/release.sh
for preset in default sanitize; do
    echo "== $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# The fuzzers, built with clang: each runs from its seeds for a minute; a crash's input is
# left in build/fuzz/crashes/.
require_packages "${FUZZ_PACKAGES[@]}"
echo "== fuzz build"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
