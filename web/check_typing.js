// What "¿Dónde me equivoqué?" makes of the typing of a number, before its
// value is judged: a decimal comma, a typographic minus or anything else the
// program's reader cannot take whole is named as unreadable beside the entry
// (never counted as a wrong calculation), and a number that lies within the
// printed field's resolution of the right value, relative to the scale of the
// step (a millionth of its largest number), is right however many digits it
// was typed with (a DCM typed from double precision, its zeros ±4e−17).

/** @typedef {import('./explorer_calls.js').ExplorerCalls} ExplorerCalls */

const MINUS = /[−–—‒]/;
// A number as the keyboard writes it: one value, the point as decimal mark.
const NUMBER = /^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$/;

/**
 * Why the program cannot take the entry as one number, in Spanish; '' when
 * it can (or the entry is empty).
 * @param {ExplorerCalls} api
 * @param {string} text
 */
export function unreadable(api, text) {
  if (text.trim() === '') return '';
  if (/\d,\d|^\s*,|,\s*$/.test(text) || text.includes(',')) {
    return `No se puede leer «${text.trim()}»: la coma separa valores; la marca decimal es el punto (${text.trim().replace(/,/g, '.')}).`;
  }
  if (MINUS.test(text)) {
    return `No se puede leer «${text.trim()}»: su signo menos es tipográfico; use el «-» del teclado (${text.trim().replace(/[−–—‒]/g, '-')}).`;
  }
  if (!NUMBER.test(text) || api.read(text).status !== api.L.field.ok) {
    return `No se puede leer «${text.trim().slice(0, 20)}» como un número.`;
  }
  return '';
}

/**
 * The right values of a step: the aids' elementary matrices (R1, R2, R3),
 * then what the program prints (DCM, the transformed components, the
 * invariants or the magnitude).
 * @param {number} step
 * @param {number} itype
 * @param {{ n: number[], t: string[] }} result
 * @param {Record<string, number>} N the layout of the numbers
 * @param {Record<string, number>} T the layout of the texts
 * @returns {number[]}
 */
export function rightValues(step, itype, result, N, T) {
  if (step <= 2) {
    const at = N[['r1', 'r2', 'r3'][step]];
    return result.n.slice(at, at + 9);
  }
  /** @type {(at: number, count: number) => number[]} */
  const texts = (at, count) => result.t.slice(at, at + count).map(Number);
  if (step === 3) return texts(T.dcm, 9);
  if (step === 4) return itype === 1 ? texts(T.fvecn, 3) : texts(T.tensn, 9);
  return itype === 1 ? texts(T.fmag, 1) : texts(T.tinv, 3);
}

/**
 * Whether a typed value is within the resolution of the program's field of
 * the right value, relative to the step's scale.
 * @param {number} typed
 * @param {number} right
 * @param {number[]} all the step's right values
 */
export function withinScale(typed, right, all) {
  const scale = Math.max(...all.map((v) => Math.abs(v)));
  if (!Number.isFinite(typed) || !Number.isFinite(right) || !(scale > 0)) return false;
  return Math.abs(typed - right) <= 1e-6 * scale;
}
