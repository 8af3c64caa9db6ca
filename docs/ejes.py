#!/usr/bin/env python3
"""Draws docs/ejes.svg, the figure of the guide: the axes x-y-z and the axes
after each of the three rotations, for TETA = 30, BETA = 45, PSI = 60 (the
guide's worked example).

The axes come from the rotation definitions alone: R1 (TETA about z), R2
(BETA about x'), R3 (PSI about y''), each a matrix whose rows are the new
axes in the axes before it; the rows of R1, R2 R1 and R3 R2 R1 are the axes
after one, two and three rotations, written in x-y-z. Standard library only:

    python3 docs/ejes.py > docs/ejes.svg
"""
import math

TETA, BETA, PSI = 30.0, 45.0, 60.0


def r1(t):
    c, s = math.cos(t), math.sin(t)
    return [[c, s, 0], [-s, c, 0], [0, 0, 1]]


def r2(b):
    c, s = math.cos(b), math.sin(b)
    return [[1, 0, 0], [0, c, s], [0, -s, c]]


def r3(p):
    c, s = math.cos(p), math.sin(p)
    return [[c, 0, -s], [0, 1, 0], [s, 0, c]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [x / n for x in a]


# The view: from a point in the octant of positive x, y and z, z upwards, so
# that x points to the lower left, y to the right and z up (a right-handed
# system seen from outside).
EYE = unit([1.0, 0.85, 0.62])
RIGHT = unit(cross([0, 0, 1], EYE))
UP = cross(EYE, RIGHT)
SCALE = 120.0  # pixels per unit length


def project(p, cx, cy):
    return cx + SCALE * dot(p, RIGHT), cy - SCALE * dot(p, UP)


COLOURS = ["#c0392b", "#1e8449", "#1f4e9c"]  # x, y, z
NAMES = ["x", "y", "z"]


def arrow(out, p, cx, cy, colour, width, dash=None, opacity=1.0):
    x0, y0 = cx, cy
    x1, y1 = project(p, cx, cy)
    dash_attr = f' stroke-dasharray="{dash}"' if dash else ""
    out.append(
        f'<line x1="{x0:.1f}" y1="{y0:.1f}" x2="{x1:.1f}" y2="{y1:.1f}" stroke="{colour}" '
        f'stroke-width="{width}"{dash_attr} opacity="{opacity}"/>'
    )
    # Arrow head along the projected direction.
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1.0
    ux, uy = dx / n, dy / n
    size = 9.0 if width >= 2 else 7.0
    bx, by = x1 - size * ux, y1 - size * uy
    px, py = -uy * size * 0.45, ux * size * 0.45
    out.append(
        f'<polygon points="{x1:.1f},{y1:.1f} {bx + px:.1f},{by + py:.1f} {bx - px:.1f},{by - py:.1f}" '
        f'fill="{colour}" opacity="{opacity}"/>'
    )


def label(out, p, cx, cy, text, colour, size=17, weight="bold", opacity=1.0):
    # Beyond the tip, along the drawn arrow, clear of its head.
    tx, ty = project(p, cx, cy)
    dx, dy = tx - cx, ty - cy
    n = math.hypot(dx, dy) or 1.0
    gap = 14.0 + 0.25 * size * len(text) * abs(dx) / n
    x, y = tx + gap * dx / n, ty + gap * dy / n
    out.append(
        f'<text x="{x:.1f}" y="{y + 6:.1f}" fill="{colour}" font-size="{size}" '
        f'font-weight="{weight}" text-anchor="middle" opacity="{opacity}">{text}</text>'
    )


def arc(out, axis, start, end, cx, cy, radius, text):
    """The turn about AXIS from the direction START to the direction END (both
    at right angles to AXIS), drawn as an arc with an arrow head at END."""
    a = unit(axis)
    e1 = unit(start)
    e2 = cross(a, e1)  # positive sense about the axis: right-hand rule
    total = math.atan2(dot(end, e2), dot(end, e1))
    steps = 24
    pts = []
    for i in range(steps + 1):
        t = total * i / steps
        p = [radius * (math.cos(t) * e1[k] + math.sin(t) * e2[k]) for k in range(3)]
        pts.append(project(p, cx, cy))
    path = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
    out.append(f'<polyline points="{path}" fill="none" stroke="#222" stroke-width="1.6"/>')
    (xa, ya), (xb, yb) = pts[-3], pts[-1]
    dx, dy = xb - xa, yb - ya
    n = math.hypot(dx, dy) or 1.0
    ux, uy = dx / n, dy / n
    bx, by = xb - 8 * ux, yb - 8 * uy
    px, py = -uy * 3.6, ux * 3.6
    out.append(
        f'<polygon points="{xb:.1f},{yb:.1f} {bx + px:.1f},{by + py:.1f} {bx - px:.1f},{by - py:.1f}" fill="#222"/>'
    )
    mid = total / 2
    p = [1.35 * radius * (math.cos(mid) * e1[k] + math.sin(mid) * e2[k]) for k in range(3)]
    x, y = project(p, cx, cy)
    out.append(
        f'<text x="{x:.1f}" y="{y + 5:.1f}" font-size="14" text-anchor="middle" fill="#222">{text}</text>'
    )


def panel(out, cx, cy, title, subtitle, before, after, primes_before, primes_after, turn):
    """One panel: the axes BEFORE the turn (thin, dashed), the axes AFTER it
    (bold) and the turn itself. TURN: (axis index, from index, to index, text).
    The axis of the turn stays where it is: drawn once, with both names."""
    out.append(
        f'<text x="{cx:.1f}" y="{cy - 170:.1f}" font-size="16" font-weight="bold" '
        f'text-anchor="middle">{title}</text>'
    )
    out.append(
        f'<text x="{cx:.1f}" y="{cy - 150:.1f}" font-size="13" text-anchor="middle">{subtitle}</text>'
    )
    # The fixed axes x-y-z, always in light grey for reference.
    for i in range(3):
        e = [1.0 if k == i else 0.0 for k in range(3)]
        arrow(out, e, cx, cy, "#b0b0b0", 1.2)
    fixed = turn[0] if turn is not None else None
    if before is not None:
        for i in range(3):
            if i == fixed:
                continue
            arrow(out, before[i], cx, cy, COLOURS[i], 1.4, dash="5,4", opacity=0.55)
            label(out, before[i], cx, cy, NAMES[i] + primes_before, COLOURS[i], size=13,
                  weight="normal", opacity=0.7)
    for i in range(3):
        arrow(out, after[i], cx, cy, COLOURS[i], 2.6)
        name = NAMES[i] + primes_after
        if i == fixed:
            name = NAMES[i] + primes_before + " = " + name
        label(out, after[i], cx, cy, name, COLOURS[i])
    if turn is not None:
        axis, frm, to, text = turn
        arc(out, before[axis], before[frm], after[to], cx, cy, 0.55, text)


def main():
    t, b, p = (math.radians(v) for v in (TETA, BETA, PSI))
    f0 = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    f1 = r1(t)
    f2 = mul(r2(b), f1)
    f3 = mul(r3(p), f2)
    # The direction cosines of the program's own report for these angles.
    report = [[0.126826, 0.780330, -0.612372],
              [-0.353553, 0.612372, 0.707107],
              [0.926777, 0.126827, 0.353553]]
    assert all(abs(f3[i][j] - report[i][j]) < 1e-6 for i in range(3) for j in range(3)), f3
    width, height = 1200, 450
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, Arial, sans-serif">',
        "<title>Los ejes x-y-z y los ejes tras cada uno de los tres giros "
        f"(TETA = {TETA:g}, BETA = {BETA:g}, PSI = {PSI:g} grados)</title>",
        f'<rect width="{width}" height="{height}" fill="white"/>',
    ]
    cy = 230
    panel(out, 150, cy, "Ejes x-y-z", "el sistema original", None, f0, "", "", None)
    panel(out, 445, cy, f"1. TETA = {TETA:g}° alrededor de z", "x gira hacia y: x'-y'-z'",
          f0, f1, "", "'", (2, 0, 0, "TETA"))
    panel(out, 740, cy, f"2. BETA = {BETA:g}° alrededor de x'", "y' gira hacia z': x''-y''-z''",
          f1, f2, "'", "''", (0, 1, 1, "BETA"))
    panel(out, 1035, cy, f"3. PSI = {PSI:g}° alrededor de y''", "z'' gira hacia x'': x'''-y'''-z'''",
          f2, f3, "''", "'''", (1, 2, 2, "PSI"))
    for k, line in enumerate([
        "Gris: los ejes x-y-z. Trazo discontinuo: los ejes antes del giro; trazo grueso: "
        "los ejes después del giro.",
        "Un ángulo positivo gira en sentido antihorario visto desde la punta del eje de giro "
        "(regla de la mano derecha).",
    ]):
        out.append(
            f'<text x="{width / 2:.0f}" y="{height - 36 + 18 * k}" font-size="13" '
            f'text-anchor="middle" fill="#444">{line}</text>'
        )
    out.append("</svg>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
