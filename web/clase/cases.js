// One case per student, as the student will type it at the program: the three angles
// in degrees and the components in the order the dialogue asks for them (a force: Fx,
// Fy, Fz; a tensor: the normal xx, yy, zz, then the shears xy, xz, yz; for strain the
// engineering shears). Each value is the decimal text typed, with a decimal point.
//
// The case follows the seed and the student's own key only, so a student added to or
// removed from the list leaves the others' cases as they were.

import { integer, sequence } from './random.js';

/**
 * @typedef {object} Range
 * @property {number} min
 * @property {number} max
 * @property {number} decimals  at most this many digits after the point (0 to 6)
 */

/**
 * @typedef {object} Settings
 * @property {string} seed
 * @property {'1'|'2'|'3'|'mixed'} quantity  1 force, 2 stress, 3 strain, or one of the three
 * @property {Range} angles
 * @property {Range} components  forces and stresses
 * @property {Range} strains     strains (the engineering shears too)
 */

/**
 * @typedef {object} Case
 * @property {number} itype       1, 2 or 3
 * @property {string[]} angles    TETA, BETA, PSI as typed
 * @property {string[]} parts     the components as typed (3 or 6)
 */

/** @type {Settings} */
export const DEFAULTS = {
  seed: '',
  quantity: '2',
  angles: { min: -180, max: 180, decimals: 2 },
  components: { min: -200, max: 200, decimals: 0 },
  strains: { min: -0.002, max: 0.002, decimals: 4 },
};

/** @type {Record<number, string>} */
export const TYPE_NAMES = { 1: 'Fuerza', 2: 'Tensiones', 3: 'Deformaciones' };

/**
 * The decimal text of units / 10^decimals, with no trailing zeros after the point.
 * decimalText(-1250, 2) -> "-12.5", decimalText(7, 3) -> "0.007", decimalText(0, 2) -> "0"
 * @param {number} units
 * @param {number} decimals
 * @returns {string}
 */
export function decimalText(units, decimals) {
  if (units === 0) return '0';
  const digits = String(Math.abs(units)).padStart(decimals + 1, '0');
  const whole = digits.slice(0, digits.length - decimals);
  const fraction = digits.slice(digits.length - decimals).replace(/0+$/, '');
  return (units < 0 ? '-' : '') + whole + (fraction ? '.' + fraction : '');
}

/**
 * A value of the range: about a third with no decimals, the rest with up to its decimals.
 * @param {() => number} next
 * @param {Range} range
 * @returns {string}
 */
function valueIn(next, range) {
  const places = integer(next, 0, Math.max(0, range.decimals));
  const d = next() < 0.35 ? 0 : places;
  const scale = 10 ** d;
  const lo = Math.ceil(range.min * scale - 1e-9);
  const hi = Math.floor(range.max * scale + 1e-9);
  if (hi < lo) return decimalText(Math.round(range.min * 10 ** range.decimals), range.decimals);
  return decimalText(integer(next, lo, hi), d);
}

/**
 * A component: zero about one time in five when the range holds zero.
 * @param {() => number} next
 * @param {Range} range
 * @returns {string}
 */
function componentIn(next, range) {
  if (range.min <= 0 && range.max >= 0 && next() < 0.2) return '0';
  return valueIn(next, range);
}

/**
 * What is wrong with a range, in Spanish, or '' when it is usable.
 * @param {Range} range
 * @param {string} label
 * @returns {string}
 */
export function rangeProblem(range, label) {
  if (![range.min, range.max, range.decimals].every(Number.isFinite)) {
    return label + ': escriba números (con punto decimal).';
  }
  if (range.min > range.max) return label + ': el mínimo es mayor que el máximo.';
  if (range.decimals < 0 || range.decimals > 6 || !Number.isInteger(range.decimals)) {
    return label + ': los decimales van de 0 a 6.';
  }
  if (Math.max(Math.abs(range.min), Math.abs(range.max)) * 10 ** range.decimals > 1e12) {
    return label + ': los valores son demasiado grandes para un cálculo a mano.';
  }
  return '';
}

/**
 * The case of one student.
 * @param {Settings} settings
 * @param {string} key  the student's key (roster.js)
 * @returns {Case}
 */
export function caseFor(settings, key) {
  const next = sequence(String(settings.seed), key);
  const itype = settings.quantity === 'mixed' ? integer(next, 1, 3) : Number(settings.quantity);
  const angles = [0, 1, 2].map(() => valueIn(next, settings.angles));
  const range = itype === 3 ? settings.strains : settings.components;
  // A quantity of zeros only says nothing: the next draw of the same sequence instead.
  /** @type {string[]} */
  let parts = [];
  for (let tries = 0; tries < 8 && !parts.some((p) => p !== '0'); ++tries) {
    parts = Array.from({ length: itype === 1 ? 3 : 6 }, () => componentIn(next, range));
  }
  return { itype, angles, parts };
}

/**
 * The explorer's link fragment of a case: caso=TYPE;TETA,BETA,PSI;COMPONENTS.
 * @param {Case} c
 * @returns {string}
 */
export function fragmentOf(c) {
  return 'caso=' + c.itype + ';' + c.angles.join(',') + ';' + c.parts.join(',');
}

/**
 * The explorer's address for a case, beside this page (index.html of the same folder).
 * @param {Case} c
 * @param {string} here  this page's address
 * @returns {string}
 */
export function linkOf(c, here) {
  return new URL('./#' + fragmentOf(c), here).href;
}

/**
 * The lines typed at the program for the case, from its first question to the last
 * confirmation: N, the three angles, S, N, the type, the components, S.
 * @param {Case} c
 * @returns {string[]}
 */
export function dialogueOf(c) {
  const lines = ['N', ...c.angles, 'S', 'N', String(c.itype)];
  if (c.itype === 1) lines.push(c.parts.join(' '));
  else lines.push(c.parts.slice(0, 3).join(' '), c.parts.slice(3).join(' '));
  lines.push('S');
  return lines;
}
