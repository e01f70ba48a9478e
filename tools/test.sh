#!/usr/bin/env bash
# Installs what the build needs (as root, with apt-get), then builds and runs every test:
# lodestack.exe cross-compiled for the Wine tests, then the Linux build once plainly and once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# The browser program is built as well, for the browser tests that the default preset runs.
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
for preset in default sanitize; do
    echo "== $preset build"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
