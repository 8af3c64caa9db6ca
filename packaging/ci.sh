#!/usr/bin/env bash
# The packaging leg of CI: builds the packages with the workflow presets and
# checks what a student gets from them.
#
#   packaging/dist.sh build-dist        (the three packages and SHA256SUMS)
#     cmake --workflow --preset release (configure, build, test, .deb and .tar.gz)
#     cmake --workflow --preset windows (configure, build, .zip)
#
# Then, for each package: its contents and metadata; the guide's page in it,
# rendered from docs/guia.md; the program it holds,
# run on the stress run (angles N, 30, 45, 60, S; stress tensor N, 2,
# 10 20 30, 2 3 4, S; Enter at the pause), must write the same bytes as the
# program of the build (console, answer.txt, Angles.txt, Tensor.txt) and end
# with status 0 and nothing on standard error. The Linux program must be
# static; the Windows one a console program that needs only the system's own
# DLLs, run under Wine from the unpacked .zip. The first build is made in a
# UTF-8 locale under umask 022; last, the packages are built a second time,
# later, from a clone of the same commit in another folder, with no locale
# (LANG and LC_* unset, as in a su - login, cron or a container) under umask
# 077, and must be the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# 1. Tools, from Debian's packages, when missing.
packages=()
command -v cmake >/dev/null 2>&1 || packages+=(cmake)
command -v ninja >/dev/null 2>&1 || packages+=(ninja-build)
command -v g++ >/dev/null 2>&1 || packages+=(g++)
[ -f /usr/include/gtest/gtest.h ] || packages+=(libgtest-dev googletest)
command -v dpkg-deb >/dev/null 2>&1 || packages+=(dpkg)
command -v readelf >/dev/null 2>&1 || packages+=(binutils)
command -v unzip >/dev/null 2>&1 || packages+=(unzip)
command -v lintian >/dev/null 2>&1 || packages+=(lintian)
command -v pandoc >/dev/null 2>&1 || packages+=(pandoc)
command -v python3 >/dev/null 2>&1 || packages+=(python3)
command -v groff >/dev/null 2>&1 || packages+=(groff-base)
command -v git >/dev/null 2>&1 || packages+=(git)
command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 || packages+=(g++-mingw-w64-x86-64)
if ! command -v wine >/dev/null 2>&1 || ! dpkg -s wine64 >/dev/null 2>&1; then
  packages+=(wine wine64)
fi
if [ ${#packages[@]} -gt 0 ]; then
  echo "packaging: installing ${packages[*]}"
  apt-get update </dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}" </dev/null
fi

failures=0
fail() {
  echo "packaging: FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "packaging: ok: $*"; }

# 2. The packages, with SHA256SUMS beside them: built in a UTF-8 locale
# under umask 022 (the second build, in step 9, with neither).
first_build=$(date -u +%H:%M:%S)
(umask 022 && LANG=C.UTF-8 LC_ALL=C.UTF-8 packaging/dist.sh build-dist)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-release/CMakeCache.txt)
arch=$(dpkg --print-architecture)
deb=build-dist/viraxial_${version}-1_${arch}.deb
tgz=build-dist/viraxial-${version}-linux-$(uname -m).tar.gz
zip=build-dist/viraxial-${version}-windows-x86_64.zip
for p in "$deb" "$tgz" "$zip"; do
  [ -f "$p" ] || { echo "packaging: FAILED: $p was not built" >&2; exit 1; }
done
if (cd build-dist && sha256sum --quiet -c SHA256SUMS) && [ "$(wc -l <build-dist/SHA256SUMS)" = 3 ]; then
  pass "SHA256SUMS holds the three packages' sums"
else
  fail "build-dist/SHA256SUMS does not check the three packages"
fi

# The guide tells students the packages' file names: they must be these.
for p in "$deb" "$tgz" "$zip"; do
  grep -q -F "${p##*/}" docs/guia.md || fail "docs/guia.md does not name the package ${p##*/}"
done

work=$(mktemp -d)
wine_prefix=
cleanup() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The stress run of PROGRAM... in a new directory DIR, console in DIR/console.
stress_run() {
  local dir=$1
  shift
  mkdir -p "$dir"
  printf 'N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n' >"$work/answers"
  local status=0
  (cd "$dir" && timeout 120 "$@" <"$work/answers" >console 2>stderr) || status=$?
  echo "$status" >"$dir/status"
}

# Compares the run in DIR with the build's run.
same_as_build() {
  local dir=$1 what=$2 f ok=1
  if [ "$(cat "$dir/status")" != 0 ]; then
    fail "$what: exit status $(cat "$dir/status")"
    ok=0
  fi
  if [ -s "$dir/stderr" ]; then
    fail "$what: wrote to standard error: $(head -c 300 "$dir/stderr")"
    ok=0
  fi
  for f in console answer.txt Angles.txt Tensor.txt; do
    if ! cmp -s "$work/build/$f" "$dir/$f"; then
      fail "$what: $f differs from the build's"
      ok=0
    fi
  done
  [ $ok = 1 ] && pass "$what: the stress run writes the build's bytes (console $(wc -c <"$dir/console") B, answer.txt $(wc -c <"$dir/answer.txt") B)"
  return 0
}

# A static ELF program: no program interpreter, no shared library needed.
is_static() {
  local headers
  headers=$(readelf -lW "$1" && readelf -dW "$1") || return 1
  ! grep -q -e 'INTERP' -e 'NEEDED' <<<"$headers"
}

# The 59 lines of the report on the console: from the empty line before its
# first title on.
report_on_console() {
  local first
  first=$(grep -n -m 1 -F '* EL SIGUIENTE TENSOR' "$1" | cut -d: -f1)
  [ -n "$first" ] && sed -n "$((first - 1)),$((first + 57))p" "$1"
}

# 3. The build's run, the reference: a complete stress run, a 70-line report
# whose last 59 lines the console shows too, the pause prompt last.
stress_run "$work/build" "$root/build-release/viraxial"
ref=$work/build
if [ "$(cat "$ref/status")" != 0 ] || [ -s "$ref/stderr" ] ||
  [ "$(wc -l <"$ref/answer.txt")" != 70 ] ||
  ! grep -q 'TRABAJO TERMINADO CON NORMALIDAD' "$ref/console" ||
  [ "$(tail -n 1 "$ref/console")" != "viraxial Pause - Enter command<CR> or <CR> to continue." ] ||
  ! tail -n 59 "$ref/answer.txt" | cmp -s - <(report_on_console "$ref/console"); then
  echo "packaging: FAILED: the build's own stress run is not a complete run" >&2
  exit 1
fi
pass "the build's stress run: status 0, answer.txt of 70 lines, the pause prompt last"

# The guide's worked example quotes this very run: its report block must be
# the console's lines, byte for byte (without the carriage returns).
awk '/^<!-- informe: corrida de tensiones -->$/ {inside = 1; next}
     /^<!-- fin del informe -->$/ {inside = 0} inside' docs/guia.md | sed '1d;$d' >"$work/guide-report"
tr -d '\r' <"$ref/console" >"$work/console-lf"
lines=$(wc -l <"$work/guide-report")
start=$(grep -n -m 1 -x -F -e "$(sed -n 1p "$work/guide-report")" "$work/console-lf" | cut -d: -f1 || true)
if [ "$lines" -gt 0 ] && [ -n "$start" ] &&
  sed -n "${start},$((start + lines - 1))p" "$work/console-lf" | cmp -s - "$work/guide-report"; then
  pass "the guide's worked example is the program's report, $lines lines"
else
  fail "the report quoted in docs/guia.md is not the program's report of the stress run"
fi

for program in build/viraxial build-release/viraxial; do
  if [ -f "$program" ]; then
    if is_static "$program"; then pass "$program is linked statically"; else fail "$program is not static"; fi
  fi
done
# No build path in the packaged programs: another folder gives the same bytes.
for program in build-release/viraxial build-windows/viraxial.exe; do
  if grep -q -a -F "$root" "$program"; then
    fail "$program holds the build's path $root"
  else
    pass "$program holds no build path"
  fi
done

# The guide's page, as render.sh writes it: one file, its figure inside, the
# program's version under its title.
tools/guide/render.sh docs/guia.md "$work/guia.html" "$version"
guide_page() { # the page in a package, against the one just rendered
  local page=$1 what=$2
  if ! cmp -s "$page" "$work/guia.html"; then
    fail "$what: guia.html is not docs/guia.md rendered"
  elif ! grep -q -F "<title>$(sed -n 's/^# //p' docs/guia.md | head -n 1)</title>" "$page" ||
    ! grep -q -F "<p>Versión $version</p>" "$page"; then
    fail "$what: guia.html lacks its title or the line \"Versión $version\""
  elif grep -q -e '<img [^>]*src="[^d]' -e '<link ' -e '<script' "$page" ||
    ! grep -q '<img [^>]*src="data:image/svg+xml' "$page" || ! grep -q 'id="si-algo-sale-mal"' "$page"; then
    fail "$what: guia.html needs files beside it, lacks its figure or the id of its failure section"
  else
    pass "$what: guia.html is the guide, its figure inside ($(wc -c <"$page") B)"
  fi
}

# 4. install(): the layout under a prefix, installed under umask 077; the
# folders it makes are rwxr-xr-x all the same.
(umask 077 && cmake --install build-release --prefix "$work/prefix" >/dev/null)
if [ -n "$(find "$work/prefix" -type d ! -perm 755)" ]; then
  fail "cmake --install under umask 077 made folders that are not rwxr-xr-x: $(find "$work/prefix" -type d ! -perm 755 -printf '%m %P ' )"
fi
expected_install="bin/viraxial
share/doc/viraxial/copyright
share/doc/viraxial/ejes.svg
share/doc/viraxial/guia.html
share/doc/viraxial/guia.md
share/man/man1/viraxial.1.gz"
if [ "$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)" = "$expected_install" ]; then
  pass "cmake --install: bin/viraxial and the guide under share/doc/viraxial"
else
  fail "cmake --install put other files: $(cd "$work/prefix" && find . -type f | sort | tr '\n' ' ')"
fi

# 5. The .deb.
echo "packaging: $deb, $(stat -c %s "$deb") bytes"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = viraxial ] || fail ".deb: Package is '$(field Package)'"
[ "$(field Version)" = "${version}-1" ] || fail ".deb: Version is '$(field Version)', not ${version}-1"
[ "$(field Architecture)" = "$arch" ] || fail ".deb: Architecture is '$(field Architecture)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>@]+@[^\>]+\>$ ]] || fail ".deb: Maintainer '$(field Maintainer)'"
[ -n "$(field Section)" ] && [ -n "$(field Priority)" ] || fail ".deb: no Section or Priority"
description=$(field Description)
summary=${description%%$'\n'*}
[ -n "$summary" ] && [ ${#summary} -lt 80 ] || fail ".deb: the description's first line is empty or too long"
[ "$(wc -l <<<"$description")" -gt 1 ] || fail ".deb: no long description"
[ -z "$(field Depends)" ] || fail ".deb: a static program depends on nothing, but Depends is '$(field Depends)'"
expected_deb="./usr/bin/viraxial
./usr/share/doc/viraxial/changelog.Debian.gz
./usr/share/doc/viraxial/copyright
./usr/share/doc/viraxial/ejes.svg
./usr/share/doc/viraxial/guia.html
./usr/share/doc/viraxial/guia.md
./usr/share/lintian/overrides/viraxial
./usr/share/man/man1/viraxial.1.gz"
[ "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)" = "$expected_deb" ] ||
  fail ".deb: other files than $expected_deb"
# Every folder readable by every user (not the builder's umask).
if dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {bad = 1} END {exit !bad}'; then
  fail ".deb: folders not rwxr-xr-x: $(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print $1, $6}' | tr '\n' ' ')"
fi
# Debian's own checks of the package; the one warning left is for uploads to
# Debian's archive, whose first changelog entry closes a bug.
if lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb"; then
  pass ".deb: lintian finds no error and no warning"
else
  fail ".deb: lintian"
fi
dpkg-deb -x "$deb" "$work/deb"
# The manual page's path to the guide stays whole at any width (never
# hyphenated across two lines).
zcat "$work/deb/usr/share/man/man1/viraxial.1.gz" >"$work/viraxial.1"
for width in 60 65 70 75 78 80 90 100; do
  LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=${width}n -P -cbou "$work/viraxial.1" 2>/dev/null >"$work/man.txt"
  grep -q -F '/usr/share/doc/viraxial/guia.html' "$work/man.txt" ||
    fail ".deb: the manual page, $width columns wide, breaks the path /usr/share/doc/viraxial/guia.html"
  grep -q -F "viraxial $version" "$work/man.txt" || fail ".deb: the manual page does not name viraxial $version"
done
installed=$work/deb/usr/bin/viraxial
[ -x "$installed" ] || fail ".deb: /usr/bin/viraxial is not executable"
if is_static "$installed"; then pass ".deb: /usr/bin/viraxial is linked statically"; else fail ".deb: /usr/bin/viraxial is not static"; fi
cmp -s "$work/deb/usr/share/doc/viraxial/guia.md" docs/guia.md || fail ".deb: the guide differs from docs/guia.md"
cmp -s "$work/deb/usr/share/doc/viraxial/ejes.svg" docs/ejes.svg || fail ".deb: the figure differs from docs/ejes.svg"
cmp -s "$work/deb/usr/share/doc/viraxial/copyright" LICENSE || fail ".deb: copyright differs from LICENSE"
guide_page "$work/deb/usr/share/doc/viraxial/guia.html" ".deb"
stress_run "$work/run-deb" "$installed"
same_as_build "$work/run-deb" ".deb: /usr/bin/viraxial"

# 6. The .tar.gz.
echo "packaging: $tgz, $(stat -c %s "$tgz") bytes"
tar -tzvf "$tgz"
top=viraxial-${version}-linux-$(uname -m)
expected_tgz="$top/bin/viraxial
$top/share/doc/viraxial/copyright
$top/share/doc/viraxial/ejes.svg
$top/share/doc/viraxial/guia.html
$top/share/doc/viraxial/guia.md
$top/share/man/man1/viraxial.1.gz"
[ "$(tar -tzf "$tgz" | grep -v '/$' | sort)" = "$expected_tgz" ] || fail ".tar.gz: other files than $expected_tgz"
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
if is_static "$work/tgz/$top/bin/viraxial"; then pass ".tar.gz: bin/viraxial is linked statically"; else fail ".tar.gz: bin/viraxial is not static"; fi
cmp -s "$work/tgz/$top/share/doc/viraxial/guia.md" docs/guia.md || fail ".tar.gz: the guide differs from docs/guia.md"
guide_page "$work/tgz/$top/share/doc/viraxial/guia.html" ".tar.gz"
stress_run "$work/run-tgz" "$work/tgz/$top/bin/viraxial"
same_as_build "$work/run-tgz" ".tar.gz: bin/viraxial"

# 7. The .zip: the texts as Windows text (a UTF-8 byte-order mark, CR LF).
echo "packaging: $zip, $(stat -c %s "$zip") bytes"
unzip -l "$zip"
top=viraxial-${version}-windows-x86_64
expected_zip="$top/LICENSE.txt
$top/ejes.svg
$top/guia.html
$top/guia.txt
$top/viraxial.exe"
[ "$(unzip -Z1 "$zip" | grep -v '/$' | sort)" = "$expected_zip" ] || fail ".zip: other files than $expected_zip"
mkdir "$work/zip"
unzip -q "$zip" -d "$work/zip"
windows_text() { printf '\357\273\277'; sed 's/$/\r/' "$1"; }
tools/guide/text.sh docs/guia.md "$work/guia.txt" "$version"
grep -q -x -F "Versión $version" "$work/guia.txt" || fail "guia.txt lacks the line \"Versión $version\""
cmp -s "$work/zip/$top/guia.txt" <(windows_text "$work/guia.txt") ||
  fail ".zip: guia.txt is not the guide's plain text with a byte-order mark and CR LF"
# Plain text for Notepad: no Markdown marks, no link targets, no pipe tables.
# The report's own five asterisks (a value too wide for its field) are text.
if sed 's/[*]\{5\}//g' "$work/guia.txt" |
    grep -n -E -e '\*\*' -e '\]\(' -e '^ *\|[-:]+\|' >"$work/marks"; then
  fail ".zip: guia.txt keeps Markdown marks: $(head -n 3 "$work/marks" | tr '\n' ' ')"
fi
guide_page "$work/zip/$top/guia.html" ".zip"
cmp -s "$work/zip/$top/LICENSE.txt" <(windows_text LICENSE) ||
  fail ".zip: LICENSE.txt is not LICENSE with a byte-order mark and CR LF"
cmp -s "$work/zip/$top/ejes.svg" docs/ejes.svg || fail ".zip: the figure differs from docs/ejes.svg"
exe=$work/zip/$top/viraxial.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" ||
  fail ".zip: viraxial.exe is not a console program (double-clicked it would open no console)"
dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$dlls" = "kernel32.dll msvcrt.dll " ] || fail ".zip: viraxial.exe needs other DLLs than the system's: $dlls"
pass ".zip: viraxial.exe is a console program that needs only $dlls"
# Its file properties (Properties, Details) name the version.
strings -el "$exe" | grep -q -x -F "$version" ||
  fail ".zip: viraxial.exe's version resource does not name version $version"

# 8. The Windows program under Wine, in a prefix of this user's own.
export WINEDEBUG=-all
export VIRAXIAL_WINE_PREFIXES=$root/build-windows/wine
wine_prefix=$VIRAXIAL_WINE_PREFIXES/$(id -u)
mkdir -p "$wine_prefix"
if [ ! -f "$wine_prefix/system.reg" ]; then
  echo "packaging: preparing the Wine prefix $wine_prefix"
  WINEPREFIX=$wine_prefix wineboot -i </dev/null >/dev/null 2>&1
fi
stress_run "$work/run-zip" "$root/tools/windows/wine-run" "$exe"
same_as_build "$work/run-zip" ".zip: viraxial.exe under Wine"

# 9. The same commit, built again later in another folder, with no locale and
# under umask 077: the same bytes.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "packaging: SKIPPED: the second build of the packages (a clone of the commit) and its comparison: the working tree has uncommitted changes"
else
  # The commit's files, without its history: the commit's time as the
  # packages' time comes in SOURCE_DATE_EPOCH, as from git in the first build.
  commit=$(git rev-parse HEAD)
  second=$work/second-build
  mkdir "$second"
  git archive "$commit" | tar -x -C "$second"
  second_build=$(date -u +%H:%M:%S)
  epoch=$(git -C "$root" log -1 --format=%ct "$commit")
  (
    umask 077
    # shellcheck disable=SC2046 # the names of the LC_ variables set, one a word
    unset LANG LANGUAGE $(compgen -e | grep '^LC_' || true)
    cd "$second" && SOURCE_DATE_EPOCH=$epoch packaging/dist.sh --no-tests build-dist
  ) >"$work/second-build.log" 2>&1 || {
    tail -n 30 "$work/second-build.log" >&2
    fail "the second build of the packages"
  }
  same=0
  for p in "$deb" "$tgz" "$zip" build-dist/SHA256SUMS; do
    if cmp "$p" "$second/$p"; then
      same=$((same + 1))
    else
      fail "${p##*/}: the second build (in $second) is not the same bytes as the first"
    fi
  done
  [ $same = 4 ] && pass "built at $first_build in $root (LANG=C.UTF-8, umask 022) and at $second_build in $second (no LANG or LC_*, umask 077) from $commit: the .deb, the .tar.gz, the .zip and SHA256SUMS are the same bytes"
  cat build-dist/SHA256SUMS
fi

if [ "$failures" -ne 0 ]; then
  echo "packaging: $failures checks failed" >&2
  exit 1
fi
echo "packaging: every check passed"
