// Labels of a drawing placed so that no two overlap and none covers what is
// drawn: each label a box centred on (x, y), pushed apart from the others
// and from fixed boxes (lines, arrowheads, points) along the axis where they
// overlap least, so that a long label moves no further than it must.

/**
 * @typedef {object} Box
 * @property {number} x
 * @property {number} y
 * @property {number} [w] half the width
 * @property {number} [h] half the height
 * @property {boolean} [fixed] stays where it is
 * @property {'x' | 'y'} [push] the way a label moves off it (off a vertical line sideways)
 * @property {number} [room] the half size of a fixed point
 */

/**
 * A label to place: its text, size, and how it is drawn.
 * @typedef {Box & { text: string, size: number, color?: string, weight?: string,
 *   opacity?: number, anchor?: string, group?: string, name?: string, value?: string,
 *   join?: string }} Label
 */

/**
 * @param {Label} t
 * @returns {{ w: number, h: number }}
 */
const boxOf = (t) => ({ w: t.w ?? t.text.length * t.size * 0.3 + 2, h: t.h ?? t.size * 0.62 });

/**
 * Moves `a` (and `b` when it is not fixed) out of their overlap; false when
 * they do not overlap.
 * @param {Label} a
 * @param {Box} b
 * @param {number} i the label's index, to break ties
 */
function pushApart(a, b, i) {
  const dx = a.x - b.x;
  const dy = a.y - b.y;
  const ox = /** @type {number} */ (a.w) + /** @type {number} */ (b.w) + 1 - Math.abs(dx);
  const oy = /** @type {number} */ (a.h) + /** @type {number} */ (b.h) + 1 - Math.abs(dy);
  if (ox <= 0 || oy <= 0) return false;
  const share = b.fixed ? 1 : 0.5;
  if (b.push === 'y' || (b.push !== 'x' && oy <= ox)) {
    const sign = dy !== 0 ? Math.sign(dy) : (i % 2 ? 1 : -1);
    a.y += sign * oy * share;
    if (!b.fixed) b.y -= sign * oy * share;
  } else {
    const sign = dx !== 0 ? Math.sign(dx) : (i % 2 ? 1 : -1);
    a.x += sign * ox * share;
    if (!b.fixed) b.x -= sign * ox * share;
  }
  return true;
}

/**
 * Places the labels: apart from each other, off the fixed boxes, inside the
 * bounds when given.
 * @param {Label[]} labels
 * @param {Box[]} fixed
 * @param {{ width: number, height: number }} [bounds]
 */
export function separateBoxes(labels, fixed, bounds) {
  for (const t of labels) Object.assign(t, boxOf(t));
  /** @param {Label} t */
  const inside = (t) => {
    if (!bounds) return;
    const w = /** @type {number} */ (t.w);
    const h = /** @type {number} */ (t.h);
    t.x = Math.min(bounds.width - w - 1, Math.max(w + 1, t.x));
    t.y = Math.min(bounds.height - h - 1, Math.max(h + 1, t.y));
  };
  for (let round = 0; round < 120; ++round) {
    let moved = false;
    labels.forEach(inside);
    for (let i = 0; i < labels.length; ++i) {
      for (const b of /** @type {Box[]} */ (labels.slice(i + 1)).concat(fixed)) {
        if (pushApart(labels[i], b, i)) moved = true;
      }
    }
    if (!moved) break;
  }
}
