#!/usr/bin/env bash
# packaging/dist.sh [--no-tests] DIR: builds the three packages with the
# workflow presets and puts them in DIR, with SHA256SUMS beside them:
#
#   viraxial_VERSION-1_ARCH.deb
#   viraxial-VERSION-linux-x86_64.tar.gz
#   viraxial-VERSION-windows-x86_64.zip
#   SHA256SUMS                       (sha256sum -c SHA256SUMS checks them)
#
# The release preset runs the tests before it packages; --no-tests leaves
# them out. The same commit gives the same bytes (packaging/packaging.cmake).
# Needs what packaging/ci.sh installs (pandoc and python3 besides the
# compilers).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 [--no-tests] DIR" >&2
  exit 2
}
tests=1
if [ "${1:-}" = --no-tests ]; then
  tests=0
  shift
fi
[ $# -eq 1 ] || usage
dir=$1

if [ $tests = 1 ]; then
  cmake --workflow --preset release
else
  cmake --preset release
  cmake --build --preset release
  cpack --preset release
fi
cmake --workflow --preset windows

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
arch=$(dpkg --print-architecture 2>/dev/null || echo amd64)
packages=(
  "build-release/packages/viraxial_${version}-1_${arch}.deb"
  "build-release/packages/viraxial-${version}-linux-$(uname -m).tar.gz"
  "build-windows/packages/viraxial-${version}-windows-x86_64.zip"
)
for p in "${packages[@]}"; do
  [ -f "$p" ] || {
    echo "dist: $p was not built" >&2
    exit 1
  }
done

mkdir -p "$dir"
rm -f "$dir"/viraxial_*.deb "$dir"/viraxial-*.tar.gz "$dir"/viraxial-*.zip "$dir/SHA256SUMS"
cp "${packages[@]}" "$dir/"
(
  cd "$dir"
  sha256sum -- "${packages[@]##*/}" >.SHA256SUMS.new
  mv .SHA256SUMS.new SHA256SUMS
)
echo "dist: $dir"
cat "$dir/SHA256SUMS"
