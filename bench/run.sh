#!/usr/bin/env bash
# Builds the benchmarks in Release (in build-bench, or $BENCH_BUILD_DIR), runs
# them all and prints their ratios against the goals. For the whole program
# (linked statically, as built by default) the two ratios are: a stress-tensor
# run / cat writing the same bytes (goal <= 0.8), and its peak memory / that
# of a static trivial C program, the floor (goal <= 1.6). INFO lines give
# figures without a goal, among them the same program linked dynamically.
# Uses only bash, cmake, the benchmark programs, /usr/bin/time, cat, yes,
# head and date. The goals inform; a missed goal does not make the script
# fail, only a build or a run that fails does.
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
cmake --build "$build" --target viraxial bench_format bench_freeform bench_process bench_trivial_c \
  bench_viraxial_dynamic >/dev/null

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

# ratio LABEL NUMERATOR DENOMINATOR [LIMIT_IN_THOUSANDTHS GOAL_TEXT]
# Without a limit the line is an INFO line, a figure without a goal.
ratio() {
  local kind=RATIO
  (($# < 4)) && kind=INFO
  if (($3 <= 0)); then
    printf '%-5s %-58s   n/a   (no figure)\n' "$kind" "$1" >>"$log"
    return
  fi
  local r=$((($2 * 1000 + $3 / 2) / $3)) verdict="NOT MET" line
  if [[ $kind == INFO ]]; then
    printf -v line 'INFO  %-58s %3d.%03d  (no goal)' "$1" $((r / 1000)) $((r % 1000))
  else
    ((r <= $4)) && verdict=MET
    printf -v line 'RATIO %-58s %3d.%03d  goal %s: %s' "$1" $((r / 1000)) $((r % 1000)) "$5" \
      "$verdict"
  fi
  printf '%s\n' "$line" >>"$log"
  printf '%s   (%s KB / %s KB)\n' "$line" "$2" "$3"
}

echo
echo "Peak memory (KB, largest of five runs):"
run_kb=$(peak_kb "$work/answers.txt" "$build/viraxial")
trivial_kb=$(peak_kb /dev/null "$bin/bench_trivial_c")
dynamic_run_kb=$(peak_kb "$work/answers.txt" "$bin/bench_viraxial_dynamic")
cat_kb=$(peak_kb "$work/stdout.txt" cat)
ratio "peak memory: stress-tensor run / static trivial C program" "$run_kb" "$trivial_kb" 1600 \
  "<= 1.6"
ratio "  linked dynamically: run / static trivial C program" "$dynamic_run_kb" \
  "$trivial_kb"
ratio "  cat of the run's output / static trivial C program" "$cat_kb" "$trivial_kb"

# A million wrong answers at the first question, then a whole run: from a
# file, and through a pipe, which the program reads a byte at a time so that
# it never reads beyond the line it is reading (the rest may be the input of
# a command at the pause).
echo
echo "A million wrong answers, then a whole run:"
wrong=$work/wrong-answers.txt
{
  yes X | head -n 1000000 || true
  printf 'N\n30\n45\n60\nS\nN\n1\n10 0 0\nS\n\n'
} >"$wrong"
milliseconds() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  echo $((($(date +%s%N) - start) / 1000000))
}
from_file=$(cd "$work" && milliseconds sh -c '"$0" <"$1"' "$build/viraxial" "$wrong")
from_pipe=$(cd "$work" && milliseconds sh -c 'cat "$1" | "$0"' "$build/viraxial" "$wrong")
for figure in "from a file:$from_file" "through a pipe (a byte a read):$from_pipe"; do
  printf -v line 'INFO  %-58s %7d ms  (no goal)' "a million wrong answers ${figure%%:*}" \
    "${figure##*:}"
  printf '%s\n' "$line" >>"$log"
  printf '%s\n' "$line"
done

echo
echo "Summary:"
while IFS= read -r line; do
  [[ $line == RATIO* || $line == INFO* ]] && printf '%s\n' "$line"
done <"$log"
exit 0
