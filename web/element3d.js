// The stress (or strain) element in 3-D: a cube with its axes, seen from a
// view the student turns; on each face in view the normal and the shear
// arrows of its components, as long as their size and pointing by their
// sign, each with its value. The turned element can be drawn over the
// x-y-z element, whose outline then shows through it.
import { COLOR, camera } from './axes.js';
import { placeLabels, tagAt } from './element_labels.js';
import { noDrawing } from './mohr.js';
import { add, aid, dot, finite, scale } from './numbers.js';
import { el, points } from './svg.js';

/** @typedef {import('./labels.js').Box} Box */
/** @typedef {import('./element_labels.js').Tag} Tag */
/** @typedef {import('./axes.js').Camera} Camera */
/**
 * @typedef {object} Element
 * @property {number[][]} frame the element's axes, rows in x-y-z
 * @property {number[][]} T the components in them
 * @property {string[]} names the axes' names
 * @property {boolean} strain
 * @property {boolean} inside drawn over the x-y-z element
 */

const NORMAL = '#b03a2e';
const SHEAR = '#1f5fa8';
const GREY = '#7b818b';
const XYZ = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];

/**
 * The corner of a cube of axes `frame` and half side `half` at signs (a, b, c).
 * @param {number[][]} frame
 * @param {number} half
 * @param {number[]} signs
 */
const corner = (frame, half, signs) =>
  add(add(scale(frame[0], signs[0] * half), scale(frame[1], signs[1] * half)), scale(frame[2], signs[2] * half));

/**
 * The cube's edges, those behind dashed; its faces in view filled.
 * @param {SVGElement} svg
 * @param {Camera} cam
 * @param {number[][]} frame
 * @param {number} half
 * @param {{ fill: string | null, stroke: string, width: number }} style
 * @returns {{ i: number, s: number }[]} the faces in view
 */
function cube(svg, cam, frame, half, style) {
  /** @type {(i: number, s: number) => boolean} */
  const seen = (i, s) => s * dot(frame[i], cam.toward) > 0;
  const faces = [0, 1, 2].map((i) => ({ i, s: dot(frame[i], cam.toward) >= 0 ? 1 : -1 }));
  // Each edge runs along axis a at signs (u, v) of the two others; it is
  // behind when neither face it joins is in view.
  for (let a = 0; a < 3; ++a) {
    const [b, c] = [0, 1, 2].filter((k) => k !== a);
    for (const [u, v] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) {
      const from = [0, 0, 0];
      from[a] = -1; from[b] = u; from[c] = v;
      const to = from.slice();
      to[a] = 1;
      const behind = !seen(b, u) && !seen(c, v);
      if (behind && style.fill) continue;
      const p = cam.at(corner(frame, half, from));
      const q = cam.at(corner(frame, half, to));
      el('line', { x1: p[0].toFixed(1), y1: p[1].toFixed(1), x2: q[0].toFixed(1), y2: q[1].toFixed(1),
                   stroke: style.stroke, 'stroke-width': behind ? 0.9 : style.width,
                   ...(behind ? { 'stroke-dasharray': '4,3' } : {}) }, svg);
    }
  }
  if (style.fill) {
    for (const f of faces) {
      const [b, c] = [0, 1, 2].filter((k) => k !== f.i);
      const quad = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([u, v]) => {
        const signs = [0, 0, 0];
        signs[f.i] = f.s; signs[b] = u; signs[c] = v;
        return cam.at(corner(frame, half, signs));
      });
      el('polygon', { points: points(quad), fill: style.fill, stroke: style.stroke, 'stroke-width': style.width,
                      'stroke-linejoin': 'round' }, svg);
    }
  }
  return faces;
}

/**
 * An arrow from a to b (screen points): its shaft, its head; the head's box
 * and points along the shaft for the labels to avoid.
 * @param {SVGElement} svg
 * @param {number[]} a
 * @param {number[]} b
 * @param {string} color
 * @param {{ heads: Box[], lines: Box[] }} keep
 * @param {string} [name] the component it draws, on its head for tests
 * @returns {number[] | null} the arrow's direction on the screen
 */
function arrow(svg, a, b, color, keep, name) {
  const d = Math.hypot(b[0] - a[0], b[1] - a[1]);
  if (!(d > 1)) return null;
  const u = [(b[0] - a[0]) / d, (b[1] - a[1]) / d];
  const head = Math.min(10, d * 0.5);
  const base = [b[0] - u[0] * head, b[1] - u[1] * head];
  const side = [-u[1] * head * 0.42, u[0] * head * 0.42];
  el('line', { x1: a[0].toFixed(1), y1: a[1].toFixed(1), x2: (base[0] + u[0] * 2).toFixed(1),
               y2: (base[1] + u[1] * 2).toFixed(1), stroke: color, 'stroke-width': 2.4 }, svg);
  const tri = [b, [base[0] + side[0], base[1] + side[1]], [base[0] - side[0], base[1] - side[1]]];
  el('polygon', { points: points(tri), fill: color, 'data-head': name ?? '' }, svg);
  const xs = tri.map((p) => p[0]);
  const ys = tri.map((p) => p[1]);
  const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  keep.heads.push({ x: (x0 + x1) / 2, y: (y0 + y1) / 2, w: (x1 - x0) / 2 + 1, h: (y1 - y0) / 2 + 1, fixed: true });
  for (let k = 1; k * 9 < d - head; ++k) {
    keep.lines.push({ x: a[0] + u[0] * 9 * k, y: a[1] + u[1] * 9 * k, w: 2, h: 2, fixed: true });
  }
  return u;
}

/**
 * The name of component (i, j).
 * @param {Element} e
 * @param {number} i
 * @param {number} j
 */
const nameOf = (e, i, j) => (e.strain ? 'ε' : i === j ? 'σ' : 'τ') + e.names[i] + (i === j ? '' : e.names[j]);

/**
 * The arrows of the components on the faces in view, and their labels.
 * @param {SVGElement} svg
 * @param {Camera} cam
 * @param {Element} e
 * @param {{ i: number, s: number }[]} faces
 * @param {number} half
 * @param {{ heads: Box[], lines: Box[], labels: Tag[] }} keep
 */
function components(svg, cam, e, faces, half, keep) {
  let big = 0;
  for (const row of e.T) for (const v of row) big = Math.max(big, Math.abs(v));
  for (const f of faces) {
    const n = scale(e.frame[f.i], f.s);
    const centre = scale(n, half);
    for (let j = 0; j < 3; ++j) {
      const v = e.T[f.i][j];
      if (!(big > 0) || !(Math.abs(v) >= big * 1e-6)) continue;
      const normal = j === f.i;
      const size = Math.abs(v) / big;
      // Tension points out of the face, compression into it, from the face's
      // centre; a shear lies along its axis, signed by the face's side, halfway
      // between the centre and the edge along the face's third axis.
      let from = centre;
      let to = add(centre, scale(n, half * (0.3 + 0.7 * size)));
      if (normal && v < 0) {
        from = add(centre, scale(n, half * (0.36 + 0.7 * size)));
        to = add(centre, scale(n, half * 0.06));
      } else if (!normal) {
        const middle = add(centre, scale(e.frame[3 - f.i - j], half * 0.5));
        const along = scale(e.frame[j], f.s * Math.sign(v) * half * (0.35 + 0.6 * size) / 2);
        from = add(middle, scale(along, -1));
        to = add(middle, along);
      }
      const a = cam.at(from);
      const b = cam.at(to);
      const name = nameOf(e, f.i, j);
      const u = arrow(svg, a, b, normal ? NORMAL : SHEAR, keep, name);
      const text = `${name} = ${aid(v)}`;
      // The label beyond the tip (beyond the tail for a compression).
      const tip = normal && v < 0 ? a : b;
      const out = u ? (normal && v < 0 ? [-u[0], -u[1]] : u) : [0, -1];
      const t = tagAt(tip[0], tip[1], out, text, normal ? NORMAL : SHEAR, { 'data-arrow': name, 'data-value': String(v) });
      keep.labels.push(t);
    }
  }
  return big;
}

/**
 * The axes' triad in the lower left corner: x-y-z in grey when the element
 * is drawn over the x-y-z element, the element's own axes in colour.
 * @param {SVGElement} svg
 * @param {Camera} cam
 * @param {Element} e
 * @param {number} size
 * @param {{ heads: Box[], lines: Box[], labels: Tag[] }} keep
 */
function triad(svg, cam, e, size, keep) {
  const o = [size * 0.13, size * 0.87];
  const centre = cam.at([0, 0, 0]);
  const reach = size * 0.085;
  /** @type {(v: number[], color: string, name: string) => void} */
  const axis = (v, color, name) => {
    const p = cam.at(v);
    const end = [o[0] + (p[0] - centre[0]) / (size * 0.27) * reach, o[1] + (p[1] - centre[1]) / (size * 0.27) * reach];
    const u = arrow(svg, o, end, color, keep);
    const out = u ?? [0, -1];
    keep.labels.unshift(tagAt(end[0], end[1], out, name, color));
  };
  if (e.inside) XYZ.forEach((v, a) => axis(v, GREY, ['x', 'y', 'z'][a]));
  e.frame.forEach((v, a) => axis(v, COLOR[a], e.names[a]));
}

const ZOOM = 0.27;

/**
 * Draws the element into `svg`, `size` wide, seen from `view`.
 * @param {SVGElement} svg
 * @param {Element} e
 * @param {{ az: number, el: number }} view
 * @param {number} size
 */
export function drawElement(svg, e, view, size) {
  svg.textContent = '';
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  svg.dataset.components = JSON.stringify(e.T);
  if (!finite(e.T.flat().concat(e.frame.flat()))) {
    noDrawing(svg, size, size);
    return;
  }
  const paper = el('rect', { width: size, height: size, fill: '#fff' }, svg);
  const cam = camera(view, size, ZOOM);
  /** @type {{ heads: Box[], lines: Box[], labels: Tag[] }} */
  const keep = { heads: [], lines: [], labels: [] };
  const half = 0.85;
  if (e.inside) cube(svg, cam, XYZ, half, { fill: null, stroke: GREY, width: 1.2 });
  const faces = cube(svg, cam, e.frame, half, { fill: e.inside ? 'rgba(226, 233, 244, 0.8)' : '#e8edf5',
                                                stroke: '#4a5260', width: 1.4 });
  const big = components(svg, cam, e, faces, half, keep);
  triad(svg, cam, e, size, keep);
  if (!(big > 0)) keep.labels.unshift(tagAt(size / 2, 2, [0, 1], 'Componentes nulas: sin flechas.', '#333'));
  const legend = placeLabels(svg, keep.labels, keep.heads, keep.lines, size);
  if (legend > 0) {
    svg.setAttribute('viewBox', `0 0 ${size} ${size + legend}`);
    paper.setAttribute('height', String(size + legend));
  }
}
