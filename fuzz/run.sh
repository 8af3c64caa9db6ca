#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs the free-form reader's target for
# SECONDS on a scratch copy of the seed corpus (the committed corpus never
# grows). Inputs kept under fuzz/regressions/freeform are replayed first.
# Exits non-zero when anything is found; the input is left in the build
# directory's fuzz-findings/ to be kept under fuzz/regressions/freeform/.
#
#   fuzz/run.sh SECONDS [BUILD_DIR]
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [BUILD_DIR]" >&2
  exit 2
fi
seconds=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DVIRAXIAL_FUZZ=ON -DVIRAXIAL_TESTS=OFF >/dev/null
cmake --build "$build" --target freeform_fuzz

fuzzer=$build/fuzz/freeform_fuzz
findings=$build/fuzz-findings
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"
cp "$root/fuzz/corpus/freeform/"* "$scratch/corpus/"

status=0
regressions=("$root"/fuzz/regressions/freeform/*)
if [[ -e ${regressions[0]} ]]; then
  "$fuzzer" "${regressions[@]}" >"$scratch/replay.log" 2>&1 || {
    cat "$scratch/replay.log" >&2
    echo "fuzz: a kept regression input fails again" >&2
    status=1
  }
fi

set +e
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$root/fuzz/freeform.dict" -artifact_prefix="$findings/" -print_final_stats=1 "$scratch/corpus" >"$scratch/fuzz.log" 2>&1
rc=$?
set -e
tail -n 30 "$scratch/fuzz.log"
if [[ $rc -ne 0 ]] || grep -q -E '^(==[0-9]+==ERROR|SUMMARY: |property failed)' "$scratch/fuzz.log"; then
  status=1
fi
if [[ $status -ne 0 ]]; then
  echo "fuzz: FOUND a failure; inputs in $findings (keep them in fuzz/regressions/freeform/)" >&2
else
  echo "fuzz: nothing found in ${seconds}s"
fi
exit $status
