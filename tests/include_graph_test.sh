#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The folders' include graph (cmake/IncludeGraph.cmake): the project's own holds to its layers,
# and each way of breaking them, in a small tree of its own, is caught.
# usage: include_graph_test.sh CMAKE SOURCE-DIR
set -u
cmake=$1 source=$2
script=$source/cmake/IncludeGraph.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

echo "The project's folders, each with the folders it includes:"
"$cmake" -DSOURCE_DIR="$source" -DCHECK=graph -P "$script" 2>&1 && passed=$((passed + 1)) ||
    fail "the project's includes break the layering"

# A tree that keeps the layers, and what each case adds to it: a file and the line it includes.
keeps() {
    rm -rf "$work/tree" && mkdir -p "$work/tree"/{app,game,seam,keys,platform/common,platform/sdl,platform/web,tests}
    echo '#include "seam/game.h"' > "$work/tree/app/setup.cpp"
    echo '#include "game/rules.h"' >> "$work/tree/app/setup.cpp"
    echo '#include "seam/platform.h"' > "$work/tree/game/rules.h"
    : > "$work/tree/seam/platform.h"; : > "$work/tree/seam/game.h"; : > "$work/tree/keys/keys.h"
    echo '#include "seam/game.h"' > "$work/tree/platform/sdl/sdl_window.cpp"
    echo '#include "platform/sdl/sdl_backend.h"' >> "$work/tree/platform/sdl/sdl_window.cpp"
    echo '#include "platform/common/shared.h"' >> "$work/tree/platform/sdl/sdl_window.cpp"
    echo '#include "seam/game.h"' > "$work/tree/platform/common/shared.h"
    : > "$work/tree/platform/sdl/sdl_backend.h"; : > "$work/tree/platform/web/web_backend.h"
    echo '#include "app/setup.h"' > "$work/tree/tests/a_test.cpp"
    : > "$work/tree/app/setup.h"; : > "$work/tree/tests/world.h"
}
cases=(
    # name | check | file | the line it gains | what the report says
    "a backend includes the game above the seam|backends|platform/sdl/sdl_window.cpp|app/setup.h|a backend includes only"
    "a backend includes another backend|backends|platform/sdl/sdl_window.cpp|platform/web/web_backend.h|a backend includes only"
    "what the backends share includes a backend|backends|platform/common/shared.h|platform/sdl/sdl_backend.h|a backend includes only"
    "the rules include the shell above them|graph|game/rules.h|app/setup.h|app/ is not below game/"
    "the seam includes the key state|graph|seam/game.h|keys/keys.h|keys/ is not below seam/"
    "the game includes a test|graph|app/setup.cpp|tests/world.h|which is a tool's"
    "the game includes a backend|graph|app/setup.cpp|platform/sdl/sdl_backend.h|only through the seam"
    "two tests' folders include each other|graph|tests/world.h|tests/e2e/e2e.h|a cycle among the includes"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name check file line said <<< "$row"
    keeps
    if [ "$line" = tests/e2e/e2e.h ]; then
        mkdir -p "$work/tree/tests/e2e" && echo '#include "tests/world.h"' > "$work/tree/tests/e2e/e2e.h"
    fi
    "$cmake" -DSOURCE_DIR="$work/tree" -DCHECK="$check" -P "$script" > /dev/null 2>&1 ||
        { fail "$name: the tree that keeps the layers is refused"; continue; }
    echo "#include \"$line\"" >> "$work/tree/$file"
    report=$("$cmake" -DSOURCE_DIR="$work/tree" -DCHECK="$check" -P "$script" 2>&1) &&
        { fail "$name: not caught"; continue; }
    grep -q "$said" <<< "$report" || { fail "$name: the report says: $report"; continue; }
    passed=$((passed + 1))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
