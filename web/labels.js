// Labels of a drawing placed so that no two overlap and none covers a point:
// each label, in the order given, takes the nearest free place around where
// it would like to be (rings of places at growing distances), free of the
// labels placed before it and of the hard boxes (points, arrowheads, fixed
// texts), and off the soft ones (lines) where it can. A label that names a
// point (`at`) and had to move away from it gets a leader line, which
// crosses no label and no point unless the drawing has no other room; later
// labels keep off it. Boxes are found through a grid of cells, so a place is
// checked against its neighbours only.

/**
 * @typedef {object} Box
 * @property {number} x
 * @property {number} y
 * @property {number} [w] half the width
 * @property {number} [h] half the height
 * @property {boolean} [fixed] stays where it is
 * @property {boolean} [hard] no label may cover it (a point, an arrowhead, a text)
 * @property {'x' | 'y'} [push] the way a label moves off it (kept for callers)
 * @property {number} [room] the half size of a fixed point
 */

/**
 * A label to place: its text, size, and how it is drawn; `at` the point it
 * names, `leader` the line drawn to it when the label had to move away.
 * @typedef {Box & { text: string, size: number, color?: string, weight?: string,
 *   opacity?: number, anchor?: string, group?: string, name?: string, value?: string,
 *   join?: string, at?: number[], leader?: number[] | null }} Label
 */

// Advance widths of DejaVu Sans (the drawings' font), in ems; others 0.7.
/** @type {Record<string, number>} */
const EM = { ' ': 0.32, '.': 0.32, ',': 0.32, '-': 0.37, '−': 0.84, '=': 0.84, '+': 0.84, "'": 0.28,
             '/': 0.34, '°': 0.5, '(': 0.39, ')': 0.39, '·': 0.32, '×': 0.84, i: 0.28, l: 0.28,
             j: 0.28, í: 0.28, f: 0.36, t: 0.4, r: 0.42, I: 0.3, J: 0.3 };
for (const c of '0123456789bdghnopquσμ') EM[c] = 0.64;
for (const c of 'aceksvxyzáéóεγτ') EM[c] = 0.62;

/**
 * The width of a text of `size` units, as drawn.
 * @param {string} text
 * @param {number} size
 */
export function textWidth(text, size) {
  let em = 0;
  for (const c of text) em += EM[c] ?? 0.7;
  return em * size;
}

/**
 * @param {Label} t
 * @returns {{ w: number, h: number }}
 */
const boxOf = (t) => ({ w: t.w ?? textWidth(t.text, t.size) / 2 + 1, h: t.h ?? t.size * 0.6 });

const CELL = 24;

/** Boxes by the cells of the grid they touch. */
class Grid {
  constructor() {
    /** @type {Map<number, { x: number, y: number, w: number, h: number }[]>} */
    this.cells = new Map();
  }

  /** @param {{ x: number, y: number, w: number, h: number }} b */
  add(b) {
    const [x0, x1, y0, y1] = Grid.span(b);
    for (let i = x0; i <= x1; ++i) {
      for (let j = y0; j <= y1; ++j) {
        const key = i * 4096 + j;
        const list = this.cells.get(key);
        if (list) list.push(b); else this.cells.set(key, [b]);
      }
    }
  }

  /** @param {{ x: number, y: number, w: number, h: number }} b */
  static span(b) {
    return [Math.floor((b.x - b.w) / CELL), Math.floor((b.x + b.w) / CELL),
            Math.floor((b.y - b.h) / CELL), Math.floor((b.y + b.h) / CELL)];
  }

  /**
   * How many boxes overlap `b` by more than `gap` (a box touching several
   * cells counts once for each); stops at `enough`.
   * @param {{ x: number, y: number, w: number, h: number }} b
   * @param {number} gap
   * @param {number} enough
   */
  hits(b, gap, enough) {
    const [x0, x1, y0, y1] = Grid.span(b);
    let n = 0;
    for (let i = x0; i <= x1; ++i) {
      for (let j = y0; j <= y1; ++j) {
        for (const o of this.cells.get(i * 4096 + j) ?? []) {
          if (Math.abs(b.x - o.x) < b.w + o.w + gap && Math.abs(b.y - o.y) < b.h + o.h + gap) {
            if (++n >= enough) return n;
          }
        }
      }
    }
    return n;
  }
}

// A line covered costs as much as a move of this many units.
const SOFT = 60;
// The places tried around the wished one: rings of growing radius.
const RADII = [0, 3, 6, 10, 14, 19, 25, 32, 40, 50, 62, 76, 92, 110, 130];

/**
 * The points along a leader from `at` to the box centred on (x, y), short
 * of the box, as small boxes.
 * @param {number[]} at
 * @param {{ x: number, y: number, w: number, h: number }} b
 */
function leaderOf(at, b) {
  const ex = Math.max(b.x - b.w, Math.min(b.x + b.w, at[0]));
  const ey = Math.max(b.y - b.h, Math.min(b.y + b.h, at[1]));
  const d = Math.hypot(ex - at[0], ey - at[1]);
  const end = d > 0 ? Math.max(0, d - 2) / d : 0;
  const from = d > 0 ? Math.min(d, 10) / d : 0;
  const line = [at[0] + (ex - at[0]) * from, at[1] + (ey - at[1]) * from,
                at[0] + (ex - at[0]) * end, at[1] + (ey - at[1]) * end];
  return { line, length: d };
}

/**
 * Whether the segment crosses a box of the grid.
 * @param {number[]} s x1, y1, x2, y2
 * @param {Grid} grid
 */
function crosses(s, grid) {
  const n = Math.max(1, Math.ceil(Math.hypot(s[2] - s[0], s[3] - s[1]) / 3));
  for (let i = 0; i <= n; ++i) {
    const p = { x: s[0] + ((s[2] - s[0]) * i) / n, y: s[1] + ((s[3] - s[1]) * i) / n, w: 0.5, h: 0.5 };
    if (grid.hits(p, 0, 1)) return true;
  }
  return false;
}

/**
 * The best place of one label, free of hard boxes: the nearest, a line it
 * covers counted as a longer move, a leader as a little longer.
 * @param {Label} t
 * @param {{ hard: Grid, soft: Grid, bounds?: { width: number, height: number }, near: number }} c
 * @returns {{ x: number, y: number, leader: number[] | null } | null}
 */
function place(t, c) {
  const w = /** @type {number} */ (t.w);
  const h = /** @type {number} */ (t.h);
  const { bounds } = c;
  /** @type {{ x: number, y: number, leader: number[] | null } | null} */
  let best = null;
  let bestCost = Infinity;
  let loose = false;   // a leader may cross a point: only where nothing else is free
  /** @type {(x: number, y: number, r: number) => void} */
  const tryAt = (x, y, r) => {
    if (bounds) {
      x = Math.min(bounds.width - w - 1, Math.max(w + 1, x));
      y = Math.min(bounds.height - h - 1, Math.max(h + 1, y));
    }
    const b = { x, y, w, h };
    if (c.hard.hits(b, 1.5, 1)) return;
    let leader = null;
    if (t.at) {
      const l = leaderOf(t.at, b);
      if (l.length > c.near) {
        if (!loose && crosses(l.line, c.hard)) return;
        leader = l.line;
      }
    }
    const cost = c.soft.hits(b, 0, 50) * SOFT + r + (leader ? 20 : 0);
    if (cost < bestCost) {
      bestCost = cost;
      best = { x, y, leader };
    }
  };
  const x0 = t.x;
  const y0 = t.y;
  // The first direction tried: away from the point named, else up.
  const first = t.at && (x0 !== t.at[0] || y0 !== t.at[1]) ? Math.atan2(y0 - t.at[1], x0 - t.at[0]) : -Math.PI / 2;
  for (const r of RADII) {
    // A place farther away costs at least its distance.
    if (bestCost <= r) return best;
    const n = r === 0 ? 1 : r < 15 ? 12 : 20;
    for (let k = 0; k < n; ++k) {
      // Directions alternate either side of the first: 0, +1, -1, +2, ...
      const a = first + (((k + 1) >> 1) * (k % 2 ? 1 : -1) * 2 * Math.PI) / n;
      tryAt(x0 + r * Math.cos(a), y0 + r * Math.sin(a), r);
    }
  }
  if (best || !bounds) return best;
  // Crowded: anywhere in the drawing, the nearest place free of hard boxes.
  for (const pass of [false, true]) {
    loose = pass;
    for (let y = h + 1; y <= bounds.height - h - 1; y += 4) {
      for (let x = w + 1; x <= bounds.width - w - 1; x += 4) tryAt(x, y, Math.hypot(x - x0, y - y0));
    }
    if (best) return best;
  }
  return best;
}

/**
 * Places the labels: apart from each other, off the fixed boxes, inside the
 * bounds when given. A label with `at` farther than `near` from its point
 * gets `leader` (x1, y1, x2, y2).
 * @param {Label[]} labels
 * @param {Box[]} fixed
 * @param {{ width: number, height: number }} [bounds]
 * @param {{ near?: number }} [options]
 */
export function separateBoxes(labels, fixed, bounds, options = {}) {
  const hard = new Grid();
  const soft = new Grid();
  for (const b of fixed) {
    const box = { x: b.x, y: b.y, w: b.w ?? b.room ?? 0, h: b.h ?? b.room ?? 0 };
    if (b.hard) hard.add(box); else soft.add(box);
  }
  const c = { hard, soft, bounds, near: options.near ?? 16 };
  for (const t of labels) {
    Object.assign(t, boxOf(t));
    const spot = place(t, c);
    t.leader = null;
    if (!spot) continue;
    t.x = spot.x;
    t.y = spot.y;
    const w = /** @type {number} */ (t.w);
    const h = /** @type {number} */ (t.h);
    hard.add({ x: t.x, y: t.y, w, h });
    if (spot.leader) {
      t.leader = spot.leader;
      const [x1, y1, x2, y2] = spot.leader;
      const n = Math.max(1, Math.ceil(Math.hypot(x2 - x1, y2 - y1) / 5));
      for (let i = 0; i <= n; ++i) hard.add({ x: x1 + ((x2 - x1) * i) / n, y: y1 + ((y2 - y1) * i) / n, w: 1, h: 1 });
    }
  }
}
