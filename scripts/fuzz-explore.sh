#!/usr/bin/env bash
# Random exploration with the fuzz targets, apart from the tests (which only replay fixed inputs).
# Each target runs for the given time on N workers at once, each in a work folder of its own, since
# the targets write their files under fixed names. What libFuzzer finds (crash, leak, timeout, oom)
# is kept under fuzz/regressions/<target>/, where the replay tests take it up, and the command that
# reproduces it is printed. New corpus entries go to the scratch folder, never among the seeds.
#
#   scripts/fuzz-explore.sh [-t seconds per target] [-j workers] [-o scratch folder] [target ...]
#
# Defaults: 600 seconds, as many workers as cores, build-fuzz/explore, every target. A target gets
# workers x seconds of a core, less on a loaded machine: the summary gives the processor time each
# target had. The fuzz tree is built first, as ./test builds it.
set -euo pipefail

seconds=600
workers=$(nproc)
scratch=
while getopts "t:j:o:h" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) workers=$OPTARG ;;
    o) scratch=$(realpath -m "$OPTARG") ;;
    *) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
cd "$(dirname "$0")/.."
root=$PWD
scratch=${scratch:-$root/build-fuzz/explore}

launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTIRN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > build-fuzz.log
cmake --build build-fuzz --target fuzz_all -j "$workers"

bin=$root/build-fuzz/bin
# As the replay tests run them, so that what is kept here fails there until it is mended.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/cmake/sanitizers/leaks.supp
export TIRN_BIN_DIR=$bin
options=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

if (($# == 0)); then
  mapfile -t all < <(ls build-fuzz/fuzz-seeds)
  set -- "${all[@]}"
fi
for target; do
  [ -x "$bin/$target" ] || { echo "No fuzz target $target in $bin" >&2; exit 2; }
done

stop() {
  for f in "$scratch"/*/w*/pid; do
    [ -f "$f" ] && kill "$(cat "$f")" 2> /dev/null
  done
  return 0
}
trap stop EXIT
trap 'stop; exit 130' INT TERM

finds_of() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
    | wc -l
}

# Each input a run wrote, with its fault: its kind and the first place in our sources that the
# report names. A worker starting again finds the same fault many times; one input of each is kept.
faults() {
  awk '
    frame == "" && /^ *#[0-9]+ / && match($0, /build-fuzz\/\.\.\/[^ :]+:[0-9]+/) { frame = substr($0, RSTART + 14, RLENGTH - 14) }
    /Test unit written to / {
      kind = $NF
      sub(/.*\//, "", kind)
      sub(/-[0-9a-f]*$/, "", kind)
      if (kind != "slow-unit")
        print $NF "\t" kind (frame == "" ? "" : " at " frame)
      frame = ""
    }' "$1"
}

# One worker: fuzzes until the deadline, starting again after each find.
explore() {
  local target=$1 dir=$2 deadline=$3
  local start seeds=()
  start=$(date +%s)
  mapfile -t seeds < <(grep . "build-fuzz/fuzz-seeds/$target" || true)
  mkdir -p "$dir/finds"
  while :; do
    local left=$((deadline - $(date +%s)))
    ((left > 0)) || break
    local before
    before=$(finds_of "$dir/finds")
    (cd "$dir" && exec "$bin/$target" "${options[@]}" -max_total_time="$left" \
       -artifact_prefix="$dir/finds/" "$scratch/$target/corpus" "${seeds[@]}") >> "$dir/log" 2>&1 &
    echo $! > "$dir/pid"
    local status=0
    wait $! || status=$?
    rm -f "$dir/pid"
    ((status != 0)) || break
    # Ended on nothing new (an input found before, or a failure of the run itself): it would again.
    (($(finds_of "$dir/finds") > before)) || break
  done
  echo $(($(date +%s) - start)) > "$dir/seconds"
  # The processor time of the runs (user and system), which a loaded machine makes less than the time.
  times > "$dir/times"
  tail -1 "$dir/times" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' \
    > "$dir/cpu"
}

summary=()
for target in "$@"; do
  echo "== $target: $workers worker(s) x $seconds s"
  rm -rf "$scratch/$target"/w*
  mkdir -p "$scratch/$target/corpus"
  deadline=$(($(date +%s) + seconds))
  for ((k = 1; k <= workers; k++)); do
    explore "$target" "$scratch/$target/w$k" "$deadline" &
  done
  wait
  took=$(cat "$scratch/$target"/w*/seconds | awk '{ s += $1 } END { print s + 0 }')
  cpu=$(cat "$scratch/$target"/w*/cpu | awk '{ s += $1 } END { printf "%d", s }')
  runs=$(cat "$scratch/$target"/w*/log | awk '/^stat::number_of_executed_units:/ { s += $2 } END { print s + 0 }')
  kept=$root/fuzz/regressions/$target
  declare -A seen=()
  found=0
  while IFS=$'\t' read -r file fault; do
    [ -z "${seen[$fault]:-}" ] || continue
    seen[$fault]=1
    name=$(basename "$file")
    found=$((found + 1))
    echo "   $fault"
    if [ -e "$kept/$name" ]; then
      echo "   kept before: fuzz/regressions/$target/$name"
      continue
    fi
    mkdir -p "$kept"
    cp "$file" "$kept/$name"
    echo "   kept: fuzz/regressions/$target/$name"
    echo "   reproduce: mkdir -p /tmp/$target && cd /tmp/$target && TIRN_BIN_DIR=$bin" \
         "UBSAN_OPTIONS=$UBSAN_OPTIONS LSAN_OPTIONS=$LSAN_OPTIONS $bin/$target ${options[*]:0:2} $kept/$name"
  done < <(for log in "$scratch/$target"/w*/log; do faults "$log"; done)
  summary+=("$target: $took worker-seconds, $cpu CPU-seconds, $runs runs, $found fault(s)")
done

echo "== Summary"
printf '%s\n' "${summary[@]}"
echo "Logs and new corpus entries: $scratch"
