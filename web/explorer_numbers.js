// The numbers of an explored case by name, from the module's result and its
// layout (L.numbers): the program's DCM and tensors, the aids' principal
// values, circles, points, traction, plane rotation and frames.
import { rows } from './explorer_draw.js';

/**
 * @param {Record<string, number>} L the layout of the numbers
 * @param {number[]} n the numbers
 */
export function numbersOf(L, n) {
  /** @type {(name: string, count: number) => number[]} */
  const get = (name, count) => n.slice(L[name], L[name] + count);
  return {
    dcm: rows(n, L.dcm), tens: rows(n, L.tens), tensn: rows(n, L.tensn),
    principal: get('principal', 3), axes: [0, 1, 2].map((k) => n.slice(L.axes + 3 * k, L.axes + 3 * k + 3)),
    circles: get('circles', 6), points: [0, 1, 2, 3, 4, 5].map((k) => n.slice(L.points + 2 * k, L.points + 2 * k + 2)),
    tractionN: get('tractionN', 3), tractionT: get('tractionT', 3), tractionNormal: n[L.tractionNormal],
    tractionShearVector: get('tractionShearVector', 3), tractionShear: n[L.tractionShear],
    tractionValid: n[L.tractionValid] === 1, plane: get('plane', 7),
    frames: [0, 1, 2, 3].map((k) => rows(n, L.frames + 9 * k)),
    n, L,
  };
}

/** @typedef {ReturnType<typeof numbersOf>} CaseNumbers */
