// The explorer's update: the fields read, the case computed by the module,
// and every card filled from it; the time it took for the page's figures.
//
// A card is drawn from the case it is given; explorer_schedule.js decides
// when: at once, or in a drag's frames when it is in view.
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
/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */
/**
 * A computed case, as the cards draw it.
 * @typedef {{ kind: 'force' | 'stress' | 'strain', result: { n: number[], t: string[] }, values: number[],
 *   d: CaseNumbers }} Computed
 */
/**
 * A card: the selector of its root and how it is drawn from a case (the
 * kinds it shows; the others hide it).
 * @typedef {{ at: string, kinds: string[], draw: (x: Explorer, c: Computed) => void }} Card
 */

/** @type {Record<number, 'force' | 'stress' | 'strain'>} */
const KIND = { 1: 'force', 2: 'stress', 3: 'strain' };

/** @type {(x: Explorer, name: string) => SVGElement} */
const drawing = (x, name) => /** @type {SVGElement} */ (/** @type {unknown} */ (x.q(`[data-draw=${name}]`)));

/** @param {Explorer} x @returns {Record<string, number>} the layout of the printed texts */
const textsOf = (x) => /** @type {ExplorerCalls} */ (x.state.api).L.texts;

/** @type {Card[]} every card filled from a case, in the page's order */
export const CARDS = [
  { at: '.x-printed', kinds: ['force', 'stress', 'strain'],
    draw: (x, c) => { x.q('[data-role=printed]').textContent = printedText(c.result.t, textsOf(x), c.kind); } },
  { at: '[data-role=measures-card]', kinds: ['stress', 'strain'],
    draw: (x, c) => showMeasures(x.q, c.d, /** @type {'stress' | 'strain'} */ (c.kind)) },
  { at: '[data-role=mohr-card]', kinds: ['stress', 'strain'],
    draw: (x, c) => showMohr(drawing(x, 'mohr'), c.d, /** @type {'stress' | 'strain'} */ (c.kind)) },
  { at: '.x-steps-card', kinds: ['force', 'stress', 'strain'],
    draw: (x, c) => showSteps(x.q('[data-role=steps]'), c.result.t, textsOf(x), c.d, c.kind) },
  { at: '[data-role=traction-card]', kinds: ['stress'], draw: (x, c) => showTraction(x.q, c.d) },
  { at: '[data-role=force-card]', kinds: ['force'],
    draw: (x, c) => {
      const at = /** @type {ExplorerCalls} */ (x.state.api).L.in.force;
      showForce(drawing(x, 'force'), c.d, c.values.slice(at, at + 3));
    } },
  { at: '[data-role=cube-card]', kinds: ['stress', 'strain'], draw: (x, c) => showCubes(x.q, c.d, c.kind === 'strain') },
  { at: '[data-role=plane-card]', kinds: ['stress', 'strain'],
    draw: (x, c) => showPlane(x.q, c.d, /** @type {'stress' | 'strain'} */ (c.kind)) },
];

/**
 * The time of the update, for tests and the developer console (the debug
 * object's explorer also counts the cases computed, in `computes`).
 * @param {Explorer} x
 * @param {number} started
 */
export function finish(x, started) {
  const ms = performance.now() - started;
  const g = x.state.lastGood;
  x.root.dataset.updateMs = ms.toFixed(3);
  const computes = debug.explorer ? /** @type {{ computes: number }} */ (debug.explorer).computes : 0;
  debug.explorer = { itype: x.state.itype, case: g && g.values, texts: g && g.result.t, ms, computes: computes + 1 };
}

/**
 * The case from the fields: computed, or null when a field cannot be read
 * (the printed card then says so). The message names every field's problem.
 * @param {Explorer} x
 * @returns {Computed | null}
 */
export function compute(x) {
  const { state, message, root, q } = x;
  const r = readFields(x);
  message.textContent = r.problems.join(' ');
  message.classList.toggle('warning', r.problems.length > 0);
  root.classList.toggle('x-invalid', !r.ok);
  const api = /** @type {ExplorerCalls} */ (state.api);
  if (!r.ok) {
    q('[data-role=printed]').textContent = 'Corrija los campos marcados: el programa no podría leerlos.';
    state.lastGood = null;
    return null;
  }
  const result = api.explore(state.itype, r.values, options(x));
  state.lastGood = { itype: state.itype, values: r.values, result };
  return { kind: KIND[state.itype], result, values: r.values, d: numbersOf(api.L.numbers, result.n) };
}

/** @param {Computed} c @returns {Card[]} the cards of the case's kind */
export const cardsOf = (c) => CARDS.filter((card) => card.kinds.includes(c.kind));

/**
 * Everything, from the fields, at once.
 * @param {Explorer} x
 * @param {(c: Computed | null) => void} [after] told of the case computed
 */
export function update(x, after) {
  if (!x.state.api) return;
  const started = performance.now();
  const c = compute(x);
  if (c) for (const card of cardsOf(c)) card.draw(x, c);
  if (after) after(c);
  finish(x, started);
}
