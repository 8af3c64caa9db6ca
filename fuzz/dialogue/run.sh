#!/usr/bin/env bash
# Builds the program with the sanitizers and the whole-dialogue fuzzer with
# clang, replays the kept regression inputs, then fuzzes for SECONDS on a
# scratch copy of the seed corpus (the committed corpus never grows). Exits
# non-zero when anything is found; the input is left in the build directory's
# dialogue-findings/, to be kept under fuzz/dialogue/regressions/.
#
#   fuzz/dialogue/run.sh SECONDS [BUILD_DIR]
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [BUILD_DIR]" >&2
  exit 2
fi
seconds=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${2:-$root/build-fuzz-dialogue}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DVIRAXIAL_SANITIZE=ON \
  -DVIRAXIAL_FUZZ=ON -DVIRAXIAL_TESTS=OFF >/dev/null
cmake --build "$build" --target dialogue_fuzz viraxial

fuzzer=$build/fuzz/dialogue/dialogue_fuzz
findings=$build/dialogue-findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
cp "$here/corpus/"* "$scratch/corpus/"

status=0
regressions=("$here"/regressions/*)
if [[ -e ${regressions[0]} ]]; then
  "$fuzzer" "${regressions[@]}" >"$scratch/replay.log" 2>&1 || {
    cat "$scratch/replay.log" >&2
    echo "dialogue fuzz: a kept regression input fails again" >&2
    status=1
  }
fi

set +e
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=2048 \
  -dict="$here/dialogue.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
  "$scratch/corpus" >"$scratch/fuzz.log" 2>&1
rc=$?
set -e
tail -n 20 "$scratch/fuzz.log"
if [[ $rc -ne 0 ]] || grep -q -E '^(==[0-9]+==ERROR|SUMMARY: |property failed)' "$scratch/fuzz.log"; then
  status=1
fi
if [[ $status -ne 0 ]]; then
  echo "dialogue fuzz: FOUND a failure; inputs in $findings (keep them in fuzz/dialogue/regressions/)" >&2
else
  echo "dialogue fuzz: nothing found in ${seconds}s"
fi
exit $status
