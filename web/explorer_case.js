// The explorer's update: the fields read, the case computed by the module,
// and every card filled from it; the time it took for the page's figures.
import { showCubes } from './card_cube.js';
import { showForce } from './card_force.js';
import { showMeasures } from './card_measures.js';
import { showMohr } from './card_mohr.js';
import { showPlane } from './card_plane.js';
import { printedText } from './card_printed.js';
import { showSteps } from './card_steps.js';
import { showTraction } from './card_traction.js';
import { debug } from './debug.js';
import { options, readFields } from './explorer_fields.js';
import { numbersOf } from './explorer_numbers.js';

/** @typedef {import('./explorer_fields.js').Explorer} Explorer */
/** @typedef {import('./explorer_calls.js').ExplorerCalls} ExplorerCalls */

/** @type {Record<number, 'force' | 'stress' | 'strain'>} */
const KIND = { 1: 'force', 2: 'stress', 3: 'strain' };

/**
 * Every card from a computed case.
 * @param {Explorer} x
 * @param {{ n: number[], t: string[] }} result
 * @param {number[]} values the case as the program reads it
 */
function show(x, result, values) {
  const { q } = x;
  const api = /** @type {ExplorerCalls} */ (x.state.api);
  const T = api.L.texts;
  const d = numbersOf(api.L.numbers, result.n);
  const kind = KIND[x.state.itype];
  q('[data-role=printed]').textContent = printedText(result.t, T, kind);
  showSteps(q('[data-role=steps]'), result.t, T, d, kind);
  if (kind === 'force') {
    const at = api.L.in.force;
    showForce(/** @type {SVGElement} */ (/** @type {unknown} */ (q('[data-draw=force]'))), d, values.slice(at, at + 3));
    return;
  }
  showMeasures(q, d, kind);
  showPlane(q, d, kind);
  showCubes(q, d, kind === 'strain');
  if (kind === 'stress') showTraction(q, d);
  showMohr(/** @type {SVGElement} */ (/** @type {unknown} */ (q('[data-draw=mohr]'))), d, kind);
}

/**
 * The time of the update, for tests and the developer console.
 * @param {Explorer} x
 * @param {number} started
 */
function finish(x, started) {
  const ms = performance.now() - started;
  const g = x.state.lastGood;
  x.root.dataset.updateMs = ms.toFixed(3);
  debug.explorer = { itype: x.state.itype, case: g && g.values, texts: g && g.result.t, ms };
}

/**
 * Everything, from the fields.
 * @param {Explorer} x
 */
export function update(x) {
  const { state, message, root, q } = x;
  if (!state.api) return;
  const started = performance.now();
  const r = readFields(x);
  message.textContent = r.problems.join(' ');
  message.classList.toggle('warning', r.problems.length > 0);
  root.classList.toggle('x-invalid', !r.ok);
  if (!r.ok) {
    q('[data-role=printed]').textContent = 'Corrija los campos marcados: el programa no podría leerlos.';
    state.lastGood = null;
    finish(x, started);
    return;
  }
  const result = state.api.explore(state.itype, r.values, options(x));
  state.lastGood = { itype: state.itype, values: r.values, result };
  show(x, result, r.values);
  finish(x, started);
}
