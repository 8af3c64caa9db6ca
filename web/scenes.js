// The scenes of the three rotations: the frames before and after each step,
// the axis it turns about, the angle's arcs part-way, and the words of each
// step for its caption.
import { COLOR } from './axes.js';
import { degrees } from './numbers.js';

/** @typedef {import('./axes.js').Scene} Scene */
/** @typedef {import('./drawings_data.js').DrawingData} DrawingData */

const AXIS = ['x', 'y', 'z'];
const PRIMES = ['', "'", "''", "'''"];
export const ANGLE = ['TETA', 'BETA', 'PSI'];
// Step s (1 to 3) turns about this axis of the frame before it: z, x', y''.
export const ABOUT = [-1, 2, 0, 1];

/** @type {(a: number, s: number) => string} axis a of the frame after step s */
export const axisName = (a, s) => AXIS[a] + PRIMES[s];

/**
 * The names of a frame's axes, with the axis of rotation named in both
 * frames ("z = z'") where it stays.
 * @param {number} step
 * @param {number} keep
 */
function names(step, keep) {
  return [0, 1, 2].map((a) => (a === keep ? axisName(a, step - 1) + ' = ' + axisName(a, step)
                                           : axisName(a, step)));
}

/**
 * The scene of step s with its rotation done to the fraction k / SAMPLES.
 * @param {DrawingData} data
 * @param {number} s
 * @param {number} k
 * @param {Scene['extra']} extras
 * @returns {Scene}
 */
export function stepScene(data, s, k, extras) {
  if (s === 0) {
    return { layers: [{ axes: data.frames[0], step: 0, style: 'after', names: names(0, -1) }],
             extra: extras };
  }
  const about = ABOUT[s];
  const samples = /** @type {number[][][]} */ (data.samples[s]);
  const now = samples[k];
  const before = data.frames[s - 1];
  /** @type {Scene['layers']} */
  const layers = [];
  if (s >= 2) layers.push({ axes: data.frames[0], step: 0, style: 'grey', names: names(0, -1) });
  layers.push({ axes: before, step: s - 1, style: 'before',
                names: [0, 1, 2].map((a) => (a === about ? null : axisName(a, s - 1))) });
  layers.push({ axes: now, step: s, style: 'after', names: names(s, about) });
  const turning = [0, 1, 2].filter((a) => a !== about);
  /** @param {number} a */
  const path = (a) => samples.slice(0, k + 1).map((frame) => frame[a]);
  return {
    layers,
    about: { vector: before[about], color: COLOR[about] },
    arcs: [{ points: path(turning[0]), radius: 0.42,
             label: `${ANGLE[s - 1]} = ${degrees(data.last.angles[s - 1])}` },
           { points: path(turning[1]), radius: 0.55, label: null }],
    extra: extras,
  };
}

/**
 * The caption of step s.
 * @param {DrawingData} data
 * @param {number} s
 */
export function captionOf(data, s) {
  if (s === 0) return 'Sistema original x-y-z (a derechas). Pulse «Paso siguiente» o «Animar».';
  const a = data.last.angles[s - 1];
  const about = axisName(ABOUT[s], s - 1);
  const from = axisName((ABOUT[s] + 1) % 3, s - 1);
  const to = axisName((ABOUT[s] + 2) % 3, s - 1);
  return `Paso ${s}: giro ${ANGLE[s - 1]} = ${degrees(a)} alrededor del eje ${about} ` +
         `(un ángulo positivo lleva ${from} hacia ${to}): ` +
         `${axisName(0, s - 1)}-${axisName(1, s - 1)}-${axisName(2, s - 1)} → ` +
         `${axisName(0, s)}-${axisName(1, s)}-${axisName(2, s)}.`;
}
