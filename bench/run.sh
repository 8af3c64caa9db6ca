#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench, or $BENCH_BUILD_DIR), runs
# them all and prints their ratios against the goals. Uses only bash, cmake,
# the benchmark programs, /usr/bin/time and cat. The goals inform; a missed
# goal does not make the script fail, only a build or a run that fails does.
#
#   bench/run.sh [extra Google Benchmark flags, e.g. --benchmark_repetitions=5]
set -euo pipefail

here=$(cd "${BASH_SOURCE[0]%/*}" && pwd)
root=${here%/bench}
build=${BENCH_BUILD_DIR:-$root/build-bench}

generator=()
[[ -f $build/CMakeCache.txt ]] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DVIRAXIAL_BENCH=ON \
  -DVIRAXIAL_TESTS=OFF >/dev/null
cmake --build "$build" --target viraxial bench_format bench_freeform bench_process bench_trivial \
  bench_trivial_static_runtime bench_viraxial_static_runtime >/dev/null

bin=$build/bench
work=$bin/scratch
cmake -E remove_directory "$work"
cmake -E make_directory "$work"
log=$bin/last-run.txt
: >"$log"

for b in bench_format bench_freeform; do
  "$bin/$b" "$@" >>"$log" 2>&1
done
"$bin/bench_process" --workdir="$work" "$@" >>"$log" 2>&1
cat "$log"

# Peak memory (maximum resident set, KB) of a process, the largest of five
# runs in the scratch directory. /usr/bin/time is far smaller than the
# programs it measures, so its own memory does not show in their figure.
peak_kb() {
  local input=$1
  shift
  local max=0 kb line
  for _ in 1 2 3 4 5; do
    (cd "$work" && /usr/bin/time -f %M -o "$work/rss.txt" "$@" <"$input" >/dev/null 2>&1)
    kb=0
    while read -r line; do
      [[ $line =~ ^[0-9]+$ ]] && kb=$line
    done <"$work/rss.txt"
    ((kb > max)) && max=$kb
  done
  echo "$max"
}

# ratio LABEL NUMERATOR DENOMINATOR LIMIT_IN_THOUSANDTHS GOAL_TEXT
ratio() {
  if (($3 <= 0)); then
    printf 'RATIO %-58s   n/a   (no figure)\n' "$1" >>"$log"
    return
  fi
  local r=$((($2 * 1000 + $3 / 2) / $3)) verdict="NOT MET" line
  ((r <= $4)) && verdict=MET
  printf -v line 'RATIO %-58s %3d.%03d  goal %s: %s' "$1" $((r / 1000)) $((r % 1000)) "$5" \
    "$verdict"
  printf '%s\n' "$line" >>"$log"
  printf '%s   (%s KB / %s KB)\n' "$line" "$2" "$3"
}

echo
echo "Peak memory (KB, largest of five runs):"
run_kb=$(peak_kb "$work/answers.txt" "$build/viraxial")
trivial_kb=$(peak_kb /dev/null "$bin/bench_trivial")
static_run_kb=$(peak_kb "$work/answers.txt" "$bin/bench_viraxial_static_runtime")
static_trivial_kb=$(peak_kb /dev/null "$bin/bench_trivial_static_runtime")
ratio "peak memory: stress-tensor run / trivial C++ program" "$run_kb" "$trivial_kb" 1200 "<= 1.2"
ratio "  C++ runtime linked statically: run / trivial program" "$static_run_kb" \
  "$static_trivial_kb" 1200 "<= 1.2"

echo
echo "Summary:"
while IFS= read -r line; do
  [[ $line == RATIO* ]] && printf '%s\n' "$line"
done <"$log"
exit 0
