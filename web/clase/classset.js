// The class set: each student of the list with the case, as typed and as the program
// reads it, its link, and the printed fields that make the key; the two tables that
// leave the page (the class and the key), as rows for csv.js.

import { caseFor, linkOf } from './cases.js';
import { GROUPS, inputOf, printedOf } from './fields.js';

/**
 * @typedef {object} Entry
 * @property {import('./roster.js').Student} student
 * @property {import('./cases.js').Case} case
 * @property {Float32Array} values  the case as the program holds it once read
 * @property {import('./fields.js').Printed} printed
 * @property {string} link
 */

/**
 * @param {import('./module.js').Program} program
 * @param {import('./roster.js').Student[]} students
 * @param {import('./cases.js').Settings} settings
 * @param {string} here  this page's address, for the links
 * @returns {Entry[]}
 */
export function makeClass(program, students, settings, here) {
  return students.map((student) => {
    const c = caseFor(settings, student.key);
    const values = inputOf(program, c.itype, c.angles, c.parts);
    if (!values) throw new Error('el programa no lee un valor del caso de ' + student.name);
    return { student, case: c, values, printed: printedOf(program, c.itype, values), link: linkOf(c, here) };
  });
}

export const CLASS_HEADER = ['nombre', 'TETA', 'BETA', 'PSI', 'tipo', 'c1', 'c2', 'c3', 'c4', 'c5', 'c6', 'enlace'];

/**
 * The class as a table: the values as typed at the program, the type code, the link.
 * @param {Entry[]} entries
 * @returns {string[][]}
 */
export function classRows(entries) {
  return [CLASS_HEADER].concat(entries.map((e) => {
    const parts = e.case.parts.concat(Array(6 - e.case.parts.length).fill(''));
    return [e.student.name, ...e.case.angles, String(e.case.itype), ...parts, e.link];
  }));
}

const AXES = ['x', 'y', 'z'];
const pairs = (/** @type {string} */ prefix) => AXES.flatMap((_, i) => AXES.map((__, j) => prefix + (i + 1) + (j + 1)));

/** The key's columns: the report's fields, each named; a force leaves the tensor's empty. */
export const KEY_HEADER = ['nombre', 'tipo', 'TETA', 'BETA', 'PSI', ...pairs('cos'), ...pairs('ang'),
  'Fx"', 'Fy"', 'Fz"', 'modulo', ...pairs('T'), ...pairs('G'), 'I1', 'I2', 'I3'];

/**
 * The key: the report's printed fields of each case (blanks around a field taken off):
 * the angles, the direction cosines, the axis angles, the transformed force and its
 * magnitude, or the transformed tensor (T, tensorial shears; G, for strain, the
 * engineering display) and the invariants.
 * @param {Entry[]} entries
 * @returns {string[][]}
 */
export function keyRows(entries) {
  const none = (/** @type {number} */ n) => Array(n).fill('');
  return [KEY_HEADER].concat(entries.map((e) => {
    const p = e.printed;
    const t = e.case.itype;
    return [e.student.name, String(t), ...p.angles, ...p.dcm, ...p.axang,
            ...(t === 1 ? p.fvecn.concat(p.fmag) : none(4)),
            ...(t === 1 ? none(9) : p.tensn), ...(t === 3 ? p.tensnEngineering : none(9)),
            ...(t === 1 ? none(3) : p.tinv)];
  }));
}

/**
 * A signature of the data a report holds (type, angles, components as printed), to
 * find the student whose case it is when its file does not name one.
 * @param {number} itype
 * @param {import('./fields.js').Printed} printed
 * @returns {string}
 */
export function dataSignature(itype, printed) {
  const data = GROUPS[itype].filter((g) => ['angles', 'fvec', 'tens', 'tensEngineering'].includes(g.name));
  return itype + '|' + data.map((g) => printed[g.name].join(',')).join('|');
}
