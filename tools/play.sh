#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the game needs (as root, with apt-get), builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/packages.sh
require_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DLODESTACK_TESTS=OFF > /dev/null
cmake --build build/play -j "$(nproc)" --target lodestack
exec build/play/lodestack
