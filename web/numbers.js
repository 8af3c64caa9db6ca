// Numbers as the page shows them beside the program's own forms (which come
// from the module), and the little vector algebra of the drawings.

/**
 * A plain decimal for captions and labels ("30", "31.96") of `digits`
 * significant digits; never "-0".
 * @param {number} x
 * @param {number} digits
 * @returns {string}
 */
export function plain(x, digits) {
  const v = Number(Number(x).toPrecision(digits));
  return String(Object.is(v, -0) ? 0 : v);
}

/**
 * An angle in degrees for captions: six significant digits and "°".
 * @param {number} x
 * @returns {string}
 */
export const degrees = (x) => plain(x, 6) + '°';

/**
 * An aid's number (not the program's): six significant digits, the exponent
 * form outside 1e-4 to 1e7, the typographic minus; "—" for no value.
 * @param {number | null | undefined} x
 * @returns {string}
 */
export function aid(x) {
  if (x === null || x === undefined || Number.isNaN(x)) return '—';
  if (!Number.isFinite(x)) return x > 0 ? '∞' : '−∞';
  if (x === 0) return '0';
  const a = Math.abs(x);
  const s = a >= 1e-4 && a < 1e7 ? String(Number(x.toPrecision(6))) : x.toExponential(5);
  return s.replace(/-/g, '−');
}

/** @typedef {number[]} Vector three components */

/** @type {(a: Vector, b: Vector) => number} */
export const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
/** @type {(a: Vector, b: Vector) => Vector} */
export const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
/** @type {(v: Vector, k: number) => Vector} */
export const scale = (v, k) => [v[0] * k, v[1] * k, v[2] * k];
/** @type {(list: number[]) => boolean} */
export const finite = (list) => list.every((x) => Number.isFinite(x));
