#!/usr/bin/env bash
# Runs every built benchmark once, briefly, and prints what it reports (ratios
# against the peers measured in the same run). Speed never fails the run.
set -euo pipefail
build=${1:-build}
for b in "$build"/benchmarks/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.05 --benchmark_color=false 2>&1 | tee "$build/benchmarks/$(basename "$b").txt"
done
