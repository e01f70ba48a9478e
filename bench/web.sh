#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser program and measures it in headless Chromium: the renderer, the browser
# process and the audio service over 20 s of play against a bare page, which the bench writes,
# putting the same changes on its canvas at the same moments; and the size of what a player
# downloads. LODESTACK_BENCH_PAIRS sets how many pairs (5).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
require_packages cmake make "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
cmake --preset web > /dev/null
cmake --build --preset web -j "$(nproc)" --target lodestack_site
node bench/web_cpu_and_size.mjs build/web/site build/web/bench
