#!/usr/bin/env bash
# Runs one fuzz target on its seed corpus for a while; fails on a crash, a leak, a hang or an
# input that takes too much memory. Prints the number of executions.
# usage: run-fuzz.sh FUZZER SEED_DIR SECONDS [WORK_DIR]
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3
work=${4:-$(mktemp -d)}
mkdir -p "$work/corpus" "$work/artifacts"
seeddirs=("$seeds")
[ -d "$seeds/malformed" ] && seeddirs+=("$seeds/malformed")
log="$work/fuzz.log"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "${seeddirs[@]}" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
crashes=$(find "$work/artifacts" -type f | wc -l)
echo "$(basename "$fuzzer"): ${runs:-0} executions in ${seconds} s, $crashes crashes"
if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
  tail -60 "$log"
  ls "$work/artifacts"
  exit 1
fi
