// The labels of the stress element: each value beside the tip of its arrow,
// at the first of a ring of places around it that touches no label placed
// before it, no arrowhead and (where it can) no line, inside the drawing; a
// label with no such place goes to a legend under the drawing, and a thin
// line leads from its point to a label that lies off it. So no two labels
// ever overlap, whatever the case and the view.
import { el, label } from './svg.js';

/** @typedef {import('./labels.js').Box} Box */
/**
 * A label: its text, its colour, its attributes for tests, the point it
 * names (ax, ay), the way it prefers to lie from there (ux, uy), and its
 * place once found (x, y, the centre; w, h half its size).
 * @typedef {{ text: string, color: string, data?: Record<string, string>, ax: number, ay: number,
 *   ux: number, uy: number, x: number, y: number, w: number, h: number }} Tag
 */

export const FONT = 13;
const FAMILY = '"DejaVu Sans", system-ui, sans-serif';

/** @type {CanvasRenderingContext2D | null | undefined} */
let pen;
/** @type {Map<string, number>} */
const widths = new Map();

/**
 * The width of a text in the drawings' font, measured once.
 * @param {string} text
 */
export function textWidth(text) {
  let w = widths.get(text);
  if (w !== undefined) return w;
  if (pen === undefined) pen = document.createElement('canvas').getContext('2d');
  if (pen) {
    pen.font = `${FONT}px ${FAMILY}`;
    w = pen.measureText(text).width;
  } else {
    w = text.length * FONT * 0.64;
  }
  if (widths.size > 4000) widths.clear();
  widths.set(text, w);
  return w;
}

/**
 * A label of `text` naming the point (ax, ay), lying preferably along (ux, uy) from it.
 * @param {number} ax
 * @param {number} ay
 * @param {number[]} u a unit vector
 * @param {string} text
 * @param {string} color
 * @param {Record<string, string>} [data] attributes of the text, for tests
 * @returns {Tag}
 */
export function tagAt(ax, ay, u, text, color, data) {
  return { text, color, data, ax, ay, ux: u[0], uy: u[1], x: ax, y: ay, w: textWidth(text) / 2 + 2, h: FONT * 0.62 };
}

/** @type {(a: Box, b: Box) => boolean} the boxes overlap */
const touch = (a, b) => Math.abs(a.x - b.x) < /** @type {number} */ (a.w) + /** @type {number} */ (b.w) &&
  Math.abs(a.y - b.y) < /** @type {number} */ (a.h) + /** @type {number} */ (b.h);

// The ring of places: the preferred way first, then turned further and
// further either side; near places first, off the lines before on them.
const TURNS = [0, 30, -30, 60, -60, 90, -90, 120, -120, 150, -150, 180].map((a) => (a * Math.PI) / 180);
const TRIES = [[4, 0], [12, 0], [4, 1], [12, 1], [24, 0], [24, 1], [40, 0], [40, 1], [60, 1]];

/**
 * The first place of the ring for `t` that passes its try's test (the first
 * of `tests` keeps off the lines, the second need not); false when none does.
 * @param {Tag} t
 * @param {number} size
 * @param {((t: Tag) => boolean)[]} tests
 */
function findPlace(t, size, tests) {
  for (const [gap, test] of TRIES) {
    const free = tests[test];
    for (const a of TURNS) {
      const c = Math.cos(a);
      const s = Math.sin(a);
      const ux = t.ux * c - t.uy * s;
      const uy = t.ux * s + t.uy * c;
      // The box's edge, not its centre, `gap` from the point along (ux, uy).
      const k = gap + Math.min(Math.abs(ux) > 1e-9 ? t.w / Math.abs(ux) : Infinity,
                               Math.abs(uy) > 1e-9 ? t.h / Math.abs(uy) : Infinity);
      t.x = t.ax + ux * k;
      t.y = t.ay + uy * k;
      if (t.x - t.w < 1 || t.x + t.w > size - 1 || t.y - t.h < 1 || t.y + t.h > size - 1) continue;
      if (free(t)) return true;
    }
  }
  return false;
}

/**
 * Places the labels, in their order, and draws them; returns the height of
 * the legend added under the drawing (0 when every label found its place).
 * @param {SVGElement} svg
 * @param {Tag[]} tags
 * @param {Box[]} heads the arrowheads, which no label may cover
 * @param {Box[]} lines points along the lines, which labels avoid where they can
 * @param {number} size the drawing's width and height
 */
export function placeLabels(svg, tags, heads, lines, size) {
  /** @type {Tag[]} */
  const placed = [];
  /** @type {Tag[]} */
  const legend = [];
  // Leaders from a point to its label when the label lies off it, under the labels.
  const leaders = el('g', { 'stroke-width': 0.9, opacity: 0.7 }, svg);
  for (const t of tags) {
    /** @type {(t: Tag) => boolean} */
    const clear = (u) => !heads.some((b) => touch(u, b)) && !placed.some((p) => touch(u, p));
    if (findPlace(t, size, [(u) => clear(u) && !lines.some((b) => touch(u, b)), clear])) {
      placed.push(t);
      const near = [Math.max(t.x - t.w, Math.min(t.x + t.w, t.ax)), Math.max(t.y - t.h, Math.min(t.y + t.h, t.ay))];
      if (Math.hypot(near[0] - t.ax, near[1] - t.ay) > 9) {
        el('line', { x1: t.ax.toFixed(1), y1: t.ay.toFixed(1), x2: near[0].toFixed(1), y2: near[1].toFixed(1),
                     stroke: t.color }, leaders);
      }
      draw(svg, t, t.x, t.y + FONT * 0.35, 'middle');
    } else {
      legend.push(t);
    }
  }
  if (legend.length === 0) return 0;
  // The legend: rows of labels under the drawing, each as wide as its text.
  let x = 8;
  let y = size + 4 + FONT;
  for (const t of legend) {
    const w = 2 * t.w;
    if (x > 8 && x + w > size - 8) { x = 8; y += FONT + 8; }
    draw(svg, t, x, y, 'start');
    x += w + 14;
  }
  return y + 8 - size;
}

/**
 * @param {SVGElement} svg
 * @param {Tag} t
 * @param {number} x
 * @param {number} y the baseline
 * @param {string} anchor
 */
function draw(svg, t, x, y, anchor) {
  label(svg, x, y, t.text, { 'font-size': FONT, fill: t.color, 'text-anchor': anchor, class: 'halo',
                             ...(t.data ?? {}) });
}
