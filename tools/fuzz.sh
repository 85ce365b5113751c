#!/usr/bin/env bash
# Builds the fuzz preset and runs every libFuzzer target at once for SECONDS each (default 600).
#   bash tools/fuzz.sh [SECONDS]
# New inputs go to build/fuzz/corpus/<target> (the seeds in tests/data/fuzz-corpus stay as they
# are); crashes, hangs and leaks go to build/fuzz/findings/<target>/. Copy a finding into the
# target's seed directory to keep it as a regression test: the seeds run in the ordinary suite.
# Exit status: 0 when no target found anything.
set -euo pipefail

seconds="${1:-600}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: bash tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${FUZZ_BUILD_JOBS:-6}"
cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target fuzz_all -j "$jobs"

targets=()
for bin in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] && targets+=("$(basename "$bin")")
done
mkdir -p build/fuzz/logs
pids=()
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  seeds="tests/data/fuzz-corpus/${name//_/-}"
  work="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  # Inputs long enough for deep nesting and whole assets. Units take milliseconds; five seconds
  # counts as a hang (one second was crossed by units of 1-5 ms when every target ran at once on a
  # loaded machine).
  "build/fuzz/tests/fuzz/$t" "$work" "$seeds" -max_total_time="$seconds" -max_len=65536 -timeout=5 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"build/fuzz/logs/$name.log" 2>&1 &
  pids+=($!)
done
echo "running ${#targets[@]} targets for ${seconds}s each; logs in build/fuzz/logs/"

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done
printf '%-18s %10s %8s %8s %s\n' target runs exec/s cov findings
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  log="build/fuzz/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "build/fuzz/findings/$name" -type f | wc -l)
  printf '%-18s %10s %8s %8s %s\n' "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit "$status"
