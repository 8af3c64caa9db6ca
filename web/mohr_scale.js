// The scale of Mohr's diagram: normal values across, shears up, one unit
// of value the same length both ways; the ticks' steps (1, 2 or 5 times a
// power of ten, as far apart as their values need), their values (short)
// and the faint lines through them.
import { textWidth } from './labels.js';
import { plain } from './numbers.js';
import { el, label } from './svg.js';

/** @typedef {import('./mohr.js').MohrCase} MohrCase */
/**
 * The scale: normal values to x, shears to y.
 * @typedef {{ width: number, height: number, left: number, right: number, top: number,
 *   bottom: number, lo: number, hi: number, k: number, mid: number,
 *   X: (s: number) => number, Y: (t: number) => number, zeroX: number }} Scale
 */

/**
 * @param {MohrCase} q
 * @param {number} width
 * @param {number} height
 * @param {number} left the margin of the shear axis's values
 * @returns {Scale}
 */
function scaleOf(q, width, height, left) {
  const [s1, , s3] = q.values;
  const big = q.circles[2];
  let lo = s3;
  let hi = s1;
  let span = hi - lo;
  // Three equal values (a hydrostatic or a zero tensor) are one point: the
  // scale then has the size of the value, or 1 at zero.
  const unit = span > 0 ? span : Math.abs(s1) > 0 ? Math.abs(s1) : 1;
  span = unit;
  // The shear axis at zero when the origin is near enough.
  if (lo - 0.6 * span <= 0 && 0 <= hi + 0.6 * span) {
    lo = Math.min(lo, 0);
    hi = Math.max(hi, 0);
    span = hi - lo;
  }
  if (!(span > 0)) {
    lo -= unit / 2;
    hi += unit / 2;
    span = unit;
  }
  const radius = Math.max(big.radius, span * 0.02);
  const [right, top, bottom] = [40, 34, 40];
  const k = Math.min((width - left - right) / (span * 1.08),
                     (height - top - bottom) / (2 * radius * 1.08));
  const mid = (lo + hi) / 2;
  /** @param {number} s */
  const X = (s) => (width + left - right) / 2 + (s - mid) * k;
  /** @param {number} t */
  const Y = (t) => top + (height - top - bottom) / 2 - t * k;
  const zeroX = lo <= 0 && 0 <= hi ? X(0) : left - 14;
  return { width, height, left, right, top, bottom, lo, hi, k, mid, X, Y, zeroX };
}

/**
 * A tick's step: 1, 2 or 5 times a power of ten, about a fifth of the
 * range, or larger until neighbouring values stand `room` units apart
 * (`k` units a unit of value).
 * @param {number} range
 * @param {number} k
 * @param {(step: number) => number} room
 */
function tickStep(range, k, room) {
  const raw = range / 5;
  let power = 10 ** Math.floor(Math.log10(raw));
  const m = raw / power;
  let i = m < 1.5 ? 0 : m < 3.5 ? 1 : m < 7.5 ? 2 : 3;
  const MANTISSA = [1, 2, 5, 10];
  for (let tries = 0; tries < 12; ++tries) {
    if (i > 2) { i -= 3; power *= 10; }
    const step = MANTISSA[i] * power;
    if (step * k >= room(step)) return step;
    ++i;
  }
  return MANTISSA[i % 3] * power;
}

/**
 * A tick's value, short: plain between 0.01 and 100000, else "2e-4", "-3e6".
 * @param {number} v
 * @param {number} step
 */
export function tickText(v, step) {
  if (Math.abs(v) < step * 1e-9) return '0';
  if (step >= 0.01 && step < 1e5) return plain(v, 6);
  const [m, e] = Number(v.toPrecision(6)).toExponential().split('e');
  return m + 'e' + e.replace('+', '');
}

/** @typedef {{ x: number, y: number, text: string, anchor: string }} Tick */

/**
 * The ticks' values along the bottom (normal values) and the left (shears).
 * @param {Scale} s
 * @returns {{ along: Tick[], up: Tick[] }}
 */
function ticksOf(s) {
  const { width, height, left, right, top, k, mid, Y } = s;
  const sFrom = mid + (left - (width + left - right) / 2) / k;
  const sTo = mid + (width - right - (width + left - right) / 2) / k;
  // The widest of the values a step gives: its first and last, a negative one.
  const widest = (/** @type {number} */ step) => Math.max(
      ...[Math.ceil(sFrom / step), Math.floor(sTo / step), -1].map((n) => textWidth(tickText(n * step, step), 12))) + 8;
  const sStep = tickStep(sTo - sFrom, k, widest);
  const tTop = (Y(0) - top) / k;
  const tStep = tickStep(2 * tTop, k, () => 18);
  /** @type {Tick[]} */
  const along = [];
  /** @type {Tick[]} */
  const up = [];
  for (let v = Math.ceil(sFrom / sStep) * sStep; v <= sTo + sStep * 1e-9; v += sStep) {
    along.push({ x: s.X(v), y: height - 9, text: tickText(v, sStep), anchor: 'middle' });
  }
  for (let v = -Math.floor(tTop / tStep) * tStep; v <= tTop + tStep * 1e-9; v += tStep) {
    up.push({ x: 4, y: Y(v), text: tickText(v, tStep), anchor: 'start' });
  }
  return { along, up };
}

/**
 * The scale and its ticks, the left margin as wide as the shears' values.
 * @param {MohrCase} q
 * @param {number} width
 * @param {number} height
 */
export function scaleWithTicks(q, width, height) {
  let s = scaleOf(q, width, height, 46);
  let ticks = ticksOf(s);
  const need = Math.ceil(Math.max(...ticks.up.map((t) => textWidth(t.text, 12)))) + 30;
  if (need > 46) {
    s = scaleOf(q, width, height, need);
    ticks = ticksOf(s);
  }
  return { s, ticks: ticks.along.concat(ticks.up) };
}

/**
 * Ticks with their values and faint lines through them, along the bottom
 * and the left.
 * @param {SVGElement} svg
 * @param {Scale} s
 * @param {Tick[]} ticks
 */
export function drawTicks(svg, s, ticks) {
  const { width, height, left, right, top, bottom, Y, zeroX } = s;
  const faint = { stroke: '#e3e7ee', 'stroke-width': 1 };
  const mark = { stroke: '#555', 'stroke-width': 1 };
  for (const t of ticks) {
    if (t.anchor === 'middle') {
      const x = t.x.toFixed(1);
      el('line', { x1: x, y1: top - 10, x2: x, y2: height - bottom + 10, ...faint }, svg);
      el('line', { x1: x, y1: Y(0) - 4, x2: x, y2: Y(0) + 4, ...mark }, svg);
    } else {
      const y = t.y.toFixed(1);
      el('line', { x1: left - 10, y1: y, x2: width - right + 10, y2: y, ...faint }, svg);
      el('line', { x1: zeroX - 4, y1: y, x2: zeroX + 4, y2: y, ...mark }, svg);
    }
  }
  for (const t of ticks) {
    label(svg, t.x, t.y + 4, t.text, { 'font-size': 12, 'text-anchor': t.anchor, fill: '#555' });
  }
}

