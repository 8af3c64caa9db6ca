// Mohr's diagram, one for the whole page (the drawings of a run and the
// explorer): the three circles on a scale with ticks and values, the
// principal values, the largest shear, the points of the planes normal to
// x, y, z (dots) and to x''', y''', z''' (rings), further marks (the
// traction's plane, the plane rotation), labels that never overlap.
import { separateBoxes, textWidth } from './labels.js';
import { drawTicks, scaleWithTicks } from './mohr_scale.js';
import { finite, plain } from './numbers.js';
import { el, label } from './svg.js';

/** @typedef {import('./labels.js').Label} Label */
/** @typedef {import('./labels.js').Box} Box */
/** @typedef {import('./mohr_scale.js').Scale} Scale */
/** @typedef {import('./mohr_scale.js').Tick} Tick */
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
  label(svg, width - 12, Y(0) - 9, q.strain ? 'ε' : 'σ',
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
 * What labels keep off: the axes' names and arrowheads and the ticks'
 * values (hard: never covered); the axes' lines with their tick marks, the
 * line of the largest shear and the further dashed lines (soft: covered
 * only where no other place is free).
 * @param {Scale} s
 * @param {Tick[]} ticks
 * @param {MohrCase} q
 * @returns {Box[]}
 */
function keepOff(s, ticks, q) {
  const { width, height, bottom, left, X, Y, zeroX } = s;
  const big = q.circles[2];
  /** @type {Box[]} */
  const fixed = [{ x: width - 18, y: Y(0) - 15, hard: true, w: 7, h: 9 },
                 { x: zeroX + 8 + textWidth(q.strain ? 'γ/2' : 'τ', 16) / 2, y: 14, hard: true,
                   w: textWidth(q.strain ? 'γ/2' : 'τ', 16) / 2 + 1, h: 10 },
                 { x: width - 12, y: Y(0), hard: true, w: 5, h: 5 },
                 { x: zeroX, y: 12, hard: true, w: 5, h: 5 }];
  for (const t of ticks) {
    const w = textWidth(t.text, 12) / 2 + 1;
    fixed.push({ x: t.anchor === 'start' ? t.x + w : t.x, y: t.y, hard: true, w, h: 7.5 });
  }
  /** @type {(from: number, to: number) => { at: number, half: number }} */
  const span = (from, to) => ({ at: (from + to) / 2, half: Math.abs(to - from) / 2 + 1.5 });
  const across = span(left - 8, width - 14);
  fixed.push({ x: across.at, y: Y(0), w: across.half, h: 4.5 });
  const up = span(14, height - bottom + 12);
  fixed.push({ x: zeroX, y: up.at, w: 4.5, h: up.half });
  const shear = span(Y(big.radius), Y(0));
  fixed.push({ x: X(big.centre), y: shear.at, w: 1.5, h: shear.half });
  for (const [from, to] of q.lines || []) {
    const [x1, y1, x2, y2] = [X(from[0]), Y(from[1]), X(to[0]), Y(to[1])];
    const n = Math.max(1, Math.ceil(Math.hypot(x2 - x1, y2 - y1) / 6));
    for (let i = 0; i <= n; ++i) fixed.push({ x: x1 + ((x2 - x1) * i) / n, y: y1 + ((y2 - y1) * i) / n, w: 2, h: 2 });
  }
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
  fixed.push({ x, y, hard: true, room: r + 2 });
  if (p.name) labels.push(nameOf(x, y, p.name, p.stroke || p.fill, 13, undefined));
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
    labels.push({ x: X(v), y: Y(0) + 16, text: `${sym}${i + 1} = ${short(v)}`, at: [X(v), Y(0)],
                  name: sym + (i + 1), value: short(v), color: '#1f5fa8', size: 13,
                  anchor: 'middle', group: 'values', join: ' = ' });
    fixed.push({ x: X(v), y: Y(0), hard: true, room: 4 });
  });
  el('line', { x1: X(big.centre), y1: Y(0), x2: X(big.centre), y2: Y(big.radius), stroke: '#1f5fa8',
               'stroke-dasharray': '3,3', 'stroke-width': 1 }, svg);
  labels.push({ x: X(big.centre), y: Y(big.radius) - 10, at: [X(big.centre), Y(big.radius)],
                text: `${q.strain ? 'γmáx/2' : 'τmáx'} = ${short(big.radius)}`,
                color: '#1f5fa8', size: 13, anchor: 'middle' });
  /** @type {(pt: MohrPoint, name: string, ring: boolean) => void} */
  const drawPoint = (pt, name, ring) => {
    const x = X(pt.normal);
    const y = Y(pt.shear);
    el('circle', { cx: x.toFixed(2), cy: y.toFixed(2), r: ring ? 5 : 4,
                   fill: ring ? 'none' : '#222', stroke: ring ? '#d35400' : '#222',
                   'stroke-width': ring ? 2.2 : 1 }, svg);
    fixed.push({ x, y, hard: true, room: 6 });
    labels.push(nameOf(x, y, name, ring ? '#b34700' : '#222', 14, ring ? 'new' : 'old'));
  };
  q.oldPoints.forEach((pt, i) => drawPoint(pt, 'xyz'[i], false));
  q.newPoints.forEach((pt, i) => drawPoint(pt, 'xyz'[i] + "'''", true));
  for (const mark of q.marks || []) drawMark(svg, s, mark, fixed, labels);
  return labels;
}

/**
 * Labels of one group at the same place become one: "σ1 = σ2 = σ3 = 5"
 * (where their values read the same), "x, y, z".
 * @param {Label[]} labels
 * @returns {Label[]}
 */
function merged(labels) {
  /** @type {Label[]} */
  const out = [];
  for (const t of labels) {
    const same = t.group && t.at && out.find((o) => o.group === t.group && o.value === t.value && o.at &&
        Math.hypot(o.at[0] - (t.at?.[0] ?? 0), o.at[1] - (t.at?.[1] ?? 0)) < 4);
    if (!same) {
      out.push({ ...t });
    } else if (t.name) {
      same.name += (same.join ?? '') + t.name;
      same.text = `${same.name} = ${same.value}`;
    } else {
      same.text += (same.join ?? '') + t.text;
      same.x += textWidth((same.join ?? '') + t.text, t.size) / 2;
    }
  }
  return out;
}

/**
 * A point's name, wished above its right, off the point.
 * @param {number} x
 * @param {number} y
 * @param {string} text
 * @param {string} color
 * @param {number} size
 * @param {string | undefined} group
 * @returns {Label}
 */
const nameOf = (x, y, text, color, size, group) =>
  ({ x: x + 7 + textWidth(text, size) / 2, y: y - 12, at: [x, y], text, color, size, anchor: 'middle',
     group, join: ', ' });

/**
 * A value of 4 digits, short: plain between 0.001 and 100000, else "1.235e6".
 * @param {number} v
 */
function short(v) {
  const a = Math.abs(v);
  if (a === 0 || (a >= 1e-3 && a < 1e5)) return plain(v, 4);
  const [m, e] = Number(v.toPrecision(4)).toExponential().split('e');
  return m + 'e' + e.replace('+', '');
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
  const { s, ticks } = scaleWithTicks(q, width, height);
  drawTicks(svg, s, ticks);
  drawFrame(svg, s, q);
  const fixed = keepOff(s, ticks, q);
  const shown = merged(drawPoints(svg, s, q, fixed));
  separateBoxes(shown, fixed, { width, height });
  for (const t of shown) {
    if (!t.leader) continue;
    const [x1, y1, x2, y2] = t.leader.map((n) => n.toFixed(1));
    el('line', { x1, y1, x2, y2, stroke: t.color ?? '#222', 'stroke-width': 1, 'data-leader': t.text }, svg);
  }
  for (const t of shown) {
    label(svg, t.x, t.y + t.size * 0.35, t.text,
          { fill: t.color ?? '#222', 'font-size': t.size, 'text-anchor': t.anchor ?? 'middle',
            class: 'halo' });
  }
}
