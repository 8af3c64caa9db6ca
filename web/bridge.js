// The bridge to viraxial's WebAssembly module (viraxial.js, built from the
// program's own sources): the module made for a host, its layouts by name
// (viraxial_layout, viraxial_explorer_layout: every offset into a result comes
// from there), and its entry points called with arrays in its memory. Every
// number the page shows comes through here from the program's routines.
import createViraxial from './viraxial.js';

/** @typedef {import('./viraxial.js').ViraxialModule} ViraxialModule */
/** @typedef {import('./viraxial.js').Host} Host */
/** @typedef {Record<string, Record<string, number>>} Layout groups of named offsets */
/**
 * The values a run confirmed (or files hold): the type (1 force, 2 stress,
 * 3 strain), the angles, the force, the tensor column by column.
 * @typedef {{ itype: number, angles: number[], force: number[], tensor: number[] }} RunValues
 */

/**
 * The module, made for `host` (the platform layer calls it as Module.host).
 * @param {Host} host
 * @returns {Promise<ViraxialModule>}
 */
export function loadModule(host) {
  return createViraxial({ host });
}

/** @type {WeakMap<ViraxialModule, { page?: Layout, explorer?: Layout }>} */
const layouts = new WeakMap();

/**
 * @param {ViraxialModule} Module
 * @param {'page' | 'explorer'} which
 * @returns {Layout}
 */
function layoutFrom(Module, which) {
  let kept = layouts.get(Module);
  if (!kept) layouts.set(Module, (kept = {}));
  let layout = kept[which];
  if (!layout) {
    const at = which === 'page' ? Module._viraxial_layout() : Module._viraxial_explorer_layout();
    layout = kept[which] = /** @type {Layout} */ (JSON.parse(Module.UTF8ToString(at)));
  }
  return layout;
}

/**
 * The layouts of the page's entry points (web/abi.h).
 * @param {ViraxialModule} Module
 * @returns {Layout}
 */
export const pageLayout = (Module) => layoutFrom(Module, 'page');

/**
 * The layouts of the explorer's entry points (web/explorer_abi.h).
 * @param {ViraxialModule} Module
 * @returns {Layout}
 */
export const explorerLayout = (Module) => layoutFrom(Module, 'explorer');

/**
 * Runs `work` with `size` bytes of the module's memory, freed after.
 * @template T
 * @param {ViraxialModule} Module
 * @param {number} size
 * @param {(at: number) => T} work
 * @returns {T}
 */
export function withMemory(Module, size, work) {
  const at = Module._malloc(size);
  try {
    return work(at);
  } finally {
    Module._free(at);
  }
}

/**
 * `count` floats of the module's memory from byte `at`.
 * @param {ViraxialModule} Module
 * @param {number} at
 * @param {number} count
 * @returns {number[]}
 */
export const floats = (Module, at, count) =>
  Array.from(Module.HEAPF32.subarray(at >> 2, (at >> 2) + count));

/**
 * `count` doubles of the module's memory from byte `at`.
 * @param {ViraxialModule} Module
 * @param {number} at
 * @param {number} count
 * @returns {number[]}
 */
export const doubles = (Module, at, count) =>
  Array.from(Module.HEAPF64.subarray(at >> 3, (at >> 3) + count));

/**
 * Run values from `count` floats laid out as `at` says (angles, force, tensor).
 * @param {number} itype
 * @param {number[]} v
 * @param {Record<string, number>} at
 * @returns {RunValues}
 */
export const runValues = (itype, v, at) => ({
  itype, angles: v.slice(at.angles, at.angles + 3), force: v.slice(at.force, at.force + 3),
  tensor: v.slice(at.tensor, at.tensor + 9),
});

/**
 * The last run's confirmed values when its report was complete, else null
 * (viraxial_last_run).
 * @param {ViraxialModule} Module
 * @returns {RunValues | null}
 */
export function lastRun(Module) {
  const R = pageLayout(Module).lastRun;
  return withMemory(Module, 4 + 4 * R.size, (at) => {
    if (Module._viraxial_last_run(at, at + 4) !== 1) return null;
    return runValues(Module.HEAP32[at >> 2], floats(Module, at + 4, R.size), R);
  });
}

/**
 * A number in the report's form E12.6 (viraxial_format_e12_6).
 * @param {ViraxialModule} Module
 * @param {number} x
 * @returns {string}
 */
export function e12(Module, x) {
  const width = pageLayout(Module).e12.width;
  return withMemory(Module, pageLayout(Module).e12.size + 8, (at) => {
    Module._viraxial_format_e12_6(x, at);
    return Module.UTF8ToString(at, width);
  });
}

/**
 * What the program's reader makes of a file's bytes (viraxial_check_file):
 * `file` is the layout's file.angles or file.tensor.
 * @param {ViraxialModule} Module
 * @param {number} file
 * @param {Uint8Array} bytes
 * @returns {{ check: number, itype: number, why: string | undefined, values: number[] }}
 */
export function checkFile(Module, file, bytes) {
  const L = pageLayout(Module);
  const padded = bytes.length + ((8 - (bytes.length % 8)) % 8);
  return withMemory(Module, padded + 8 + 4 * L.check.size + 8, (at) => {
    const itypeAt = at + padded;
    const whyAt = itypeAt + 4;
    const valuesAt = itypeAt + 8;
    Module.HEAPU8.set(bytes, at);
    const check = Module._viraxial_check_file(file, at, bytes.length, itypeAt, valuesAt, whyAt);
    const whyCode = Module.HEAP32[whyAt >> 2];
    return { check, itype: Module.HEAP32[itypeAt >> 2],
             why: Object.keys(L.why).find((key) => L.why[key] === whyCode),
             values: floats(Module, valuesAt, L.check.size) };
  });
}
