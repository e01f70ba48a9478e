#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser program and measures it in headless Chromium: the renderer's CPU time over
# 20 s of play against a bare presenter page, and the size of what a player downloads.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
require_packages cmake make "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
cmake --preset web > /dev/null
cmake --build --preset web -j "$(nproc)" --target lodestack_site
node bench/web_cpu_and_size.mjs build/web/site
