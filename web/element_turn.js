// A frame part-way through a rotation: the frame before it turned about one
// of its own axes by a fraction of the angle that leads to the frame after.
import { add, dot, scale } from './numbers.js';

/** @type {(a: number[], b: number[]) => number[]} */
export const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

/**
 * The frame `before` turned about its axis `about` by the fraction t of the
 * turn that takes it to `after` (the turn under half a revolution either way).
 * @param {number[][]} before
 * @param {number[][]} after
 * @param {number} about
 * @param {number} t
 */
export function turnedFrame(before, after, about, t) {
  const axis = before[about];
  const one = (about + 1) % 3;
  const angle = Math.atan2(dot(after[one], cross(axis, before[one])), dot(after[one], before[one]));
  const c = Math.cos(angle * t);
  const s = Math.sin(angle * t);
  return before.map((v, a) => (a === about ? v : add(scale(v, c), scale(cross(axis, v), s))));
}
