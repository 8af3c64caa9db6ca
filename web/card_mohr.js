// The explorer's card of Mohr's circles (the page's one diagram, mohr.js):
// the planes' points, the traction's plane (a rhombus) and the plane
// rotation (green squares at the ends of a diameter of its dashed circle).
import { shownSize } from './explorer_draw.js';
import { drawMohr } from './mohr.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */
/** @typedef {import('./mohr.js').MohrMark} MohrMark */

/**
 * @param {SVGElement} svg
 * @param {CaseNumbers} d
 * @param {'stress' | 'strain'} kind
 */
export function showMohr(svg, d, kind) {
  const c = d.circles;
  const point = (/** @type {number[]} */ p) => ({ normal: p[0], shear: p[1] });
  /** @type {MohrMark[]} */
  const marks = [];
  if (kind === 'stress' && d.tractionValid) {
    marks.push({ at: [d.tractionNormal, d.tractionShear], name: 'n', fill: '#7d3c98', r: 5, shape: 'diamond' });
  }
  const plane = d.plane;
  marks.push({ at: [plane[0], plane[2]], name: 'giro', fill: '#117a65', r: 4, shape: 'square' });
  marks.push({ at: [plane[1], -plane[2]], name: '', fill: '#117a65', r: 3, shape: 'square' });
  // The caption names the rhombus where it is drawn.
  const rhombus = /** @type {HTMLElement | null} */ (svg.parentElement?.querySelector('[data-role=mohr-rhombus]'));
  if (rhombus) rhombus.hidden = !(kind === 'stress' && d.tractionValid);
  const width = shownSize(svg, 260, 520);
  drawMohr(svg, {
    values: d.principal,
    circles: [0, 1, 2].map((k) => ({ centre: c[2 * k], radius: c[2 * k + 1] })),
    oldPoints: d.points.slice(0, 3).map(point),
    newPoints: d.points.slice(3).map(point),
    strain: kind === 'strain',
    marks,
    extraCircles: [[plane[3], plane[4], '#117a65']],
    lines: [[[plane[0], plane[2]], [plane[1], -plane[2]], '#117a65']],
  }, width, Math.round(width * 0.58));
}
