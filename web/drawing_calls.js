// The drawings' calls into the module (web/abi.h): the frames after each
// rotation and the direction cosines, the principal values and Mohr's
// circles, the force in both systems; results read by the layout's names.
import { doubles, lastRun, pageLayout } from './bridge.js';

/** @typedef {import('./bridge.js').ViraxialModule} ViraxialModule */
/** @typedef {{ status: number, out: number[] }} Result a status and the result's doubles */

/**
 * The calls, with one block of the module's memory kept for them.
 * @param {ViraxialModule} Module
 */
export function drawingCalls(Module) {
  const L = pageLayout(Module);
  const floatCount = 2 * Math.max(L.lastRun.size, 12);
  const doubleCount = Math.max(L.principal.size, L.frames.size, L.force.size);
  const F = Module._malloc(4 * floatCount + 8 * doubleCount);  // floats: the values passed in
  const D = F + 4 * floatCount;                                // doubles: a result
  /** @type {(at: number, values: number[]) => void} */
  const put = (at, values) => Module.HEAPF32.set(values, at >> 2);
  return {
    layout: L,
    lastRun: () => lastRun(Module),
    /** @type {(angles: number[]) => Result} */
    frames(angles) {
      put(F, angles);
      const status = Module._viraxial_frames(F, D);
      return { status, out: doubles(Module, D, L.frames.size) };
    },
    /** @type {(tensor: number[], angles: number[]) => Result} */
    principal(tensor, angles) {
      put(F, angles);
      put(F + 12, tensor);
      const status = Module._viraxial_principal(F + 12, F, D);
      return { status, out: doubles(Module, D, L.principal.size) };
    },
    /** @type {(force: number[], angles: number[]) => Result} */
    force(force, angles) {
      put(F, angles);
      put(F + 12, force);
      const status = Module._viraxial_force(F + 12, F, D);
      return { status, out: doubles(Module, D, L.force.size) };
    },
    dispose: () => Module._free(F),
  };
}

/** @typedef {ReturnType<typeof drawingCalls>} DrawingCalls */
