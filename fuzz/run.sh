#!/usr/bin/env bash
# Builds a fuzz target with clang (and AddressSanitizer and
# UndefinedBehaviorSanitizer), replays its kept regression inputs, then fuzzes
# for SECONDS on a scratch copy of its seed corpus (the committed corpus never
# grows). Exits non-zero when anything is found; the input is left in the
# build directory's findings/TARGET/, to be kept under the target's
# regressions folder.
#
#   fuzz/run.sh freeform SECONDS [BUILD_DIR]   the free-form reader
#   fuzz/run.sh dialogue SECONDS [BUILD_DIR]   the whole program, in-process
set -euo pipefail

usage() {
  echo "usage: $0 freeform|dialogue SECONDS [BUILD_DIR]" >&2
  exit 2
}
[[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || usage
target=$1
seconds=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${3:-$root/build-fuzz}
case "$target" in
  freeform)
    binary=fuzz/freeform_fuzz
    corpus=$root/fuzz/corpus/freeform
    regressions=$root/fuzz/regressions/freeform
    dict=$root/fuzz/freeform.dict
    limits=(-timeout=10 -max_len=4096)
    ;;
  dialogue)
    binary=fuzz/dialogue/dialogue_fuzz
    corpus=$root/fuzz/dialogue/corpus
    regressions=$root/fuzz/dialogue/regressions
    dict=$root/fuzz/dialogue/dialogue.dict
    limits=(-timeout=10 -max_len=2048)
    ;;
  *) usage ;;
esac

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DVIRAXIAL_SANITIZE=ON \
  -DVIRAXIAL_FUZZ=ON -DVIRAXIAL_TESTS=OFF >/dev/null
cmake --build "$build" --target "$(basename "$binary")"

fuzzer=$build/$binary
findings=$build/findings/$target
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
cp "$corpus/"* "$scratch/corpus/"

status=0
kept=("$regressions"/*)
if [[ -e ${kept[0]} ]]; then
  "$fuzzer" "${kept[@]}" >"$scratch/replay.log" 2>&1 || {
    cat "$scratch/replay.log" >&2
    echo "fuzz $target: a kept regression input fails again" >&2
    status=1
  }
fi

set +e
"$fuzzer" -max_total_time="$seconds" "${limits[@]}" -rss_limit_mb=2048 \
  -dict="$dict" -artifact_prefix="$findings/" -print_final_stats=1 \
  "$scratch/corpus" >"$scratch/fuzz.log" 2>&1
rc=$?
set -e
tail -n 20 "$scratch/fuzz.log"
if [[ $rc -ne 0 ]] || grep -q -E '^(==[0-9]+==ERROR|SUMMARY: |property failed)' "$scratch/fuzz.log"; then
  status=1
fi
if [[ $status -ne 0 ]]; then
  echo "fuzz $target: FOUND a failure; inputs in $findings (keep them in ${regressions#$root/})" >&2
else
  echo "fuzz $target: nothing found in ${seconds}s"
fi
exit $status
