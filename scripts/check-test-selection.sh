#!/usr/bin/env bash
# Fails when a label, or the arguments given for ctest, select no test of a build: ctest itself
# passes a run that selected nothing.
# Usage: check-test-selection.sh <build folder> [ctest arguments...]
set -euo pipefail
build=$1
shift
selected() { ctest --test-dir "$build" -N "$@" | sed -n 's/^Total Tests: //p'; }
for label in unit gui e2e external fuzz threads; do
  count=$(selected -L "^$label\$")
  if ((${count:-0} == 0)); then
    echo "No test of $build has the label $label."
    exit 1
  fi
done
count=$(selected "$@")
if ((${count:-0} == 0)); then
  echo "ctest selects no test of $build with the arguments: $*"
  exit 1
fi
