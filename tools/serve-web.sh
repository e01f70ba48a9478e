#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser program and serves it on 127.0.0.1, for a browser on this machine:
# tools/serve-web.sh [PORT], 8000 unless given.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
require_packages cmake make python3 "${WEB_PACKAGES[@]}"

port=${1:-8000}
cmake --preset web > /dev/null
cmake --build --preset web -j "$(nproc)" --target lodestack_site
echo "Lodestack is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
