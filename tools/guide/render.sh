#!/usr/bin/env bash
# render.sh IN.md OUT.html [VERSION]: the guide as one self-contained HTML
# page; with VERSION, the program's version under its title ("Versión 1.0.0").
#
# Reads IN.md as GitHub-flavoured Markdown (what the repository shows), with
# pandoc, into one HTML file that needs nothing beside it: the stylesheet
# (guide.css, beside this script) and every image IN.md names, looked up in
# IN.md's folder (the figure docs/ejes.svg), are embedded. The page is
# lang="es", titled by IN.md's first heading (page.lua reads it from the
# document: the builder's locale changes nothing), readable on a phone and
# printed (on a phone, page.lua and guide.css turn each row of a wide table
# into a card).
# Heading ids are pandoc's GitHub-style ones, as the Markdown's own links
# use ("## Si algo sale mal" is #si-algo-sale-mal); the page is checked for
# them, for links to ids it lacks and for images left outside, and OUT.html
# is replaced only by a complete, checked page. Same input, same bytes.
#
# pandoc 2.17 (Debian 12) embeds with --self-contained; from 2.19 on the
# option is --standalone --embed-resources: the script asks pandoc which.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 IN.md OUT.html [VERSION]" >&2
  exit 2
fi
in=$1
out=$2
version=()
if [ $# = 3 ]; then
  [[ $3 =~ ^[0-9A-Za-z.+~-]+$ ]] || {
    echo "render.sh: '$3' is not a version" >&2
    exit 2
  }
  version=(--metadata "viraxial-version=$3")
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

command -v pandoc >/dev/null 2>&1 || {
  echo "render.sh: pandoc is missing (Debian package pandoc)" >&2
  exit 1
}
[ -f "$in" ] || {
  echo "render.sh: $in: no such file" >&2
  exit 1
}

if pandoc --help | grep -q -e '--embed-resources'; then
  embed=(--standalone --embed-resources)
else
  embed=(--self-contained)
fi

# The page's title is the first level-1 heading's text (page.lua).
grep -q '^# .*[^ ]' "$in" || {
  echo "render.sh: $in has no level-1 heading for the page's title" >&2
  exit 1
}

out_dir=$(dirname "$out")
[ -d "$out_dir" ] || {
  echo "render.sh: $out_dir: no such folder" >&2
  exit 1
}
tmp=$(mktemp "$out_dir/.render.XXXXXX")
trap 'rm -f "$tmp"' EXIT

# Offline: nothing to fetch, every resource is a local file.
pandoc --from gfm --to html5 "${embed[@]}" \
  --resource-path "$(dirname "$in")" \
  --css "$here/guide.css" \
  --lua-filter "$here/page.lua" \
  --metadata lang=es \
  "${version[@]}" \
  --output "$tmp" "$in"

problems=()
grep -q '<html[^>]* lang="es"' "$tmp" || problems+=('no lang="es" on <html>')
grep -q '<title>[^<]' "$tmp" || problems+=('no title')
# A replacement character is text decoded wrongly on the way.
grep -q $'\xef\xbf\xbd' "$tmp" && problems+=('a replacement character (U+FFFD): text decoded wrongly')
if [ $# = 3 ] && ! grep -q -F "<p>Versión $3</p>" "$tmp"; then
  problems+=("no version line under the title")
fi
# Every image embedded.
if grep -o '<img [^>]*src="[^"]*"' "$tmp" | grep -v 'src="data:' >/dev/null; then
  problems+=("images left outside the page: $(grep -o '<img [^>]*src="[^"]*"' "$tmp" | grep -v 'src="data:' | tr '\n' ' ')")
fi
grep -q '<link rel="stylesheet"' "$tmp" && problems+=("the stylesheet is not embedded")
# Every heading of the Markdown has its id; every link inside the page lands.
ids=$(grep -o ' id="[^"]*"' "$tmp" | sed 's/^ id="//;s/"$//' | sort -u)
while IFS= read -r target; do
  grep -q -x -F -e "$target" <<<"$ids" || problems+=("a link to #$target, which has no id")
done < <(grep -o 'href="#[^"]*"' "$tmp" | sed 's/^href="#//;s/"$//' | sort -u)
headings=$(awk '/^```/ {fenced = !fenced; next} !fenced && /^#+ /' "$in" | wc -l)
with_ids=$(grep -c '<h[1-6] id="[^"]' "$tmp" || true)
[ "$headings" = "$with_ids" ] || problems+=("$headings headings, $with_ids with an id")

if [ ${#problems[@]} -gt 0 ]; then
  printf 'render.sh: %s: %s\n' "$in" "${problems[@]}" >&2
  exit 1
fi
chmod 644 "$tmp"
mv -f "$tmp" "$out"
trap - EXIT
