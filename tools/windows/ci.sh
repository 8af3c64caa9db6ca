#!/usr/bin/env bash
# The Windows leg of CI: cross-builds build-windows/viraxial.exe with MinGW-w64
# and runs the end-to-end tests (built natively in build/) against it under
# Wine, comparing the same expected bytes as on Linux.
#
#   tools/windows/ci.sh        (after ./run_tests.sh has configured build/)
#
# VIRAXIAL_NATIVE_BUILD names another native build directory than build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

# 1. The cross compiler and Wine, from Debian's packages, when missing.
packages=()
command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 || packages+=(g++-mingw-w64-x86-64)
if ! command -v wine >/dev/null 2>&1 || ! dpkg -s wine64 >/dev/null 2>&1; then
  packages+=(wine wine64)
fi
command -v cmake >/dev/null 2>&1 || packages+=(cmake)
command -v ninja >/dev/null 2>&1 || packages+=(ninja-build)
if [ ${#packages[@]} -gt 0 ]; then
  echo "windows: installing ${packages[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}" </dev/null
fi

jobs=${VIRAXIAL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# 2. The Windows executable.
generator=()
[ -f build-windows/CMakeCache.txt ] || generator=(-G Ninja)
cmake --preset windows "${generator[@]}"
cmake --build build-windows -j "$jobs" --target viraxial hold_file
exe="$root/build-windows/viraxial.exe"

# 3. The end-to-end test programs, native.
native=${VIRAXIAL_NATIVE_BUILD:-build}
if [ ! -f "$native/CMakeCache.txt" ]; then cmake -S . -B "$native" -G Ninja -DVIRAXIAL_TESTS=ON; fi
# The whole-program rows: the dialogue, the report, the driver's transcripts,
# the console failures, the Windows-only rows and the attacks on the Windows
# build.
targets=(dialogue_input_test report_output_test driver_viraxial_test e2e_failure_test
  e2e_windows_test e2e_windows_attack_test)
cmake --build "$native" -j "$jobs" --target "${targets[@]}"

# 4. Wine prefixes, one per user that runs the program: Wine refuses a prefix
# owned by another user, and some tests run the program as "nobody".
export WINEDEBUG=-all
export VIRAXIAL_WINE_PREFIXES="$root/build-windows/wine"
mkdir -p "$VIRAXIAL_WINE_PREFIXES"
chmod 755 "$VIRAXIAL_WINE_PREFIXES"
# Runs a command as the owner of the prefix.
as_owner() {
  local prefix=$1
  shift
  local uid gid
  uid=$(stat -c %u "$prefix")
  gid=$(stat -c %g "$prefix")
  if [ "$uid" = "$(id -u)" ]; then
    env WINEPREFIX="$prefix" "$@"
  else
    setpriv --reuid="$uid" --regid="$gid" --clear-groups env HOME=/tmp WINEPREFIX="$prefix" "$@"
  fi
}
prefixes=("$VIRAXIAL_WINE_PREFIXES/$(id -u)")
mkdir -p "${prefixes[0]}"
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  nobody_prefix="$VIRAXIAL_WINE_PREFIXES/$(id -u nobody)"
  mkdir -p "$nobody_prefix"
  chown "$(id -u nobody):$(id -g nobody)" "$nobody_prefix"
  prefixes+=("$nobody_prefix")
fi
stop_servers() {
  for prefix in "${prefixes[@]}"; do
    as_owner "$prefix" wineserver -k </dev/null >/dev/null 2>&1 || true
  done
}
trap stop_servers EXIT
for prefix in "${prefixes[@]}"; do
  if [ ! -f "$prefix/system.reg" ]; then
    echo "windows: preparing the Wine prefix $prefix"
    as_owner "$prefix" wineboot -i </dev/null >/dev/null 2>&1
  fi
  # A persistent server per prefix, and Wine's own background processes
  # started now with harmless standard handles: a test run neither waits for
  # Wine to start nor finds them holding its output pipes open.
  as_owner "$prefix" wineserver -p </dev/null >/dev/null 2>&1 || true  # already running: fine
  as_owner "$prefix" wine cmd /c exit </dev/null >/dev/null 2>&1
done

# 5. The tests against the Windows executable.
export VIRAXIAL_RUN="$root/tools/windows/wine-run $exe"
# A Windows program that holds a file open as a viewer or an editor does.
export VIRAXIAL_WINDOWS_HOLD_FILE="$root/build-tools/windows/hold_file.exe"
# ConsoleEvents.* sends SIGINT, SIGQUIT and SIGHUP and expects the POSIX
# statuses 130, 131 and 129: Wine turns only SIGINT into a console event (and
# SIGQUIT ends a Wine process with status 0), and Windows ends all three events
# with C000013A. The Windows expectations are in e2e_windows_test.
skipped='ConsoleEvents.*'
echo "windows: skipped under Wine: $skipped (POSIX signals; Windows expectations in e2e_windows_test)"
passed=0
failed=0
for target in "${targets[@]}"; do
  echo "windows: $target under Wine"
  if "$native/tests/$target" --gtest_filter="-$skipped" --gtest_brief=1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
done
echo "windows: test programs under Wine: $passed without failures, $failed with failures"
[ "$failed" -eq 0 ]
