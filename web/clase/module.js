// The program's module (viraxial.js, viraxial.wasm) and the explorer's entry points
// (explorer_abi.h) that this page calls: a value read by the program's own reader, and
// a case computed by the program's routines and written in the report's number forms.

/**
 * @typedef {object} Program
 * @property {(text: string) => {status: number, value: number}} read  a value as typed
 * @property {(itype: number, values: Float32Array|number[]) => string[]} explore
 *     the report's printed fields of a case (explorer_abi.h's texts, in its order)
 * @property {(x: number) => string} shortest  the shortest decimal the reader takes back to x
 * @property {Record<string, any>} layout  the explorer's layouts (texts, in, field)
 */

/**
 * Loads the module (createViraxial, from viraxial.js loaded by the page) and wraps
 * the entry points with buffers in its memory, made once.
 * @returns {Promise<Program>}
 */
export async function loadProgram() {
  /** @type {any} */
  const w = window;
  if (typeof w.createViraxial !== 'function') throw new Error('viraxial.js no está cargado');
  const Module = await w.createViraxial({});
  const L = JSON.parse(Module.UTF8ToString(Module._viraxial_explorer_layout()));
  const inAt = Module._malloc(4 * L.in.size);
  const optionsAt = Module._malloc(8 * L.options.size);
  const numbersAt = Module._malloc(8 * L.numbers.size);
  const textsAt = Module._malloc(L.texts.slot * L.texts.size);
  const valueAt = Module._malloc(8);
  const STRING = 256;
  const stringAt = Module._malloc(STRING);
  const encoder = new TextEncoder();
  const options = new Float64Array(L.options.size);
  const decoder = new TextDecoder('latin1');
  return {
    layout: L,
    read(text) {
      const bytes = encoder.encode(text).subarray(0, STRING - 1);
      Module.HEAPU8.set(bytes, stringAt);
      Module.HEAPU8[stringAt + bytes.length] = 0;
      const status = Module._viraxial_explorer_read(stringAt, valueAt);
      return { status, value: Module.HEAPF32[valueAt >> 2] };
    },
    shortest(x) {
      Module.HEAPF32[valueAt >> 2] = x;
      if (Module._viraxial_explorer_shortest(Module.HEAPF32[valueAt >> 2], stringAt) !== 0) return String(x);
      return Module.UTF8ToString(stringAt);
    },
    explore(itype, values) {
      Module.HEAPF32.set(values, inAt >> 2);
      Module.HEAPF64.set(options, optionsAt >> 3);
      Module._viraxial_explore(itype, inAt, optionsAt, numbersAt, textsAt);
      const heap = Module.HEAPU8;
      const texts = [];
      for (let i = 0; i < L.texts.size; ++i) {
        const at = textsAt + L.texts.slot * i;
        let end = at;
        while (heap[end] !== 0 && end < at + L.texts.slot) ++end;
        texts.push(decoder.decode(heap.subarray(at, end)));
      }
      return texts;
    },
  };
}
