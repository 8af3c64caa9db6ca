// A student's report judged against the student's case, by the program's own digits:
//   "bien"  the report is the program's for the case;
//   "mal"   the program's report for other data (which: an angle, a component, the
//           shears in the order xy, yz, zx, degrees typed as radians, the type), or
//           numbers that do not follow from the report's own data (which fields).
//
// The report's own data are found from its printed fields: each printed value that is
// the student's own value printed is taken as the student's exact value; another
// component is read from its printed digits; another angle, printed to one decimal
// only, is worked back from the direction cosines and kept when the program, run on
// it, prints the report's cosines.

import { ANGLE_NAMES, COMPONENT_NAMES, GROUPS, componentsOf, printedOf, setComponents, typedTextsOf }
  from './fields.js';
import { TYPE_NAMES } from './cases.js';

/**
 * @typedef {object} Own  the student's case: its type, its values as read, and as typed
 * @property {number} itype
 * @property {Float32Array} values
 * @property {string[]} angles
 * @property {string[]} parts
 */

/**
 * @typedef {object} Verdict
 * @property {'bien'|'mal'} verdict
 * @property {string} detail  in Spanish
 */

/**
 * The groups whose printed fields differ, each with the count that differs.
 * @param {number} itype
 * @param {import('./fields.js').Printed} a
 * @param {import('./fields.js').Printed} b
 * @returns {{label: string, differ: number, count: number, name: string}[]}
 */
export function differences(itype, a, b) {
  const out = [];
  for (const g of GROUPS[itype]) {
    const differ = a[g.name].filter((t, i) => t !== b[g.name][i]).length;
    if (differ) out.push({ label: g.label, differ, count: g.count, name: g.name });
  }
  return out;
}

const DEG = Math.PI / 180;

/**
 * The angles in degrees whose rotations give a direction-cosine matrix (row by row):
 * both branches, since cos BETA may be negative.
 * @param {number[]} d
 * @returns {number[][]}
 */
function anglesFromCosines(d) {
  const beta = Math.asin(Math.max(-1, Math.min(1, d[5]))) / DEG;
  const teta = Math.atan2(-d[3], d[4]) / DEG;
  const psi = Math.atan2(-d[2], d[8]) / DEG;
  return [[teta, beta, psi], [teta + 180, 180 - beta, psi + 180]];
}

/**
 * Decimal texts near an angle whose one-decimal print could be the report's.
 * @param {number} angle  worked back, degrees
 * @param {string} printed  the report's field
 * @returns {string[]}
 */
function nearTexts(angle, printed) {
  const p = Number(printed);
  const out = [];
  for (let k = -3; k <= 3; ++k) {
    const a = angle + 360 * k;
    const fits = Number.isFinite(p) ? Math.abs(a - p) <= 0.0501 : a <= -99.95 || a >= 999.95;
    if (!fits) continue;
    for (let d = 0; d <= 4; ++d) out.push(String(Number(a.toFixed(d))));
  }
  return out;
}

/**
 * The report's own input: the student's values where the report prints them, the
 * others from the report's digits, the angles chosen to give the report's cosines.
 * @param {import('./module.js').Program} program
 * @param {number} itype  the report's type
 * @param {import('./fields.js').Printed} report
 * @param {Own} own  the student's case
 * @returns {{values: Float32Array, angleTexts: string[]}}
 */
function reportInput(program, itype, report, own) {
  const L = program.layout;
  const values = new Float32Array(L.in.size);
  const sameKind = (itype === 1) === (own.itype === 1);
  if (sameKind) values.set(own.values);
  else values.set(own.values.subarray(L.in.angles, L.in.angles + 3), L.in.angles);
  const mine = printedOf(program, itype, values);
  const typed = typedTextsOf(itype, report);
  const wanted = typedTextsOf(itype, mine);
  const components = componentsOf(program, itype, values).map((v, i) =>
    (sameKind && typed[i] === wanted[i] ? v : readNumber(program, typed[i])));
  setComponents(program, itype, values, components);
  const angleTexts = ANGLE_NAMES.map(() => '');
  /** @type {string[][]} */
  const choices = [0, 1, 2].map((i) => {
    if (report.angles[i] === mine.angles[i]) return [''];
    const list = [report.angles[i]];
    const base = own.values[L.in.angles + i];
    list.push(String(-base), ...[2, 3, 4].map((d) => String(Number((base * DEG).toFixed(d)))));
    return list;
  });
  const cosines = report.dcm.map(Number);
  if (cosines.every(Number.isFinite)) {
    for (const branch of anglesFromCosines(cosines)) {
      branch.forEach((a, i) => { if (choices[i][0] !== '') choices[i].push(...nearTexts(a, report.angles[i])); });
    }
  }
  // The student's own angle last: it wins only where the report's cosines follow from it
  // (an angle's print edited by hand).
  choices.forEach((c) => { if (c[0] !== '') c.push(''); });
  const best = bestAngles(program, itype, values, report, choices.map((c) => [...new Set(c)]));
  best.forEach((text, i) => {
    if (text === '') return;
    values[L.in.angles + i] = readNumber(program, text);
    angleTexts[i] = text;
  });
  return { values, angleTexts };
}

/**
 * A printed or typed number as the program reads it; NaN when it cannot.
 * @param {import('./module.js').Program} program
 * @param {string} text
 * @returns {number}
 */
function readNumber(program, text) {
  const r = program.read(text);
  return r.status === program.layout.field.ok ? r.value : NaN;
}

/**
 * The choice of angle texts ('' keeps the input's) whose run prints most of the
 * report's angles and cosines, the first that prints them all.
 * @param {import('./module.js').Program} program
 * @param {number} itype
 * @param {Float32Array} values
 * @param {import('./fields.js').Printed} report
 * @param {string[][]} choices
 * @returns {string[]}
 */
function bestAngles(program, itype, values, report, choices) {
  const L = program.layout;
  let best = choices.map((c) => c[0]);
  let bestScore = -1;
  const trial = new Float32Array(values);
  const limit = 400;
  let tried = 0;
  for (const a of choices[0]) for (const b of choices[1]) for (const c of choices[2]) {
    if (++tried > limit) return best;
    [a, b, c].forEach((t, i) => { trial[L.in.angles + i] = t === '' ? values[L.in.angles + i] : readNumber(program, t); });
    if (Array.from(trial.subarray(L.in.angles, L.in.angles + 3)).some(Number.isNaN)) continue;
    const p = printedOf(program, itype, trial);
    const score = p.dcm.filter((t, i) => t === report.dcm[i]).length +
                  p.angles.filter((t, i) => t === report.angles[i]).length;
    if (score > bestScore) {
      best = [a, b, c];
      bestScore = score;
      if (score === 12) return best;
    }
  }
  return best;
}

/**
 * How the report's data differ from the student's case, in Spanish.
 * @param {import('./module.js').Program} program
 * @param {number} itype  the report's
 * @param {{values: Float32Array, angleTexts: string[]}} input  the report's
 * @param {Own} own
 * @returns {string[]}
 */
function dataSlips(program, itype, input, own) {
  const L = program.layout;
  const out = [];
  if (itype !== own.itype) out.push('el tipo: ' + TYPE_NAMES[itype].toLowerCase() + ' en lugar de ' +
                                    TYPE_NAMES[own.itype].toLowerCase());
  /** @type {string[]} */
  const radians = [];
  ANGLE_NAMES.forEach((name, i) => {
    const mine = own.values[L.in.angles + i];
    const theirs = input.values[L.in.angles + i];
    if (theirs === mine) return;
    if (mine !== 0 && Math.abs(theirs - mine * DEG) <= 0.006 * Math.max(1, Math.abs(mine * DEG))) radians.push(name);
    else if (theirs === -mine) out.push(name + ' con el signo cambiado');
    else out.push(name + ' = ' + (input.angleTexts[i] || program.shortest(theirs)) + ' en lugar de ' + own.angles[i]);
  });
  if (radians.length) out.push('los grados escritos como radianes (' + radians.join(', ') + ')');
  if ((itype === 1) !== (own.itype === 1)) return out;
  const mine = componentsOf(program, own.itype, own.values);
  const theirs = componentsOf(program, itype, input.values);
  const differs = theirs.map((v, i) => v !== mine[i] && !(Number.isNaN(v) && Number.isNaN(mine[i])));
  if (itype !== 1 && differs[4] && differs[5] && theirs[4] === mine[5] && theirs[5] === mine[4] &&
      !differs[0] && !differs[1] && !differs[2] && !differs[3]) {
    out.push('las cortantes en el orden xy, yz, zx en lugar de xy, xz, yz');
    return out;
  }
  if (itype === 3 && [3, 4, 5].some((i) => differs[i]) &&
      [3, 4, 5].every((i) => theirs[i] === Math.fround(mine[i] / 2)) && !differs[0] && !differs[1] && !differs[2]) {
    out.push('las deformaciones angulares tensoriales (γ/2) en lugar de las ingenieriles γ');
    return out;
  }
  const names = COMPONENT_NAMES[itype];
  differs.forEach((d, i) => {
    if (d) out.push(names[i] + ' = ' + (Number.isNaN(theirs[i]) ? '?' : program.shortest(theirs[i])) + ' en lugar de ' + own.parts[i]);
  });
  return out;
}

/**
 * Judges a report against a student's case.
 * @param {import('./module.js').Program} program
 * @param {{itype: number, printed: import('./fields.js').Printed}} report
 * @param {Own} own
 * @returns {Verdict}
 */
export function judge(program, report, own) {
  if (report.itype === own.itype &&
      differences(own.itype, report.printed, printedOf(program, own.itype, own.values)).length === 0) {
    return { verdict: 'bien', detail: 'el informe del programa para su caso' };
  }
  const input = reportInput(program, report.itype, report.printed, own);
  const slips = dataSlips(program, report.itype, input, own);
  const edited = differences(report.itype, report.printed, printedOf(program, report.itype, input.values));
  const parts = [];
  if (slips.length) parts.push('datos distintos de los de su caso: ' + slips.join('; '));
  if (edited.length) {
    parts.push('números que no salen de sus propios datos (editados a mano): ' +
               edited.map((e) => e.label + (e.count > 1 ? ' (' + e.differ + ' de ' + e.count + ')' : '')).join(', '));
  }
  if (!parts.length) parts.push('el informe no es el de su caso');
  return { verdict: 'mal', detail: parts.join('. ') };
}
