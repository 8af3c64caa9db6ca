// The explorer's case in its fields and sliders: the kind's fields shown and
// named, each field read as the program reads a typed value (with the reason
// when it cannot be), the aids' options, and a case put into the fields.
import { aid } from './numbers.js';

/** @typedef {import('./explorer_calls.js').ExplorerCalls} ExplorerCalls */
/** @typedef {import('./bridge.js').RunValues} RunValues */
/**
 * The case the program could read: its kind, values and what it computed.
 * @typedef {{ itype: number, values: number[], result: { status: number, n: number[], t: string[] } }} Good
 */
/**
 * The explorer: its root, its state, its fields and sliders by role.
 * @typedef {object} Explorer
 * @property {HTMLElement} root
 * @property {(selector: string) => HTMLElement} q
 * @property {(selector: string) => HTMLElement[]} qa
 * @property {{ itype: number, api: ExplorerCalls | null, edited: boolean, lastGood: Good | null,
 *   fromLink?: boolean, storagePending?: boolean }} state
 * @property {Record<string, HTMLInputElement>} fields
 * @property {Record<string, HTMLInputElement>} sliders
 * @property {HTMLElement} message
 * @property {() => void} update computes and shows everything from the fields
 * @property {() => void} kindChanged the check's steps for the kind
 */

/** @param {HTMLInputElement} input @returns {HTMLElement} the field's name */
const nameOf = (input) => /** @type {HTMLElement} */ (/** @type {HTMLElement} */ (input.parentElement)
  .querySelector('span'));

/**
 * The kind's fields shown and named, the cards of the kind shown.
 * @param {Explorer} x
 */
export function roles(x) {
  const { q, qa, state, fields } = x;
  const strain = state.itype === 3;
  const names = strain ? ['εx', 'εy', 'εz', 'γxy', 'γxz', 'γyz'] : ['σx', 'σy', 'σz', 'τxy', 'τxz', 'τyz'];
  for (let k = 0; k < 6; ++k) nameOf(fields['c' + k]).textContent = names[k];
  q('[data-role=tensor-legend]').textContent = strain
    ? 'Tensor de deformaciones (γ: deformaciones angulares ingenieriles, como las pide el programa)'
    : 'Tensor de tensiones';
  q('[data-role=force-fields]').hidden = state.itype !== 1;
  q('[data-role=tensor-fields]').hidden = state.itype === 1;
  qa('input[name=x-kind]').forEach((r) => {
    /** @type {HTMLInputElement} */ (r).checked = Number(/** @type {HTMLInputElement} */ (r).value) === state.itype;
  });
  for (const role of ['measures-card', 'mohr-card', 'cube-card', 'plane-card']) {
    q(`[data-role=${role}]`).hidden = state.itype === 1;
  }
  q('[data-role=traction-card]').hidden = state.itype !== 2;
  // The rhombus of the traction's plane is drawn for stress only.
  q('[data-role=mohr-rhombus]').hidden = state.itype !== 2;
  q('[data-role=force-card]').hidden = state.itype !== 1;
  q('[data-role=cube-title]').textContent = strain ? 'El elemento de deformaciones' : 'El elemento de tensiones';
  x.kindChanged();
}

/** @param {number} x @returns {number} a round range that holds x twice over */
function niceRange(x) {
  const a = Math.max(Math.abs(x) * 2, 1e-30);
  const p = Math.pow(10, Math.ceil(Math.log10(a)));
  return a <= p / 2 ? p / 2 : p;
}

/**
 * A slider at `value`, its range refitted when asked or when it falls outside.
 * @param {Explorer} x
 * @param {string} role
 * @param {number} value
 * @param {boolean} fit
 */
export function setSlider(x, role, value, fit) {
  const s = x.sliders[role];
  // Any value in the range, so that the slider shows the typed decimals.
  if (role[0] === 'a') {
    s.min = '-360'; s.max = '360'; s.step = 'any';
  } else if (fit || !(Math.abs(value) <= Number(s.max))) {
    const r = Number.isFinite(value) && value !== 0 ? niceRange(value) : 100;
    s.min = String(-r); s.max = String(r); s.step = 'any';
  }
  if (Number.isFinite(value)) s.value = String(value);
}

/**
 * The fields as the program reads them: the values, whether all could be
 * read, and the problems in words.
 * @param {Explorer} x
 */
export function readFields(x) {
  const api = /** @type {ExplorerCalls} */ (x.state.api);
  const values = new Array(api.L.in.size).fill(0);
  /** @type {string[]} */
  const problems = [];
  const F = api.L.field;
  /** @type {(role: string, at: number) => boolean} */
  const put = (role, at) => {
    const input = x.fields[role];
    const r = api.read(input.value);
    input.classList.toggle('x-bad', r.status !== F.ok && r.status !== F.more);
    const name = nameOf(input).textContent;
    if (r.status === F.ok || r.status === F.more) {
      values[at] = r.value;
      if (r.status === F.more) problems.push(`${name}: el programa lee solo el primer valor (${aid(r.value)}); la coma y el blanco separan valores, el punto es el decimal.`);
      return true;
    }
    if (r.status === F.empty) problems.push(`${name}: falta el valor.`);
    else if (r.status === F.tooLarge) problems.push(`${name}: el valor no cabe en precisión simple (más de 3.4E+38).`);
    else problems.push(`${name}: el programa no puede leer «${input.value}» como número.`);
    return false;
  };
  let ok = true;
  const L = api.L.in;
  for (let i = 0; i < 3; ++i) ok = put('a' + i, L.angles + i) && ok;
  if (x.state.itype === 1) {
    for (let i = 0; i < 3; ++i) ok = put('f' + i, L.force + i) && ok;
  } else {
    for (let i = 0; i < 3; ++i) ok = put('c' + i, L.normal + i) && ok;
    for (let i = 0; i < 3; ++i) ok = put('c' + (3 + i), L.shear + i) && ok;
  }
  return { ok, values, problems };
}

/**
 * The aids' options: the yield stress, the traction's normal, the plane rotation.
 * @param {Explorer} x
 */
export function options(x) {
  const { q } = x;
  const api = /** @type {ExplorerCalls} */ (x.state.api);
  const L = api.L.options;
  const o = new Array(L.size).fill(0);
  /** @param {string} selector */
  const value = (selector) => /** @type {HTMLInputElement} */ (q(selector)).value;
  const y = api.read(value('[data-role=yield]'));
  o[L.yield] = y.status === api.L.field.ok ? y.value : 0;
  let n;
  if (value('input[name=x-normal]:checked') === 'angles') {
    const DEG = Math.PI / 180;
    const phi = Number(value('[data-normal-angle="0"]')) * DEG;
    const theta = Number(value('[data-normal-angle="1"]')) * DEG;
    n = [Math.sin(phi) * Math.cos(theta), Math.sin(phi) * Math.sin(theta), Math.cos(phi)];
  } else {
    n = [0, 1, 2].map((i) => {
      const r = api.read(value(`[data-normal="${i}"]`));
      return r.status === api.L.field.ok ? r.value : NaN;
    });
  }
  o[L.normal] = n[0]; o[L.normal + 1] = n[1]; o[L.normal + 2] = n[2];
  o[L.axis] = Number(value('[data-role=plane-axis]'));
  o[L.angle] = Number(value('[data-role=plane-angle]'));
  return o;
}

/**
 * The case from the fields' texts (the angles, then the components as the
 * dialogue asks for them): fills the fields and updates.
 * @param {Explorer} x
 * @param {number} itype
 * @param {string[]} angleTexts
 * @param {string[]} partTexts
 * @param {boolean} [fit] refits the sliders' ranges
 */
export function setCase(x, itype, angleTexts, partTexts, fit = true) {
  x.state.itype = itype;
  roles(x);
  for (let i = 0; i < 3; ++i) {
    x.fields['a' + i].value = angleTexts[i];
    setSlider(x, 'a' + i, Number(angleTexts[i]), true);
  }
  const prefix = itype === 1 ? 'f' : 'c';
  partTexts.forEach((text, i) => {
    x.fields[prefix + i].value = text;
    setSlider(x, prefix + i, Number(text), fit);
  });
  x.update();
}

/**
 * A run's values in the fields: the angles, the force, the tensor column by
 * column (a strain's tensorial shears doubled back to the engineering ones
 * the dialogue asks for).
 * @param {RunValues} run
 * @param {(x: number) => string} shortest
 * @returns {{ itype: number, angles: string[], parts: string[] }}
 */
export function runTexts(run, shortest) {
  const angles = run.angles.map(shortest);
  if (run.itype === 1) return { itype: 1, angles, parts: run.force.map(shortest) };
  const t = run.tensor;  // column by column
  const itype = run.itype === 2 ? 2 : 3;
  const shear = [t[3], t[6], t[7]].map((v) => (itype === 3 ? Math.fround(v * 2) : v));
  return { itype, angles, parts: [t[0], t[4], t[8]].concat(shear).map(shortest) };
}

/**
 * Angles.txt and Tensor.txt of the case as the program writes them, or null.
 * @param {Explorer} x
 * @returns {Record<string, string> | null}
 */
export function caseFiles(x) {
  const g = x.state.lastGood;
  if (!g) return null;
  const T = /** @type {ExplorerCalls} */ (x.state.api).L.texts;
  const t = g.result.t;
  const angles = [0, 1, 2].map((i) => t[T.fileAngles + i]).join(' ') + '\r\n';
  let tensor = g.itype + '\r\n';
  if (g.itype === 1) {
    tensor += [0, 1, 2].map((i) => t[T.fileForce + i]).join(' ') + '\r\n';
  } else {
    for (let i = 0; i < 3; ++i) tensor += [0, 1, 2].map((j) => t[T.fileTens + 3 * i + j]).join(' ') + '\r\n';
  }
  return { 'Angles.txt': angles, 'Tensor.txt': tensor };
}
