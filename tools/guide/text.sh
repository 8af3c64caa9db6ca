#!/usr/bin/env bash
# text.sh IN.md OUT.txt [VERSION]: the guide as plain text for a text
# editor; with VERSION, the program's version under its title.
#
# Reads IN.md as GitHub-flavoured Markdown, as render.sh does, and writes it
# with pandoc as plain text: no Markdown marks, lines of at most 76
# characters except the program's own verbatim lines, headings underlined,
# tables wrapped in columns (plain.lua, beside this script). Line feeds only;
# the Windows package converts the line ends. OUT.txt is replaced only by a
# complete text. Same input, same bytes.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 IN.md OUT.txt [VERSION]" >&2
  exit 2
fi
in=$1
out=$2
version=()
if [ $# = 3 ]; then
  [[ $3 =~ ^[0-9A-Za-z.+~-]+$ ]] || {
    echo "text.sh: '$3' is not a version" >&2
    exit 2
  }
  version=(--metadata "viraxial-version=$3")
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v pandoc >/dev/null 2>&1 || {
  echo "text.sh: pandoc is missing (Debian package pandoc)" >&2
  exit 1
}
[ -f "$in" ] || {
  echo "text.sh: $in: no such file" >&2
  exit 1
}
tmp=$(mktemp "$(dirname "$out")/.text.XXXXXX")
trap 'rm -f "$tmp"' EXIT
pandoc --from gfm --to plain --columns 76 --lua-filter "$here/plain.lua" "${version[@]}" --output "$tmp" "$in"
chmod 644 "$tmp"
mv -f "$tmp" "$out"
trap - EXIT
