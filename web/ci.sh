#!/usr/bin/env bash
# The browser leg of CI: builds the page (cmake --preset web) and the native
# program, serves the page from a loopback address and runs the browser tests
# (web/tests/) in Debian's headless Chromium, comparing the bytes the page's
# program writes with the native build's. Installs what a fresh machine lacks.
#
#   web/ci.sh
#
# VIRAXIAL_NATIVE_BUILD names another native build directory than build/;
# VIRAXIAL_JOBS the build's jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# 1. Emscripten, Chromium, node, pandoc (the guide beside the page), poppler's
#    PDF tools (the printed page) and the build tools, from Debian's packages.
packages=()
command -v emcc >/dev/null 2>&1 || packages+=(emscripten)
[ -x /usr/bin/chromium ] || packages+=(chromium)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
command -v cmake >/dev/null 2>&1 || packages+=(cmake)
command -v ninja >/dev/null 2>&1 || packages+=(ninja-build)
command -v g++ >/dev/null 2>&1 || packages+=(g++)
command -v python3 >/dev/null 2>&1 || packages+=(python3)
command -v pandoc >/dev/null 2>&1 || packages+=(pandoc)
command -v pdftoppm >/dev/null 2>&1 || packages+=(poppler-utils)
if [ ${#packages[@]} -gt 0 ]; then
  echo "web: installing ${packages[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}" </dev/null
fi

# 2. The terminal, the browser driver, Lighthouse and axe-core, as pinned in
#    package-lock.json.
if [ ! -f web/node_modules/.package-lock.json ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund </dev/null)
fi

# The page's JavaScript: its types (TypeScript over the JSDoc, strict) and
# ESLint's recommended rules, with the rooms kept small (no script over 400
# lines, no function over 80).
(cd web && npm run --silent typecheck && npm run --silent lint)

jobs=${VIRAXIAL_JOBS:-$(nproc 2>/dev/null || echo 2)}

# 3. The native program, the reference the page is compared with.
native=${VIRAXIAL_NATIVE_BUILD:-build}
if [ ! -f "$native/CMakeCache.txt" ]; then cmake -S . -B "$native" -G Ninja; fi
cmake --build "$native" -j "$jobs" --target viraxial

# The conversion check natively: the standard library's from_chars, against
# which the browser's stand-in is compared.
mkdir -p build-web
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -ffp-contract=off -Isrc \
  web/tests/convert.cpp -o build-web/convert_native

# 4. The page (and the conversion check built for the browser).
generator=()
[ -f build-web/CMakeCache.txt ] || generator=(-G Ninja)
cmake --preset web "${generator[@]}"
cmake --build --preset web -j "$jobs"
page="$root/build-web/page"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-web/CMakeCache.txt)
grep -q -F "<footer><p>viraxial, versión $version</p></footer>" "$page/index.html" ||
  { echo "web: the page's footer does not name viraxial $version" >&2; exit 1; }
grep -q -F "<p>Versión $version</p>" "$page/guia.html" ||
  { echo "web: the guide beside the page does not name version $version" >&2; exit 1; }

# 5. Figures: the module's size as served compressed.
size() { gzip -9c "$1" | wc -c; }
wasm=$(size "$page/viraxial.wasm")
glue=$(size "$page/viraxial.js")
all=0
while IFS= read -r -d '' f; do all=$((all + $(size "$f"))); done < <(find "$page" -type f -print0)
echo "web: figure: viraxial.wasm $wasm + viraxial.js $glue = $((wasm + glue)) bytes gzipped" \
  "($(((wasm + glue + 1023) / 1024)) KiB); the whole page $all bytes gzipped"

# 6. The page served from a loopback address, on a port the system picks,
#    compressed as hosts serve it (web/tests/serve.mjs).
log=$(mktemp)
node web/tests/serve.mjs "$page" >"$log" 2>&1 </dev/null &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  rm -f "$log"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
port=
for _ in $(seq 1 300); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "web: the page's server did not start:" >&2
  cat "$log" >&2
  exit 1
fi

# 7. The browser tests.
export VIRAXIAL_PAGE_URL="http://127.0.0.1:$port/"
case "$native" in
  /*) export VIRAXIAL_NATIVE="$native/viraxial" ;;
  *) export VIRAXIAL_NATIVE="$root/$native/viraxial" ;;
esac
export VIRAXIAL_SCREENSHOTS="$root/build-web/screenshots"
export VIRAXIAL_PAGE_DIR="$page"
export VIRAXIAL_CONVERT_NATIVE="$root/build-web/convert_native"
export VIRAXIAL_CONVERT_WASM="$root/build-web/convert_check.js"
node --test --test-concurrency=1 web/tests/*.test.mjs
