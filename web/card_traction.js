// The card "Tracción en un plano" (aids): the plane among the axes with its
// normal n, the traction t and its normal and shear parts, and their table.
import { arrow, htmlTable, shownSize, view } from './explorer_draw.js';
import { noDrawing } from './mohr.js';
import { add, aid, finite, scale } from './numbers.js';
import { el } from './svg.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];
const AXIS = ['x', 'y', 'z'];

/** @type {(a: number[], b: number[]) => number[]} */
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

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
  for (let a = 0; a < 3; ++a) {
    const e = [0, 0, 0];
    e[a] = 1.25;
    arrow(svg, cam.at([0, 0, 0]), cam.at(e), COLOR[a], 1.5, AXIS[a]);
  }
  const n = d.tractionN;
  if (!d.tractionValid) return;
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
  const origin = cam.at([0, 0, 0]);
  arrow(svg, origin, cam.at(scale(n, 1.4)), '#222', 1.4, 'n');
  arrow(svg, origin, cam.at(scale(t, k)), '#7d3c98', 2.4, 't');
  arrow(svg, origin, cam.at(scale(n, d.tractionNormal * k)), '#b03a2e', 1.6, 'σn', true);
  arrow(svg, origin, cam.at(scale(d.tractionShearVector, k)), '#1f5fa8', 1.6, 'τ');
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
