// The axes in 3D, projected onto a view turned by azimuth and elevation: the
// frames of a scene as lines with arrowheads, the axis of rotation as a pale
// band, the angle's arcs with their arrows, and the names placed off every
// line, arrowhead and arc.
import { separateBoxes } from './labels.js';
import { dot, scale } from './numbers.js';
import { el, label, points } from './svg.js';

/** @typedef {import('./labels.js').Label} Label */
/** @typedef {import('./labels.js').Box} Box */
/** @typedef {{ az: number, el: number }} View degrees */
/**
 * One picture: `layers` are frames, each { axes, step, style, names };
 * `about` the rotation axis of a step; `arcs` the paths of the turning axes;
 * `extra` further vectors (the force, the principal axes).
 * @typedef {object} Scene
 * @property {{ axes: number[][], step: number, style: 'grey' | 'before' | 'after',
 *   names: (string | null)[] }[]} layers
 * @property {{ vector: number[], color: string }} [about]
 * @property {{ points: number[][], radius: number, label: string | null }[]} [arcs]
 * @property {{ vector: number[], color: string, width?: number, dash?: string,
 *   label: string }[]} [extra]
 */
/**
 * @typedef {{ from: number[], to: number[], color: string, width: number,
 *   dash: string | null, opacity: number, arrow: boolean }} Line
 */

export const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];  // x, y, z
const GREY = '#a8a8a8';
const DEG = Math.PI / 180;

/**
 * @param {View} view
 * @param {number} size
 * @param {number} zoom
 */
export function camera(view, size, zoom) {
  const a = view.az * DEG;
  const e = view.el * DEG;
  const right = [-Math.sin(a), Math.cos(a), 0];
  const up = [-Math.sin(e) * Math.cos(a), -Math.sin(e) * Math.sin(a), Math.cos(e)];
  const toward = [Math.cos(e) * Math.cos(a), Math.cos(e) * Math.sin(a), Math.sin(e)];
  const c = size / 2;
  const k = size * zoom;
  return {
    /** @type {(p: number[]) => number[]} */
    at: (p) => [c + k * dot(p, right), c - k * dot(p, up)],
    /** @type {(p: number[]) => number} */
    depth: (p) => dot(p, toward),
    toward,
  };
}
/** @typedef {ReturnType<typeof camera>} Camera */

/**
 * The lines of the scene's frames and vectors, and their labels.
 * @param {Scene} scene
 * @param {Camera} cam
 * @param {number} font
 * @returns {{ lines: Line[], labels: Label[] }}
 */
function linesOf(scene, cam, font) {
  /** @type {Line[]} */
  const lines = [];
  /** @type {Label[]} */
  const labels = [];
  const styles = {
    grey: { width: 1.3, dash: null, opacity: 1, font: font - 3, weight: 'normal' },
    before: { width: 1.5, dash: '5,4', opacity: 0.6, font: font - 2, weight: 'normal' },
    after: { width: 2.8, dash: null, opacity: 1, font, weight: 'bold' },
  };
  for (const layer of scene.layers) {
    const st = styles[layer.style];
    layer.axes.forEach((v, a) => {
      const color = layer.style === 'grey' ? GREY : COLOR[a];
      lines.push({ from: [0, 0, 0], to: v, color, width: st.width, dash: st.dash,
                   opacity: st.opacity, arrow: true });
      const name = layer.names[a];
      if (name === null) return;
      const [x, y] = cam.at(scale(v, 1.16));
      labels.push({ x, y, text: name, color: layer.style === 'grey' ? '#888' : color,
                    size: st.font, weight: st.weight, opacity: layer.style === 'before' ? 0.8 : 1,
                    room: 5 + name.length * st.font * 0.28 });
    });
  }
  for (const v of scene.extra || []) {
    lines.push({ from: [0, 0, 0], to: v.vector, color: v.color, width: v.width || 2,
                 dash: v.dash || null, opacity: 1, arrow: true });
    const [x, y] = cam.at(scale(v.vector, 1.12));
    labels.push({ x, y, text: v.label, color: v.color, size: font - 1, weight: 'bold',
                  opacity: 1, room: 5 + v.label.length * font * 0.28 });
  }
  // Far lines first.
  lines.sort((p, q) => cam.depth(scale(p.to, 0.5)) - cam.depth(scale(q.to, 0.5)));
  return { lines, labels };
}

/**
 * Fixed boxes along a segment, which labels keep off.
 * @param {Box[]} obstacles
 * @returns {(x1: number, y1: number, x2: number, y2: number, half: number) => void}
 */
const along = (obstacles) => (x1, y1, x2, y2, half) => {
  const n = Math.max(1, Math.ceil(Math.hypot(x2 - x1, y2 - y1) / 6));
  for (let i = 0; i <= n; ++i) {
    obstacles.push({ x: x1 + ((x2 - x1) * i) / n, y: y1 + ((y2 - y1) * i) / n, w: half, h: half,
                     fixed: true });
  }
};

/**
 * The lines with their arrowheads.
 * @param {SVGElement} svg
 * @param {Line[]} lines
 * @param {Camera} cam
 * @param {ReturnType<typeof along>} keep
 */
function drawLines(svg, lines, cam, keep) {
  for (const line of lines) {
    const [x1, y1] = cam.at(line.from);
    const [x2, y2] = cam.at(line.to);
    keep(x1, y1, x2, y2, 1 + line.width / 2);
    /** @type {Record<string, string | number>} */
    const attributes = { x1: x1.toFixed(1), y1: y1.toFixed(1), x2: x2.toFixed(1),
                         y2: y2.toFixed(1), stroke: line.color, 'stroke-width': line.width,
                         opacity: line.opacity, 'stroke-linecap': 'round' };
    if (line.dash) attributes['stroke-dasharray'] = line.dash;
    el('line', attributes, svg);
    const length = Math.hypot(x2 - x1, y2 - y1);
    if (!line.arrow || length <= 8) continue;
    const ux = (x2 - x1) / length;
    const uy = (y2 - y1) / length;
    const w = 2.2 + line.width * 1.2;
    const l = 5 + line.width * 2.5;
    el('polygon', { points: points([[x2, y2], [x2 - l * ux - w * uy, y2 - l * uy + w * ux],
                                    [x2 - l * ux + w * uy, y2 - l * uy - w * ux]]),
                    fill: line.color, opacity: line.opacity }, svg);
    keep(x2, y2, x2 - l * ux, y2 - l * uy, w);
  }
}

/**
 * The arcs of the angle with their arrows and names.
 * @param {SVGElement} svg
 * @param {Scene} scene
 * @param {Camera} cam
 * @param {ReturnType<typeof along>} keep
 * @param {Label[]} labels
 * @param {number} font
 */
function drawArcs(svg, scene, cam, keep, labels, font) {
  for (const arc of scene.arcs || []) {
    if (arc.points.length < 2) continue;
    const pts = arc.points.map((v) => cam.at(scale(v, arc.radius)));
    el('polyline', { points: points(pts), fill: 'none', stroke: '#222', 'stroke-width': 1.6 }, svg);
    for (let i = 1; i < pts.length; ++i) keep(pts[i - 1][0], pts[i - 1][1], pts[i][0], pts[i][1], 1.5);
    const [xa, ya] = pts[pts.length - 1];
    const [xb, yb] = pts[Math.max(0, pts.length - 4)];
    const d = Math.hypot(xa - xb, ya - yb);
    if (d > 2) {
      const ux = (xa - xb) / d;
      const uy = (ya - yb) / d;
      el('polygon', { points: points([[xa, ya], [xa - 8 * ux - 3.5 * uy, ya - 8 * uy + 3.5 * ux],
                                      [xa - 8 * ux + 3.5 * uy, ya - 8 * uy - 3.5 * ux]]),
                      fill: '#222' }, svg);
      keep(xa, ya, xa - 8 * ux, ya - 8 * uy, 4);
    }
    if (arc.label) {
      const middle = arc.points[Math.floor(arc.points.length / 2)];
      const [x, y] = cam.at(scale(middle, arc.radius + 0.17));
      labels.push({ x, y, text: arc.label, color: '#222', size: font - 2, weight: 'normal',
                    opacity: 1, room: 5 + arc.label.length * font * 0.26 });
    }
  }
}

/**
 * Draws the scene into `svg`, `size` units square.
 * @param {SVGElement} svg
 * @param {Scene} scene
 * @param {View} view
 * @param {number} size
 * @param {{ zoom?: number, font?: number }} [options]
 */
export function drawAxes(svg, scene, view, size, options = {}) {
  svg.textContent = '';
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  const cam = camera(view, size, options.zoom || 0.4);
  const font = options.font || 15;
  el('rect', { width: size, height: size, fill: '#fff' }, svg);
  const { lines, labels } = linesOf(scene, cam, font);
  if (scene.about) {
    // The axis of rotation: a band through the origin.
    const [x1, y1] = cam.at(scale(scene.about.vector, -0.35));
    const [x2, y2] = cam.at(scale(scene.about.vector, 1.3));
    el('line', { x1: x1.toFixed(1), y1: y1.toFixed(1), x2: x2.toFixed(1), y2: y2.toFixed(1),
                 stroke: scene.about.color, 'stroke-width': 9, 'stroke-linecap': 'round',
                 opacity: 0.16 }, svg);
  }
  /** @type {Box[]} */
  const obstacles = [];
  const keep = along(obstacles);
  drawLines(svg, lines, cam, keep);
  drawArcs(svg, scene, cam, keep, labels, font);
  // Labels move apart, off the lines, arrowheads and arcs, inside the picture.
  const [ox, oy] = cam.at([0, 0, 0]);
  obstacles.push({ x: ox, y: oy, w: 6, h: 6, fixed: true });
  separateBoxes(labels, obstacles, { width: size, height: size });
  for (const t of labels) {
    label(svg, t.x, t.y + t.size * 0.35, t.text,
          { fill: t.color ?? '#222', 'font-size': t.size, 'font-weight': t.weight ?? 'normal',
            'text-anchor': 'middle', opacity: t.opacity ?? 1, class: 'halo' });
  }
}
