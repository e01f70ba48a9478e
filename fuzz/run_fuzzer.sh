#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one fuzzer for a bounded time from its committed seeds, and prints how far it got. A
# crash fails the run; libFuzzer writes the input that caused it to BUILD/crashes/NAME/.
# Usage: run_fuzzer.sh FUZZER SEEDS BUILD SECONDS
set -uo pipefail
fuzzer=$1 seeds=$2 build=$3 seconds=$4
name=$(basename "$fuzzer")
corpus="$build/corpus/$name" crashes="$build/crashes/$name" log="$build/logs/$name.log"
mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$symbolizer}"

# New inputs go to the first folder, in the build, so the committed seeds stay as they are.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1
status=$?

grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|peak_rss_mb)' "$log"
if [ $status -eq 0 ]; then
    exit 0
fi
echo "---- the end of $log"
tail -n 60 "$log"
reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
echo "---- $name failed (exit status $status)."
if [ -n "$reproducer" ]; then
    echo "The input that failed: $reproducer"
    echo "Run it again:          $fuzzer $reproducer"
    if [ "$name" = play_fuzzer ]; then
        echo "Read it as a script:   tools/fuzz_script.py $reproducer"
        echo "---- its script"
        python3 "$(dirname "$0")/../tools/fuzz_script.py" "$reproducer" | head -n 100
    fi
fi
exit 1
