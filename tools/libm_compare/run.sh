#!/usr/bin/env bash
# Builds compare.cpp with the rotation routines natively and with MinGW-w64,
# runs both (the .exe under Wine) and reports, per function, the share of
# arguments whose double-precision result differs (the C libraries' functions,
# and the program's own ones), and the share of whole runs of the program's
# rotation routines whose single-precision results (what the report prints)
# differ.
#
#   tools/libm_compare/run.sh        (needs g++, g++-mingw-w64-x86-64, wine)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build-windows/libm_compare
mkdir -p "$out"
flags=(-std=c++20 -O2 -Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math -msse2
  -mfpmath=sse -Isrc)
sources=(tools/libm_compare/compare.cpp src/rotation/*.cpp)
g++ "${flags[@]}" "${sources[@]}" -o "$out/compare"
x86_64-w64-mingw32-g++-win32 "${flags[@]}" "${sources[@]}" -static -static-libgcc \
  -static-libstdc++ -o "$out/compare.exe"

export WINEDEBUG=-all
if [ -n "${VIRAXIAL_WINE_PREFIXES:-}" ]; then export WINEPREFIX="$VIRAXIAL_WINE_PREFIXES/$(id -u)"; fi
for mode in functions own runs; do
  "$out/compare" "$mode" >"$out/$mode.linux"
  wine "$out/compare.exe" "$mode" | tr -d '\r' >"$out/$mode.windows"
done

python3 - "$out" <<'PY'
import sys
out = sys.argv[1]

def read(name):
    with open(f"{out}/{name}") as f:
        return f.read().split("\n")

names = ("sin", "cos", "acos")
kinds = {"s": "sweep of [-2pi, 2pi]", "a": "sweep of [-1, 1]", "r": "seeded sample, 10 turns",
         "q": "near multiples of pi/2"}
import struct

def as_int(h):
    # Double bit patterns ordered like the values, so a difference counts units
    # in the last place.
    v = int(h, 16)
    return -(v & ~(1 << 63)) if v >> 63 else v

def compare_functions(mode, title):
    lin, win = read(f"{mode}.linux"), read(f"{mode}.windows")
    assert len(lin) == len(win), f"{mode}: outputs differ in length"
    count = {}
    worst = {}
    for a, b in zip(lin, win):
        if not a:
            continue
        fa, fb = a.split(), b.split()
        assert fa[:2] == fb[:2], f"{mode}: arguments out of step"
        for i, name in enumerate(names):
            if fa[2 + i] == "-":
                continue
            key = (fa[0], name)
            n, d = count.get(key, (0, 0))
            count[key] = (n + 1, d + (fa[2 + i] != fb[2 + i]))
            ulps = abs(as_int(fa[2 + i]) - as_int(fb[2 + i]))
            if ulps > worst.get(key, (0, ""))[0]:
                worst[key] = (ulps, fa[1])
    print(f"double-precision results that differ, {title} (Linux build against Windows build):")
    for kind, sample in kinds.items():
        for name in names:
            n, d = count.get((kind, name), (0, 0))
            if n:
                u, x = worst.get((kind, name), (0, ""))
                print(f"  {name:4} {sample:26} {d:8} of {n:8} arguments ({100.0 * d / n:.4f} %),"
                      f" at most {u} units in the last place" + (f" (argument {x})" if u else ""))
    for name in names:
        n = sum(v[0] for k, v in count.items() if k[1] == name)
        d = sum(v[1] for k, v in count.items() if k[1] == name)
        print(f"  {name:4} {'all':26} {d:8} of {n:8} arguments ({100.0 * d / n:.4f} %)")

compare_functions("functions", "the C libraries' sin, cos, acos (GNU C library, MinGW-w64)")
compare_functions("own", "the program's own sine, cosine, arc_cosine")

lin, win = read("runs.linux"), read("runs.windows")
assert len(lin) == len(win), "runs: outputs differ in length"
runs = [(a, b) for a, b in zip(lin, win) if a]
differ = [(a, b) for a, b in runs if a != b]
print(f"runs whose single-precision results differ: {len(differ)} of {len(runs)}"
      f" ({100.0 * len(differ) / len(runs):.4f} %)")

def printed(h):
    # The exponent field with six significant digits: the exact value rounded
    # to nearest, ties to even.
    return "%.5e" % struct.unpack(">f", bytes.fromhex(h))[0]

shown = 0
printed_differ = 0
for a, b in differ:
    fa, fb = a.split(), b.split()
    values = [(tag, x, y) for tag, x, y in zip(fa, fa, fb) if x != y and len(x) == 8]
    seen = [(x, y) for _, x, y in values if printed(x) != printed(y)]
    if seen:
        printed_differ += 1
    if shown < 5:
        shown += 1
        print(f"  run {fa[0]}: angles {fa[1:4]}:",
              ", ".join(f"{x}/{y} ({printed(x)}/{printed(y)})" for _, x, y in values))
print(f"runs with a value whose six-digit exponent form differs: {printed_differ} of {len(runs)}"
      f" ({100.0 * printed_differ / len(runs):.4f} %)")
PY
