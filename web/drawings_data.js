// Everything the drawings of a run show, from the module: the angles and the
// quantity the dialogue confirmed (viraxial_last_run, single precision as the
// run holds them), the axes after each rotation and part-way through it (the
// module's frames of TETA·t, then BETA·t, then PSI·t), the direction cosines,
// the principal values, circles and angles or the force in both systems, and
// every number in the report's form (viraxial_format_e12_6).
import { e12 } from './bridge.js';

/** @typedef {import('./drawing_calls.js').DrawingCalls} DrawingCalls */
/** @typedef {import('./bridge.js').RunValues} RunValues */
/** @typedef {import('./mohr.js').MohrPoint} MohrPoint */
/** @typedef {number[][]} Frame three axes, rows in x-y-z */
/**
 * @typedef {object} Principal
 * @property {number[]} values
 * @property {number[][]} axes
 * @property {number} maxShear
 * @property {number} gammaMax
 * @property {number} vonMises
 * @property {number} octNormal
 * @property {number} octShear
 * @property {{ centre: number, radius: number }[]} circles
 * @property {MohrPoint[]} oldPoints
 * @property {MohrPoint[]} newPoints
 * @property {number[]} angles
 * @property {boolean} quarterTurn
 */
/**
 * @typedef {object} DrawingData
 * @property {RunValues} last
 * @property {'force' | 'stress' | 'strain'} kind
 * @property {Frame[]} frames x-y-z and the frames after each rotation
 * @property {number[][]} dcm
 * @property {(Frame[] | null)[]} samples each rotation part-way
 * @property {{ old: number[], new: number[], magnitude: number }} [force]
 * @property {Principal} [principal]
 * @property {Record<string, any>} text the numbers in the report's form
 */

export const SAMPLES = 48;  // frames computed along each rotation

/** @type {(L: Record<string, Record<string, number>>, out: number[], s: number) => Frame} */
const frameOf = (L, out, s) => [0, 1, 2].map((a) => out.slice(L.frames.frame * s + 3 * a,
                                                             L.frames.frame * s + 3 * a + 3));

/**
 * The frames of each rotation part-way.
 * @param {DrawingCalls} api
 * @param {number[]} angles
 */
function samplesOf(api, angles) {
  const [teta, beta, psi] = angles;
  /** @type {(Frame[] | null)[]} */
  const samples = [null];
  for (let s = 1; s <= 3; ++s) {
    const list = [];
    for (let k = 0; k <= SAMPLES; ++k) {
      const t = k / SAMPLES;
      const part = s === 1 ? [t * teta, 0, 0] : s === 2 ? [teta, t * beta, 0] : [teta, beta, t * psi];
      list.push(frameOf(api.layout, api.frames(part).out, s));
    }
    samples.push(list);
  }
  return samples;
}

/**
 * The principal values and axes, Mohr's circles and points, the angles to
 * the principal axes.
 * @param {number[]} o the result of viraxial_principal
 * @param {Record<string, number>} at its layout
 * @returns {Principal}
 */
function principalOf(o, at) {
  /** @param {number} i */
  const pair = (i) => ({ normal: o[i], shear: o[i + 1] });
  return {
    values: o.slice(at.values, at.values + 3),
    axes: [0, 1, 2].map((k) => o.slice(at.axes + 3 * k, at.axes + 3 * k + 3)),
    maxShear: o[at.maxShear], gammaMax: o[at.gammaMax], vonMises: o[at.vonMises],
    octNormal: o[at.octahedralNormal], octShear: o[at.octahedralShear],
    circles: [0, 1, 2].map((k) => ({ centre: o[at.circles + 2 * k], radius: o[at.circles + 2 * k + 1] })),
    oldPoints: [0, 1, 2].map((k) => pair(at.points + 2 * k)),
    newPoints: [0, 1, 2].map((k) => pair(at.newPoints + 2 * k)),
    angles: o.slice(at.angles, at.angles + 3),
    quarterTurn: o[at.quarterTurn] === 1,
  };
}

/**
 * @param {Principal} q
 * @param {(x: number) => string} e
 */
const principalText = (q, e) => ({
  values: q.values.map(e),
  axes: q.axes.map((n) => n.map(e)),
  maxShear: e(q.maxShear), gammaMax: e(q.gammaMax), vonMises: e(q.vonMises),
  octNormal: e(q.octNormal), octShear: e(q.octShear),
  oldPoints: q.oldPoints.map((pt) => [e(pt.normal), e(pt.shear)]),
  newPoints: q.newPoints.map((pt) => [e(pt.normal), e(pt.shear)]),
  angles: q.angles.map(e),
});

/**
 * Everything the drawings show, or null with no run, or { failed } when the
 * module refused the run's values.
 * @param {DrawingCalls} api
 * @param {import('./viraxial.js').ViraxialModule} Module
 * @returns {DrawingData | { failed: true } | null}
 */
export function compute(api, Module) {
  const L = api.layout;
  const last = api.lastRun();
  if (!last) return null;
  const f = api.frames(last.angles);
  if (f.status !== 0) return { failed: true };
  /** @param {number} x */
  const e = (x) => e12(Module, x);
  const dcm = [0, 1, 2].map((i) => f.out.slice(L.frames.dcm + 3 * i, L.frames.dcm + 3 * i + 3));
  /** @type {DrawingData} */
  const data = {
    last,
    kind: last.itype === 1 ? 'force' : last.itype === 2 ? 'stress' : 'strain',
    frames: [0, 1, 2, 3].map((s) => frameOf(L, f.out, s)),
    dcm,
    samples: samplesOf(api, last.angles),
    text: { angles: last.angles.map(e), dcm: dcm.map((row) => row.map(e)) },
  };
  if (data.kind === 'force') {
    const g = api.force(last.force, last.angles).out;
    const at = L.force;
    const force = { old: g.slice(at.old, at.old + 3), new: g.slice(at.new, at.new + 3),
                    magnitude: g[at.magnitude] };
    data.force = force;
    data.text.force = { old: force.old.map(e), new: force.new.map(e), magnitude: e(force.magnitude) };
    return data;
  }
  const p = api.principal(last.tensor, last.angles);
  if (p.status !== 0) return { failed: true };
  data.principal = principalOf(p.out, L.principal);
  data.text.principal = principalText(data.principal, e);
  return data;
}
