// The explorer's calls into the module (web/explorer_abi.h): a field read as
// the dialogue reads a typed value, the shortest decimal of a single, a whole
// case computed and printed by the program's routines, the check of a hand
// calculation, and Angles.txt and Tensor.txt read as the program reads them.
import { explorerLayout, floats, lastRun, runValues, withMemory } from './bridge.js';

/** @typedef {import('./bridge.js').ViraxialModule} ViraxialModule */
/** @typedef {import('./bridge.js').RunValues} RunValues */

const STRING = 1024;  // bytes for a field's or a check's text

/**
 * Bytes in the module's memory, ended by a NUL; the caller frees them.
 * @param {ViraxialModule} Module
 * @param {Uint8Array} bytes
 */
function putBytes(Module, bytes) {
  const at = Module._malloc(bytes.length + 1);
  Module.HEAPU8.set(bytes, at);
  Module.HEAPU8[at + bytes.length] = 0;
  return at;
}

/**
 * Angles.txt and Tensor.txt (bytes, the first 64 KiB of each) as the program
 * reads them (viraxial_explorer_files): a run's values, or null.
 * @param {ViraxialModule} Module
 * @param {Record<string, number>} F the layout of the result
 * @param {Uint8Array} angles
 * @param {Uint8Array} tensor
 * @returns {RunValues | null}
 */
function readFiles(Module, F, angles, tensor) {
  const a = putBytes(Module, angles.subarray(0, 1 << 16));
  const t = putBytes(Module, tensor.subarray(0, 1 << 16));
  try {
    return withMemory(Module, 4 * (F.size + 1), (out) => {
      if (Module._viraxial_explorer_files(a, t, out, out + 4) !== 1) return null;
      return runValues(Module.HEAP32[out >> 2], floats(Module, out + 4, F.size), F);
    });
  } finally {
    Module._free(a);
    Module._free(t);
  }
}

/**
 * The calls, with the module's memory they need kept until dispose().
 * @param {ViraxialModule} Module
 */
export function explorerCalls(Module) {
  const L = explorerLayout(Module);
  const inAt = Module._malloc(4 * L.in.size);
  const optionsAt = Module._malloc(8 * L.options.size);
  const numbersAt = Module._malloc(8 * L.numbers.size);
  const textsAt = Module._malloc(L.texts.slot * L.texts.size);
  const checkAt = Module._malloc(4 * L.check.size);
  const valueAt = Module._malloc(8);
  const stringAt = Module._malloc(STRING);
  const utf8 = new TextEncoder();
  /** @param {string} text */
  const putString = (text) => {
    const bytes = utf8.encode(text).subarray(0, STRING - 1);
    Module.HEAPU8.set(bytes, stringAt);
    Module.HEAPU8[stringAt + bytes.length] = 0;
  };
  return {
    L,
    /**
     * A field read as the dialogue reads a typed value: a status of L.field.
     * @param {string} field
     */
    read(field) {
      putString(field);
      const status = Module._viraxial_explorer_read(stringAt, valueAt);
      return { status, value: Module.HEAPF32[valueAt >> 2] };
    },
    /** @param {number} x @returns {string} the shortest decimal of x as a single */
    shortest(x) {
      Module.HEAPF32[valueAt >> 2] = x;
      if (Module._viraxial_explorer_shortest(Module.HEAPF32[valueAt >> 2], stringAt) !== 0) return '';
      return Module.UTF8ToString(stringAt);
    },
    /**
     * The case: the numbers (L.numbers) and the printed texts (L.texts).
     * @param {number} itype
     * @param {number[]} values
     * @param {number[]} options
     */
    explore(itype, values, options) {
      Module.HEAPF32.set(values, inAt >> 2);
      Module.HEAPF64.set(options, optionsAt >> 3);
      const status = Module._viraxial_explore(itype, inAt, optionsAt, numbersAt, textsAt);
      const n = Array.from(Module.HEAPF64.subarray(numbersAt >> 3, (numbersAt >> 3) + L.numbers.size));
      /** @type {string[]} */
      const t = [];
      for (let i = 0; i < L.texts.size; ++i) t.push(Module.UTF8ToString(textsAt + L.texts.slot * i));
      return { status, n, t };
    },
    /**
     * The check of typed numbers for a step: the layout's L.check.
     * @param {number} step
     * @param {number} itype
     * @param {number[]} values
     * @param {string[]} typed
     */
    check(step, itype, values, typed) {
      Module.HEAPF32.set(values, inAt >> 2);
      putString(typed.join('\t'));
      Module._viraxial_explorer_check(step, itype, inAt, stringAt, checkAt);
      return Array.from(Module.HEAP32.subarray(checkAt >> 2, (checkAt >> 2) + L.check.size));
    },
    /** @returns {RunValues | null} the last run's values when its report was complete */
    lastRun: () => lastRun(Module),
    /**
     * Angles.txt and Tensor.txt (bytes) as the program reads them, or null.
     * @param {Uint8Array} angles
     * @param {Uint8Array} tensor
     */
    files: (angles, tensor) => readFiles(Module, L.files, angles, tensor),
    dispose() {
      for (const at of [inAt, optionsAt, numbersAt, textsAt, checkAt, valueAt, stringAt]) Module._free(at);
    },
  };
}

/** @typedef {ReturnType<typeof explorerCalls>} ExplorerCalls */
