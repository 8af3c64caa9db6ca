// The program's module (viraxial.js, viraxial.wasm), through the page's bridge,
// and the explorer's entry points (explorer_abi.h) that this page calls: a value
// read by the program's own reader, and a case computed by the program's routines
// and written in the report's number forms. This page never runs the program's
// dialogue, so the host the module is made for has nothing to read or keep.
import { loadModule } from '../bridge.js';
import { explorerCalls } from '../explorer_calls.js';

/**
 * @typedef {object} Program
 * @property {(text: string) => {status: number, value: number}} read  a value as typed
 * @property {(itype: number, values: Float32Array|number[]) => string[]} explore
 *     the report's printed fields of a case (explorer_abi.h's texts, in its order)
 * @property {(x: number) => string} shortest  the shortest decimal the reader takes back to x
 * @property {Record<string, any>} layout  the explorer's layouts (texts, in, field)
 */

/** @type {import('../bridge.js').Host} */
const NO_DIALOGUE = {
  writeConsole() {},
  readKeyboard: async () => null,
  refreshFiles: async () => {},
  persistFiles: async () => {},
  reportComplete() {},
  refuseCommand() {},
};

/**
 * Loads the module and the explorer's calls, with their buffers in its memory made once.
 * @returns {Promise<Program>}
 */
export async function loadProgram() {
  const calls = explorerCalls(await loadModule(NO_DIALOGUE));
  const options = new Array(calls.L.options.size).fill(0);
  return {
    layout: calls.L,
    read: (text) => calls.read(text),
    shortest: (x) => calls.shortest(x) || String(x),
    explore: (itype, values) => calls.explore(itype, Array.from(values), options).t,
  };
}
