#!/bin/sh
# ./run builds the demo target, which makes every program and library the demo starts, ships the
# help documents, and builds no test program or benchmark. Arguments: the source folder and the (Ninja) build folder.
set -eu
source=$1
build=$2
grep -q -- '--target demo' "$source/run" || { echo "./run does not build the demo target"; exit 1; }
commands=$(ninja -C "$build" -t commands demo)
status=0
for made in bin/brevane bin/MirrantClient.so bin/Tirn1.so bin/Tirnc.so bin/impborl.so bin/reception-server tools/demo-form; do
  echo "$commands" | grep -q -- "-o $made\( \|\$\)" || { echo "the demo target does not make $made"; status=1; }
done
for document in Brevane.html MirrantClient.html; do
  echo "$commands" | grep -q -- "copy_if_different .*/$document .*bin/$document" || { echo "the demo target does not ship $document"; status=1; }
done
if echo "$commands" | grep -E -- "-o (test-programs|benchmarks|tests)/" > /dev/null; then
  echo "the demo target builds tests or benchmarks:"
  echo "$commands" | grep -E -o -- "-o (test-programs|benchmarks|tests)/[^ ]*" | head
  status=1
fi
exit $status
