#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The script tool reads every seed as the play fuzzer itself does: both read them all in one go,
# and where the two differ, the first seed that reads otherwise is named.
# Usage: script_matches.sh PLAY_FUZZER SEEDS PYTHON TOOL
set -euo pipefail
fuzzer=$1 seeds=$2 python=$3 tool=$4

# With no leak check, libFuzzer reads each input once only.
fuzzer_reads() { LODESTACK_FUZZ_SCRIPT=1 "$fuzzer" -detect_leaks=0 "$@" 2>/dev/null; }

shopt -s nullglob
files=("$seeds"/*)
[ ${#files[@]} -gt 0 ] || { echo "no seeds in $seeds"; exit 1; }
[ "$(fuzzer_reads "${files[@]}")" = "$("$python" "$tool" "${files[@]}")" ] && exit 0
for seed in "${files[@]}"; do
    if [ "$(fuzzer_reads "$seed")" != "$("$python" "$tool" "$seed")" ]; then
        echo "$seed reads otherwise:"
        diff <(fuzzer_reads "$seed") <("$python" "$tool" "$seed") | head -n 20
        exit 1
    fi
done
echo "the seeds read otherwise together"
exit 1
