// The card "Tracción en un plano" (aids): the plane among the axes with its
// normal n, the traction t and its normal and shear parts, and their table.
import { arrow, htmlTable, shownSize, tag, view } from './explorer_draw.js';
import { separateBoxes } from './labels.js';
import { noDrawing } from './mohr.js';
import { add, aid, finite, scale } from './numbers.js';
import { el } from './svg.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];
const AXIS = ['x', 'y', 'z'];

/** @type {(a: number[], b: number[]) => number[]} */
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

/**
 * Arrows with their names, the names placed apart from each other and off
 * every arrow, inside the drawing.
 * @param {SVGElement} svg
 * @param {number} size
 */
function arrows(svg, size) {
  /** @type {import('./labels.js').Label[]} */
  const labels = [];
  /** @type {import('./labels.js').Box[]} */
  const fixed = [];
  return {
    /** @type {(a: number[], b: number[], color: string, width: number, name: string, middle?: boolean) => void} */
    add(a, b, color, width, name, middle) {
      arrow(svg, a, b, color, width);
      const dx = b[0] - a[0];
      const dy = b[1] - a[1];
      const d = Math.hypot(dx, dy);
      if (!(d > 0.5)) return;
      for (let k = 0; k <= Math.floor(d / 6); ++k) {
        fixed.push({ x: a[0] + (dx * 6 * k) / d, y: a[1] + (dy * 6 * k) / d, w: 2, h: 2 });
      }
      fixed.push({ x: b[0] - (dx / d) * 4, y: b[1] - (dy / d) * 4, w: 4, h: 4, hard: true });
      const at = middle ? [(a[0] + b[0]) / 2 + (dy / d) * 12, (a[1] + b[1]) / 2 - (dx / d) * 12]
                        : [b[0] + (dx / d) * 11, b[1] + (dy / d) * 11];
      labels.push({ x: at[0], y: at[1], text: name, size: 13, color });
    },
    draw() {
      separateBoxes(labels, fixed, { width: size, height: size });
      for (const t of labels) {
        tag(svg, t.x, t.y + t.size * 0.35, t.text, { fill: t.color ?? '#222', 'text-anchor': 'middle', class: 'halo' });
      }
    },
  };
}

/**
 * The plane of the traction among the axes: the plane, its normal n, t and its parts.
 * @param {SVGElement} svg
 * @param {CaseNumbers} d
 */
function drawPlane(svg, d) {
  const size = shownSize(svg, 200, 300);
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  svg.textContent = '';
  el('rect', { width: size, height: size, fill: '#fff' }, svg);
  const cam = view(size, 0.27);
  const origin = cam.at([0, 0, 0]);
  const named = arrows(svg, size);
  for (let a = 0; a < 3; ++a) {
    const e = [0, 0, 0];
    e[a] = 1.25;
    named.add(origin, cam.at(e), COLOR[a], 1.5, AXIS[a]);
  }
  const n = d.tractionN;
  if (!d.tractionValid) { named.draw(); return; }
  if (!finite(d.tractionT.concat(d.tractionShearVector, [d.tractionNormal]))) {
    noDrawing(svg, size, size);
    return;
  }
  // Two directions in the plane.
  const helper = Math.abs(n[2]) < 0.9 ? [0, 0, 1] : [1, 0, 0];
  const u0 = cross(n, helper);
  const u = scale(u0, 1 / Math.hypot(...u0));
  const v = cross(n, u);
  const quad = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([a, b]) => cam.at(add(scale(u, 0.8 * a), scale(v, 0.8 * b))));
  el('polygon', { points: quad.map((p) => p.map((x) => x.toFixed(1)).join(',')).join(' '),
                  fill: 'rgba(211, 84, 0, 0.18)', stroke: '#d35400', 'data-plane': n.map((x) => x.toFixed(6)).join(' ') }, svg);
  const t = d.tractionT;
  const k = 1.1 / Math.max(Math.hypot(...t), 1e-30);
  named.add(origin, cam.at(scale(n, 1.4)), '#222', 1.4, 'n');
  named.add(origin, cam.at(scale(t, k)), '#7d3c98', 2.4, 't');
  named.add(origin, cam.at(scale(n, d.tractionNormal * k)), '#b03a2e', 1.6, 'σn', true);
  named.add(origin, cam.at(scale(d.tractionShearVector, k)), '#1f5fa8', 1.6, 'τ');
  named.draw();
}

/**
 * @param {(selector: string) => HTMLElement} q the explorer's query
 * @param {CaseNumbers} d
 */
export function showTraction(q, d) {
  drawPlane(/** @type {SVGElement} */ (/** @type {unknown} */ (q('[data-draw=plane]'))), d);
  const out = q('[data-role=traction]');
  if (!d.tractionValid) {
    out.textContent = 'La normal no puede ser nula: escriba sus tres componentes.';
    return;
  }
  out.innerHTML = htmlTable(['vector', 'x', 'y', 'z'], [
    ['n (unitaria)', ...d.tractionN.map(aid)],
    ['t = σ·n', ...d.tractionT.map(aid)],
    ['parte cortante', ...d.tractionShearVector.map(aid)]]) +
    htmlTable(['parte', 'valor'], [['σn = n·t', aid(d.tractionNormal)], ['|τ|', aid(d.tractionShear)]]);
}
