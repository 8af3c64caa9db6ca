// The fields a report prints, by quantity type, in the order of answer.txt, and the
// case's values as the program holds them once read.

/**
 * @typedef {object} Group
 * @property {string} name   the explorer's name of the texts (explorer_abi.h)
 * @property {number} count
 * @property {string} label  in Spanish, for the verdicts
 */

/** @type {Record<string, Group>} */
const G = {
  tens: { name: 'tens', count: 9, label: 'el tensor de x-y-z' },
  tensEngineering: { name: 'tensEngineering', count: 9, label: 'el tensor de x-y-z con las γ ingenieriles' },
  fvec: { name: 'fvec', count: 3, label: 'la fuerza en x-y-z' },
  angles: { name: 'angles', count: 3, label: 'los ángulos de giro' },
  dcm: { name: 'dcm', count: 9, label: 'los cosenos directores' },
  axang: { name: 'axang', count: 9, label: 'los ángulos entre los ejes' },
  fvecn: { name: 'fvecn', count: 3, label: 'la fuerza transformada' },
  fmag: { name: 'fmag', count: 1, label: 'el módulo' },
  tensn: { name: 'tensn', count: 9, label: 'el tensor transformado' },
  tensnEngineering: { name: 'tensnEngineering', count: 9, label: 'el tensor transformado con las γ ingenieriles' },
  tinv: { name: 'tinv', count: 3, label: 'los invariantes' },
};

/** The groups of each type's report, in its order. @type {Record<number, Group[]>} */
export const GROUPS = {
  1: [G.fvec, G.angles, G.dcm, G.axang, G.fvecn, G.fmag],
  2: [G.tens, G.angles, G.dcm, G.axang, G.tensn, G.tinv],
  3: [G.tens, G.tensEngineering, G.angles, G.dcm, G.axang, G.tensn, G.tensnEngineering, G.tinv],
};

/** The names of the components, as the dialogue asks for them. @type {Record<number, string[]>} */
export const COMPONENT_NAMES = {
  1: ['Fx', 'Fy', 'Fz'],
  2: ['σxx', 'σyy', 'σzz', 'τxy', 'τxz', 'τyz'],
  3: ['εxx', 'εyy', 'εzz', 'γxy', 'γxz', 'γyz'],
};
export const ANGLE_NAMES = ['TETA', 'BETA', 'PSI'];

/**
 * @typedef {Record<string, string[]>} Printed  the printed fields by group name, each trimmed
 */

/**
 * The case's printed fields, as the report prints them (blanks around a field taken off).
 * @param {import('./module.js').Program} program
 * @param {number} itype
 * @param {Float32Array} values  the explorer's input (angles, force, normal, shears)
 * @returns {Printed}
 */
export function printedOf(program, itype, values) {
  const texts = program.explore(itype, values);
  const at = program.layout.texts;
  /** @type {Printed} */
  const out = {};
  for (const group of GROUPS[itype]) {
    out[group.name] = texts.slice(at[group.name], at[group.name] + group.count).map((t) => t.trim());
  }
  return out;
}

/**
 * The explorer's input for a case typed as texts; null where the program cannot read a value.
 * @param {import('./module.js').Program} program
 * @param {number} itype
 * @param {string[]} angles
 * @param {string[]} parts
 * @returns {Float32Array|null}
 */
export function inputOf(program, itype, angles, parts) {
  const L = program.layout;
  const values = new Float32Array(L.in.size);
  const read = (/** @type {string} */ text) => {
    const r = program.read(text);
    return r.status === L.field.ok ? r.value : NaN;
  };
  angles.forEach((t, i) => { values[L.in.angles + i] = read(t); });
  if (itype === 1) parts.forEach((t, i) => { values[L.in.force + i] = read(t); });
  else parts.forEach((t, i) => { values[(i < 3 ? L.in.normal : L.in.shear - 3) + i] = read(t); });
  return values.every((v) => !Number.isNaN(v)) ? values : null;
}

/**
 * The components of an input, in the order typed (3 for a force, 6 for a tensor).
 * @param {import('./module.js').Program} program
 * @param {number} itype
 * @param {Float32Array} values
 * @returns {number[]}
 */
export function componentsOf(program, itype, values) {
  const L = program.layout;
  if (itype === 1) return Array.from(values.subarray(L.in.force, L.in.force + 3));
  return Array.from(values.subarray(L.in.normal, L.in.normal + 3)).concat(
      Array.from(values.subarray(L.in.shear, L.in.shear + 3)));
}

/**
 * Sets the components of an input, in the order typed.
 * @param {import('./module.js').Program} program
 * @param {number} itype
 * @param {Float32Array} values
 * @param {number[]} components
 */
export function setComponents(program, itype, values, components) {
  const L = program.layout;
  components.forEach((v, i) => {
    values[itype === 1 ? L.in.force + i : (i < 3 ? L.in.normal + i : L.in.shear + i - 3)] = v;
  });
}

/**
 * The printed texts of the components as typed, from a report's fields: the force's
 * echo, or the tensor's normal members and the shears as the dialogue took them
 * (for strain the engineering display, which shows what was typed).
 * @param {number} itype
 * @param {Printed} printed
 * @returns {string[]}
 */
export function typedTextsOf(itype, printed) {
  if (itype === 1) return printed.fvec.slice();
  const t = printed.tens;
  const shears = itype === 3 ? printed.tensEngineering : t;
  return [t[0], t[4], t[8], shears[1], shears[2], shears[5]];
}
