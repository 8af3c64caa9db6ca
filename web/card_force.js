// The explorer's drawing of a force: the vector F among the axes x-y-z (grey)
// and x'''-y'''-z''' (in colour, the program's frame after the three
// rotations); its components in x'''-y'''-z''' are its projections on them.
import { arrow, shownSize, tag, view } from './explorer_draw.js';
import { separateBoxes } from './labels.js';
import { noDrawing } from './mohr.js';
import { finite, scale } from './numbers.js';
import { el } from './svg.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

const COLOR = ['#c0392b', '#1e8449', '#1f4e9c'];
const AXIS = ['x', 'y', 'z'];

/**
 * @param {SVGElement} svg
 * @param {CaseNumbers} d
 * @param {number[]} force Fx, Fy, Fz as the program reads them
 */
export function showForce(svg, d, force) {
  const size = shownSize(svg, 220, 340);
  svg.setAttribute('viewBox', `0 0 ${size} ${size}`);
  svg.textContent = '';
  const frame = d.frames[3];
  if (!finite(force.concat(frame.flat()))) {
    noDrawing(svg, size, size);
    return;
  }
  el('rect', { width: size, height: size, fill: '#fff' }, svg);
  const cam = view(size, 0.27);
  const origin = cam.at([0, 0, 0]);
  /** @type {import('./labels.js').Label[]} */
  const labels = [];
  // Points along every arrow, which no name may cover.
  /** @type {import('./labels.js').Box[]} */
  const fixed = [{ x: origin[0], y: origin[1], w: 6, h: 6, fixed: true }];
  /** @type {(tip: number[], text: string, color: string, width: number) => void} */
  const axis = (tip, text, color, width) => {
    const end = cam.at(tip);
    arrow(svg, origin, end, color, width);
    const d = Math.hypot(end[0] - origin[0], end[1] - origin[1]) || 1;
    for (let k = 1; k <= Math.floor(d / 8); ++k) {
      const f = (8 * k) / d;
      fixed.push({ x: origin[0] + (end[0] - origin[0]) * f, y: origin[1] + (end[1] - origin[1]) * f, w: 2, h: 2, fixed: true });
    }
    labels.push({ x: end[0] + (end[0] - origin[0]) / d * 12, y: end[1] + (end[1] - origin[1]) / d * 12,
                  text, size: 13, color });
  };
  for (let a = 0; a < 3; ++a) {
    const e = [0, 0, 0];
    e[a] = 1.2;
    axis(e, AXIS[a], '#6b7079', 1.2);
  }
  for (let a = 0; a < 3; ++a) axis(scale(frame[a], 1.2), AXIS[a] + "'''", COLOR[a], 2.2);
  const length = Math.hypot(...force);
  if (length > 0) axis(scale(force, 1.05 / length), 'F', '#111', 3);
  // The names apart from each other and off the origin, inside the drawing.
  separateBoxes(labels, fixed, { width: size, height: size });
  for (const t of labels) tag(svg, t.x, t.y + t.size * 0.35, t.text, { fill: t.color ?? '#111', 'text-anchor': 'middle', class: 'halo' });
}
