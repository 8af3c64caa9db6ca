#!/usr/bin/env bash
# Builds the program and runs every test.
#   ./run_tests.sh            normal build in build/
#   ./run_tests.sh sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize/
#   ./run_tests.sh normal -LE slow   further words go to ctest (here: leave out the slow samples)
# VIRAXIAL_JOBS sets how many compilers and tests run at once (all processors
# when unset).
set -euo pipefail
cd "$(dirname "$0")"
flavor=${1:-normal}
shift $(( $# > 0 ? 1 : 0 ))
case "$flavor" in
  normal) dir=build; options=(-DVIRAXIAL_TESTS=ON) ;;
  sanitize) dir=build-sanitize; options=(-DVIRAXIAL_TESTS=ON -DVIRAXIAL_SANITIZE=ON) ;;
  *) echo "usage: $0 [normal|sanitize]" >&2; exit 2 ;;
esac
# CI treats every compiler warning as an error.
if [ -n "${VIRAXIAL_WERROR:-}" ]; then options+=(-DVIRAXIAL_WERROR=ON); fi
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/CMakeCache.txt" ]; then generator=(-G Ninja); fi
jobs=${VIRAXIAL_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$dir" "${generator[@]}" "${options[@]}"
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "$@"
