// The card of the stress (or strain) cube: three faces seen, with the arrows
// of the components on each, in x-y-z and in the axes after each rotation
// (the last step the program's TENSN on the rows of its DCM, the ones
// before it aids).
import { arrow, rows, shownSize, tag, view } from './explorer_draw.js';
import { noDrawing } from './mohr.js';
import { add, dot, finite, scale } from './numbers.js';
import { el } from './svg.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];
const AXIS = ['x', 'y', 'z'];

/**
 * The faces seen: for each axis, the side whose outward normal faces the viewer.
 * @param {SVGElement} svg
 * @param {number[][]} frame
 * @param {ReturnType<typeof view>} cam
 */
function drawFaces(svg, frame, cam) {
  const faces = [0, 1, 2].map((i) => ({ i, s: dot(frame[i], cam.toward) >= 0 ? 1 : -1 }));
  /** @type {(a: number, b: number, c: number) => number[]} */
  const corner = (a, b, c) => add(add(scale(frame[0], a), scale(frame[1], b)), scale(frame[2], c));
  for (const f of faces) {
    const others = [0, 1, 2].filter((j) => j !== f.i);
    const quad = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([u, v]) => {
      const c = [0, 0, 0];
      c[f.i] = f.s;
      c[others[0]] = u;
      c[others[1]] = v;
      return cam.at(corner(c[0], c[1], c[2]));
    });
    el('polygon', { points: quad.map((p) => p.map((x) => x.toFixed(1)).join(',')).join(' '),
                    fill: '#f1f4f9', stroke: '#667', 'stroke-width': 1.2 }, svg);
  }
  return faces;
}

/**
 * The cube: `frame` holds its axes (rows, in x-y-z) and `T` the components in them.
 * @param {SVGElement} svg
 * @param {number[][]} frame
 * @param {number[][]} T
 * @param {string[]} names
 * @param {boolean} strain
 */
function drawCube(svg, frame, T, names, strain) {
  const size = shownSize(svg, 160, 300);
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  svg.textContent = '';
  el('rect', { width: size, height: size, fill: '#fff' }, svg);
  const cam = view(size, 0.19);
  svg.dataset.components = JSON.stringify(T);
  if (!finite(T.flat().concat(frame.flat()))) {
    noDrawing(svg, size, size);
    return;
  }
  let big = 0;
  for (const row of T) for (const v of row) big = Math.max(big, Math.abs(v));
  for (const f of drawFaces(svg, frame, cam)) {
    const centre = scale(frame[f.i], f.s);
    const from = cam.at(centre);
    for (let j = 0; j < 3; ++j) {
      const v = T[f.i][j];
      if (!(big > 0) || Math.abs(v) < big * 1e-6) continue;
      const length = 0.35 + 0.65 * Math.abs(v) / big;
      const to = cam.at(add(centre, scale(frame[j], f.s * Math.sign(v) * length)));
      const name = j === f.i ? (strain ? 'ε' : 'σ') + names[f.i] : (strain ? 'ε' : 'τ') + names[f.i] + names[j];
      const label = arrow(svg, from, to, j === f.i ? '#b03a2e' : '#1f5fa8', 2.2, name, j !== f.i);
      if (label) { label.setAttribute('data-arrow', name); label.setAttribute('data-value', String(v)); }
    }
  }
  // The cube's axes.
  for (let a = 0; a < 3; ++a) {
    const from = cam.at([0, 0, 0]);
    const to = cam.at(scale(frame[a], 1.9));
    el('line', { x1: from[0], y1: from[1], x2: to[0], y2: to[1], stroke: COLOR[a], 'stroke-dasharray': '3,3' }, svg);
    tag(svg, to[0] + 3, to[1], names[a], { fill: COLOR[a], 'font-weight': 'bold' });
  }
}

const CAPTIONS = ['En x-y-z (antes de girar)', "En x'-y'-z', después de TETA (ayuda)",
                  "En x''-y''-z'', después de BETA (ayuda)", "En x'''-y'''-z''' (las componentes del programa)"];

/**
 * Both cubes: in x-y-z, and turning with the axes, step by step.
 * @param {(selector: string) => HTMLElement} q the explorer's query
 * @param {CaseNumbers} d
 * @param {boolean} strain
 */
export function showCubes(q, d, strain) {
  /** @param {string} name */
  const svg = (name) => /** @type {SVGElement} */ (/** @type {unknown} */ (q(`[data-draw=${name}]`)));
  drawCube(svg('cube-old'), [[1, 0, 0], [0, 1, 0], [0, 0, 1]], d.tens, AXIS, strain);
  const step = Number(/** @type {HTMLInputElement} */ (q('[data-role=cube-step]')).value);
  const primes = ['', "'", "''", "'''"][step];
  const frame = step === 3 ? d.dcm : d.frames[step];
  const tensor = step === 0 ? d.tens : step === 3 ? d.tensn : rows(d.n, d.L.stepTensor + 9 * (step - 1));
  drawCube(svg('cube-new'), frame, tensor, AXIS.map((a) => a + primes), strain);
  q('[data-role=cube-caption]').textContent = CAPTIONS[step];
}
