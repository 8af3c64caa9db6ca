// Drawing in SVG: elements made with their attributes, text labels, and a
// drawing's own text (its source, standalone) for export.

export const NS = 'http://www.w3.org/2000/svg';

/**
 * An SVG element with its attributes, appended to `parent` when given.
 * @param {string} name
 * @param {Record<string, string | number>} [attributes]
 * @param {Element} [parent]
 * @returns {SVGElement}
 */
export function el(name, attributes, parent) {
  const node = /** @type {SVGElement} */ (document.createElementNS(NS, name));
  for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, String(value));
  if (parent) parent.appendChild(node);
  return node;
}

/**
 * A text at (x, y), to a tenth of a unit.
 * @param {Element} parent
 * @param {number} x
 * @param {number} y
 * @param {string} text
 * @param {Record<string, string | number>} [attributes]
 * @returns {SVGElement}
 */
export function label(parent, x, y, text, attributes) {
  const node = el('text', { x: x.toFixed(1), y: y.toFixed(1), ...attributes }, parent);
  node.textContent = text;
  return node;
}

/**
 * Points of a polygon or polyline, "x,y x,y ...", to a tenth of a unit.
 * @param {number[][]} list
 * @returns {string}
 */
export function points(list) {
  return list.map((p) => p.map((n) => n.toFixed(1)).join(',')).join(' ');
}

/**
 * The drawing as a file of its own: its size in its own units, its font.
 * @param {SVGSVGElement} svg
 * @returns {string}
 */
export function svgText(svg) {
  const copy = /** @type {SVGSVGElement} */ (svg.cloneNode(true));
  copy.setAttribute('xmlns', NS);
  const box = svg.viewBox.baseVal;
  copy.setAttribute('width', String(box.width));
  copy.setAttribute('height', String(box.height));
  copy.setAttribute('font-family', 'DejaVu Sans, Arial, sans-serif');
  return new XMLSerializer().serializeToString(copy);
}
