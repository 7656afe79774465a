#!/usr/bin/env bash
# Runs every fuzz target long (default 10 minutes each, all at once), on the seed corpora of
# tests/fixtures/, keeping what each one found in fuzz-corpus/NAME for the next run.
# usage: scripts/fuzz-long.sh [SECONDS] [BUILD_DIR]     (BUILD_DIR: the test build, build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${2:-build-test}
if [ ! -d "$build/fuzz" ]; then
  cmake -S . -B "$build" -DJUDEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build" --target judex-fuzz -j"$(nproc)"
targets=$(sed -n 's/^judex_fuzz_target(\([^ ]*\) .*/\1/p' tests/fuzz/targets.cmake)
pids=()
for t in $targets; do
  mkdir -p "fuzz-corpus/$t"
  tests/fuzz/run-fuzz.sh "$build/fuzz/fuzz-$t" "tests/fixtures/$t" "$seconds" "fuzz-corpus/$t" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
