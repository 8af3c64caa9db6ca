// What the explorer's drawings share: each drawn at the size it is shown
// (its labels keep their pixels), between a least and a largest size, the
// widths kept by a ResizeObserver so that an update never waits for the
// page's layout; labels of 13 units; arrows with a head and a name; a fixed
// view of the axes.
import { camera } from './axes.js';
import { el, label } from './svg.js';

/** @type {WeakMap<Element, number>} */
export const shownWidths = new WeakMap();

/**
 * @param {Element} svg
 * @param {number} least
 * @param {number} largest
 */
export function shownSize(svg, least, largest) {
  let width = shownWidths.get(svg);
  if (width === undefined) {
    width = svg.getBoundingClientRect().width;
    shownWidths.set(svg, width);
  }
  return Math.round(Math.min(largest, Math.max(least, width || largest)));
}

/**
 * A label of the explorer's size.
 * @param {Element} parent
 * @param {number} x
 * @param {number} y
 * @param {string} text
 * @param {Record<string, string | number>} [attributes]
 */
export const tag = (parent, x, y, text, attributes) =>
  label(parent, x, y, text, { 'font-size': 13, ...attributes });

/**
 * The view of the explorer's cube and plane: azimuth 35, elevation 22.
 * @param {number} size
 * @param {number} zoom
 */
export const view = (size, zoom) => camera({ az: 35, el: 22 }, size, zoom);

/**
 * An arrow from a to b (screen points) with its head and, when given, its
 * name at the end or beside the middle (where two arrows end at one point).
 * @param {Element} svg
 * @param {number[]} a
 * @param {number[]} b
 * @param {string} color
 * @param {number} width
 * @param {string} [name]
 * @param {boolean} [middle]
 * @returns {SVGElement | null} the name's label
 */
export function arrow(svg, a, b, color, width, name, middle) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const d = Math.hypot(dx, dy);
  if (!(d > 0.5)) return null;
  const ux = dx / d;
  const uy = dy / d;
  const head = Math.min(9, d * 0.45);
  el('line', { x1: a[0].toFixed(1), y1: a[1].toFixed(1), x2: (b[0] - ux * head * 0.8).toFixed(1),
               y2: (b[1] - uy * head * 0.8).toFixed(1), stroke: color, 'stroke-width': width || 2 }, svg);
  const px = -uy * head * 0.45;
  const py = ux * head * 0.45;
  el('polygon', { points: `${b[0].toFixed(1)},${b[1].toFixed(1)} ${(b[0] - ux * head + px).toFixed(1)},` +
                  `${(b[1] - uy * head + py).toFixed(1)} ${(b[0] - ux * head - px).toFixed(1)},` +
                  `${(b[1] - uy * head - py).toFixed(1)}`, fill: color }, svg);
  if (!name) return null;
  const at = middle ? [(a[0] + b[0]) / 2 + uy * 12 - 8, (a[1] + b[1]) / 2 - ux * 12 + 4]
                    : [b[0] + ux * 10 - 4, b[1] + uy * 10 + 4];
  return tag(svg, at[0], at[1], name, { fill: color, class: 'halo' });
}

/** @type {(n: number[], at: number) => number[][]} the rows of 9 numbers from `at` */
export const rows = (n, at) => [0, 1, 2].map((i) => n.slice(at + 3 * i, at + 3 * i + 3));

/**
 * An HTML table of strings, escaped; the first cell of each row a heading.
 * @param {string[]} head
 * @param {string[][]} body
 */
export function htmlTable(head, body) {
  /** @param {string} s */
  const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;');
  return '<div class="table-wrap"><table><thead><tr>' + head.map((h) => `<th scope="col">${esc(h)}</th>`).join('') +
    '</tr></thead><tbody>' + body.map((r) => '<tr>' + r.map((c, i) => (i === 0 ? `<th scope="row">${esc(c)}</th>` : `<td>${esc(c)}</td>`)).join('') + '</tr>').join('') +
    '</tbody></table></div>';
}
