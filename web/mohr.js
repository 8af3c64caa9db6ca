// Mohr's diagram, one for the whole page (the drawings of a run and the
// explorer): the three circles on a scale with ticks and values, the
// principal values, the largest shear, the points of the planes normal to
// x, y, z (dots) and to x''', y''', z''' (rings), further marks (the
// traction's plane, the plane rotation), labels that never overlap.
import { separateBoxes } from './labels.js';
import { finite, plain } from './numbers.js';
import { el, label } from './svg.js';

/** @typedef {import('./labels.js').Label} Label */
/** @typedef {import('./labels.js').Box} Box */
/** @typedef {{ normal: number, shear: number }} MohrPoint */
/**
 * A further point: where (normal, shear), its name, its look.
 * @typedef {{ at: number[], name: string, fill: string, stroke?: string, r?: number,
 *   shape?: 'diamond' | 'square' }} MohrMark
 */
/**
 * What the diagram shows.
 * @typedef {object} MohrCase
 * @property {number[]} values the principal values, largest first
 * @property {{ centre: number, radius: number }[]} circles the largest last
 * @property {MohrPoint[]} oldPoints the planes normal to x, y, z
 * @property {MohrPoint[]} newPoints the planes normal to x''', y''', z'''
 * @property {boolean} strain (ε, γ/2) instead of (σ, τ)
 * @property {MohrMark[]} [marks]
 * @property {[number, number, string][]} [extraCircles] centre, radius, colour: dashed
 * @property {[number[], number[], string][]} [lines] from, to, colour: dashed
 */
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
 * @returns {Scale}
 */
function scaleOf(q, width, height) {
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
  const [left, right, top, bottom] = [46, 40, 34, 40];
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

/** A tick's step: 1, 2 or 5 times a power of ten, about a fifth of the range. */
/** @param {number} range */
function tickStep(range) {
  const raw = range / 5;
  const power = 10 ** Math.floor(Math.log10(raw));
  const m = raw / power;
  return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * power;
}

/**
 * Ticks with their values and faint lines through them, along the bottom
 * and the left; returns the ticks' labels.
 * @param {SVGElement} svg
 * @param {Scale} s
 */
function drawTicks(svg, s) {
  const { width, height, left, right, top, bottom, k, mid, X, Y, zeroX } = s;
  /** @type {{ x: number, y: number, text: string, anchor: string }[]} */
  const ticks = [];
  const sFrom = mid + (left - (width + left - right) / 2) / k;
  const sTo = mid + (width - right - (width + left - right) / 2) / k;
  const sStep = tickStep(sTo - sFrom);
  const tTop = (Y(0) - top) / k;
  const tStep = tickStep(2 * tTop);
  /** @type {(v: number, unit: number) => string} */
  const tickText = (v, unit) => plain(Math.abs(v) < unit * 1e-9 ? 0 : v, 6);
  const faint = { stroke: '#e3e7ee', 'stroke-width': 1 };
  const mark = { stroke: '#555', 'stroke-width': 1 };
  for (let v = Math.ceil(sFrom / sStep) * sStep; v <= sTo + sStep * 1e-9; v += sStep) {
    const x = X(v).toFixed(1);
    el('line', { x1: x, y1: top - 10, x2: x, y2: height - bottom + 10, ...faint }, svg);
    el('line', { x1: x, y1: Y(0) - 4, x2: x, y2: Y(0) + 4, ...mark }, svg);
    ticks.push({ x: X(v), y: height - 9, text: tickText(v, sStep), anchor: 'middle' });
  }
  for (let v = -Math.floor(tTop / tStep) * tStep; v <= tTop + tStep * 1e-9; v += tStep) {
    const y = Y(v).toFixed(1);
    el('line', { x1: left - 10, y1: y, x2: width - right + 10, y2: y, ...faint }, svg);
    el('line', { x1: zeroX - 4, y1: y, x2: zeroX + 4, y2: y, ...mark }, svg);
    ticks.push({ x: 8, y: Y(v), text: tickText(v, tStep), anchor: 'start' });
  }
  for (const t of ticks) {
    label(svg, t.x, t.y + 4, t.text, { 'font-size': 12, 'text-anchor': t.anchor, fill: '#555' });
  }
  return ticks;
}

/**
 * The axes with their arrows and names, the circles, the largest first.
 * @param {SVGElement} svg
 * @param {Scale} s
 * @param {MohrCase} q
 */
function drawFrame(svg, s, q) {
  const { width, height, left, bottom, X, Y, zeroX, k } = s;
  const axis = { stroke: '#555', 'stroke-width': 1 };
  el('line', { x1: left - 8, y1: Y(0), x2: width - 14, y2: Y(0), ...axis }, svg);
  el('polygon', { points: `${width - 8},${Y(0)} ${width - 16},${Y(0) - 4} ${width - 16},${Y(0) + 4}`,
                  fill: '#555' }, svg);
  el('line', { x1: zeroX, y1: height - bottom + 12, x2: zeroX, y2: 14, ...axis }, svg);
  el('polygon', { points: `${zeroX},8 ${zeroX - 4},16 ${zeroX + 4},16`, fill: '#555' }, svg);
  label(svg, width - 12, Y(0) - 8, q.strain ? 'ε' : 'σ',
        { 'font-size': 16, 'font-style': 'italic', 'text-anchor': 'end' });
  label(svg, zeroX + 8, 20, q.strain ? 'γ/2' : 'τ', { 'font-size': 16, 'font-style': 'italic' });
  [2, 0, 1].forEach((c, i) => {
    const circle = q.circles[c];
    el('circle', { cx: X(circle.centre).toFixed(2), cy: Y(0).toFixed(2),
                   r: Math.max(0.5, circle.radius * k).toFixed(2),
                   fill: i === 0 ? '#e8f0fa' : 'none', stroke: '#1f5fa8',
                   'stroke-width': i === 0 ? 2 : 1.5 }, svg);
  });
  for (const [centre, radius, color] of q.extraCircles || []) {
    el('circle', { cx: X(centre).toFixed(2), cy: Y(0).toFixed(2), r: Math.max(0.5, radius * k).toFixed(2),
                   fill: 'none', stroke: color, 'stroke-dasharray': '5,3', 'stroke-width': 1.5,
                   'data-circle': 'plane' }, svg);
  }
  for (const [from, to, color] of q.lines || []) {
    el('line', { x1: X(from[0]), y1: Y(from[1]), x2: X(to[0]), y2: Y(to[1]), stroke: color,
                 'stroke-dasharray': '4,3' }, svg);
  }
}

/**
 * What labels keep off: the axes' names, the ticks' values, the axes' lines
 * and the line of the largest shear.
 * @param {Scale} s
 * @param {{ x: number, y: number, text: string, anchor: string }[]} ticks
 * @param {{ centre: number, radius: number }} big
 * @returns {Box[]}
 */
function keepOff(s, ticks, big) {
  const { width, height, bottom, left, X, Y, zeroX } = s;
  /** @type {Box[]} */
  const fixed = [{ x: width - 18, y: Y(0) - 13, fixed: true, w: 9, h: 10 },
                 { x: zeroX + 14, y: 15, fixed: true, w: 12, h: 10 }];
  for (const t of ticks) {
    const w = t.text.length * 3.6 + 1;
    fixed.push({ x: t.anchor === 'start' ? t.x + w : t.x, y: t.y, fixed: true, w, h: 7 });
  }
  // A line is one long box: a label moves off it sideways (off the normal
  // axis up or down).
  /** @type {(from: number, to: number) => { at: number, half: number }} */
  const span = (from, to) => ({ at: (from + to) / 2, half: Math.abs(to - from) / 2 + 1.5 });
  const across = span(left - 8, width - 14);
  fixed.push({ x: across.at, y: Y(0), fixed: true, w: across.half, h: 1.5, push: 'y' });
  const up = span(14, height - bottom + 12);
  fixed.push({ x: zeroX, y: up.at, fixed: true, w: 1.5, h: up.half, push: 'x' });
  const shear = span(Y(big.radius), Y(0));
  fixed.push({ x: X(big.centre), y: shear.at, fixed: true, w: 1.5, h: shear.half, push: 'x' });
  return fixed;
}

/**
 * A further mark, drawn; its label goes with the others.
 * @param {SVGElement} svg
 * @param {Scale} s
 * @param {MohrMark} p
 * @param {Box[]} fixed
 * @param {Label[]} labels
 */
function drawMark(svg, s, p, fixed, labels) {
  const x = s.X(p.at[0]);
  const y = s.Y(p.at[1]);
  const r = p.r || 4;
  const style = { fill: p.fill, stroke: p.stroke || p.fill, 'stroke-width': 2, 'data-mark': p.name };
  if (p.shape === 'diamond') {
    el('polygon', { points: `${x},${y - r - 2} ${x + r + 2},${y} ${x},${y + r + 2} ${x - r - 2},${y}`,
                    ...style }, svg);
  } else if (p.shape === 'square') {
    el('rect', { x: x - r, y: y - r, width: 2 * r, height: 2 * r, ...style }, svg);
  } else {
    el('circle', { cx: x.toFixed(1), cy: y.toFixed(1), r, ...style }, svg);
  }
  fixed.push({ x, y, fixed: true, room: r + 1 });
  if (p.name) {
    labels.push({ x: x + 10, y: y - 10, text: p.name, color: p.stroke || p.fill, size: 13,
                  anchor: 'middle' });
  }
}

/**
 * The principal values, the largest shear and the planes' points, drawn;
 * their labels returned to be placed.
 * @param {SVGElement} svg
 * @param {Scale} s
 * @param {MohrCase} q
 * @param {Box[]} fixed
 * @returns {Label[]}
 */
function drawPoints(svg, s, q, fixed) {
  const { X, Y } = s;
  const big = q.circles[2];
  /** @type {Label[]} */
  const labels = [];
  const sym = q.strain ? 'ε' : 'σ';
  q.values.forEach((v, i) => {
    el('circle', { cx: X(v), cy: Y(0), r: 3, fill: '#1f5fa8' }, svg);
    labels.push({ x: X(v), y: Y(0) + 16, text: `${sym}${i + 1} = ${plain(v, 4)}`,
                  name: sym + (i + 1), value: plain(v, 4), color: '#1f5fa8', size: 13,
                  anchor: 'middle', group: 'values', join: ' = ' });
    fixed.push({ x: X(v), y: Y(0), fixed: true, room: 5 });
  });
  el('line', { x1: X(big.centre), y1: Y(0), x2: X(big.centre), y2: Y(big.radius), stroke: '#1f5fa8',
               'stroke-dasharray': '3,3', 'stroke-width': 1 }, svg);
  labels.push({ x: X(big.centre), y: Y(big.radius) - 9,
                text: `${q.strain ? 'γmáx/2' : 'τmáx'} = ${plain(big.radius, 4)}`,
                color: '#1f5fa8', size: 13, anchor: 'middle' });
  fixed.push({ x: X(big.centre), y: Y(big.radius), fixed: true, room: 4 });
  /** @type {(pt: MohrPoint, name: string, ring: boolean) => void} */
  const drawPoint = (pt, name, ring) => {
    const x = X(pt.normal);
    const y = Y(pt.shear);
    el('circle', { cx: x.toFixed(2), cy: y.toFixed(2), r: ring ? 5 : 4,
                   fill: ring ? '#fff' : '#222', stroke: ring ? '#d35400' : '#222',
                   'stroke-width': ring ? 2.2 : 1 }, svg);
    fixed.push({ x, y, fixed: true, room: 5 });
    labels.push({ x: x + 10, y: y - 10, text: name, color: ring ? '#b34700' : '#222', size: 14,
                  room: 6 + name.length * 3.5, anchor: 'middle', group: ring ? 'new' : 'old',
                  join: ', ' });
  };
  q.oldPoints.forEach((pt, i) => drawPoint(pt, 'xyz'[i], false));
  q.newPoints.forEach((pt, i) => drawPoint(pt, 'xyz'[i] + "'''", true));
  for (const mark of q.marks || []) drawMark(svg, s, mark, fixed, labels);
  return labels;
}

/**
 * Labels of one group at the same place (equal principal values, planes
 * with the same point) become one: "σ1 = σ2 = σ3", "x, y, z".
 * @param {Label[]} labels
 * @returns {Label[]}
 */
function merged(labels) {
  /** @type {Label[]} */
  const out = [];
  for (const t of labels) {
    const same = t.group && out.find((o) => o.group === t.group &&
                                            Math.hypot(o.x - t.x, o.y - t.y) < 4);
    if (same) {
      if (t.name) {
        same.name += (same.join ?? '') + t.name;
        same.text = `${same.name} = ${same.value}`;
      } else {
        same.text += (same.join ?? '') + t.text;
      }
      same.room = 6 + same.text.length * 3.5;
    } else {
      out.push({ ...t });
    }
  }
  return out;
}

/**
 * In place of a drawing whose values overflow single precision.
 * @param {SVGElement} svg
 * @param {number} width
 * @param {number} height
 */
export function noDrawing(svg, width, height) {
  el('rect', { width, height, fill: '#fff' }, svg);
  label(svg, width / 2, height / 2, 'Sin dibujo: hay valores fuera de la precisión simple.',
        { 'text-anchor': 'middle', fill: '#8a3000', 'font-size': 13 });
}

/**
 * Draws the diagram into `svg`, `width` by `height` in its own units.
 * @param {SVGElement} svg
 * @param {MohrCase} q
 * @param {number} width
 * @param {number} height
 */
export function drawMohr(svg, q, width, height) {
  svg.textContent = '';
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  const numbers = q.values.concat(q.circles.flatMap((c) => [c.centre, c.radius]),
                                  q.oldPoints.concat(q.newPoints).flatMap((p) => [p.normal, p.shear]),
                                  (q.marks || []).flatMap((m) => m.at));
  if (!finite(numbers)) {
    noDrawing(svg, width, height);
    return;
  }
  el('rect', { width, height, fill: '#fff' }, svg);
  const s = scaleOf(q, width, height);
  const ticks = drawTicks(svg, s);
  drawFrame(svg, s, q);
  const fixed = keepOff(s, ticks, q.circles[2]);
  const shown = merged(drawPoints(svg, s, q, fixed));
  // Points drawn at one place keep one place free.
  const places = fixed.filter((p, i) => !fixed.slice(0, i).some(
      (o) => Math.hypot(o.x - p.x, o.y - p.y) < 1 && (o.room ?? o.w ?? 0) >= (p.room ?? p.w ?? 0)))
      .map((p) => ({ ...p, w: p.w ?? p.room, h: p.h ?? p.room }));
  separateBoxes(shown, places, { width, height });
  for (const t of shown) {
    label(svg, t.x, t.y + t.size * 0.35, t.text,
          { fill: t.color ?? '#222', 'font-size': t.size, 'text-anchor': t.anchor ?? 'middle',
            class: 'halo' });
  }
}
