// The card "¿Dónde me equivoqué?": the numbers of a hand calculation for one
// step, each marked right or wrong by the module against what the program
// prints, and a wrong one compared with the usual slips. The slips' bits and
// the orders of the product come from the module (its layout's groups
// "slips" and "orders"); their words are the page's.

import { rightValues, unreadable, withinScale } from './check_typing.js';

/** @typedef {import('./explorer_fields.js').Explorer} Explorer */
/** @typedef {import('./explorer_calls.js').ExplorerCalls} ExplorerCalls */

const STEP_NAMES = ['R1 (TETA alrededor de z)', "R2 (BETA alrededor de x')", "R3 (PSI alrededor de y'')",
                    'Cosenos directores (DCM)', 'Componentes transformadas', 'Invariantes o módulo'];

/** @type {Record<string, string>} the words of each slip, by its name in the module */
const SLIP_TEXT = {
  transposed: 'la matriz traspuesta (filas por columnas)',
  oppositeSense: 'los giros en sentido contrario (−TETA, −BETA, −PSI)',
  fixedAxes: 'los giros alrededor de los ejes fijos z, x, y (el producto R1·R2·R3)',
  otherOrder: 'las matrices multiplicadas en otro orden',
  degreesAsRadians: 'los grados tomados como radianes',
  forgotTranspose: 'D·T·D en lugar de D·T·Dᵀ (falta trasponer la segunda D)',
  engineeringInTensor: 'las deformaciones angulares ingenieriles γ donde van las tensoriales γ/2',
  engineeringOut: 'las γ ingenieriles donde se piden las tensoriales (el doble)',
  secondInvariantSign: 'el segundo invariante con el signo opuesto',
};

/**
 * The slips a check's bits name, in words, the orders named for another order.
 * @param {Record<string, Record<string, number>>} L the explorer's layout
 * @param {number} slips
 * @param {number} orders
 * @returns {string[]}
 */
export function slipWords(L, slips, orders) {
  const named = Object.entries(L.slips).filter(([, bit]) => slips & bit);
  return named.map(([name, bit]) => {
    const text = SLIP_TEXT[name] ?? name;
    if (bit !== L.slips.otherOrder) return text;
    const listed = Object.entries(L.orders).filter(([, k]) => orders & (1 << k))
      .map(([product]) => product.split(' ').join('·'));
    return text + ' (' + listed.join(', ') + ' en lugar de R3·R2·R1)';
  });
}

/** @type {(itype: number, step: number) => number} how many numbers a step has */
function stepSize(itype, step) {
  if (itype === 1 && step === 4) return 3;
  if (itype === 1 && step === 5) return 1;
  return step === 5 ? 3 : 9;
}

/** @param {Explorer} x the grid of the chosen step, keeping what was typed when it fits */
export function fillCheckGrid(x) {
  const { q } = x;
  const step = Number(/** @type {HTMLSelectElement} */ (q('[data-role=check-step]')).value || 0);
  const n = stepSize(x.state.itype, step);
  const grid = q('[data-role=check-grid]');
  const old = Array.from(grid.querySelectorAll('input')).map((i) => i.value);
  const names = n === 9 ? [0, 1, 2].flatMap((i) => [0, 1, 2].map((j) => `(${i + 1},${j + 1})`))
    : n === 3 ? (step === 5 ? ['I1', 'I2', 'I3'] : ["Fx'''", "Fy'''", "Fz'''"]) : ['|F|'];
  grid.className = 'x-grid x-grid-' + (n === 9 ? 3 : n);
  grid.innerHTML = names.map((name, k) => `<label><span>${name}</span><input type="text"
      autocomplete="off" data-check="${k}" aria-describedby="x-check-why-${k}" value="${old.length === n && old[k] ? old[k].replace(/"/g, '') : ''}"><span
      class="x-why" id="x-check-why-${k}" data-why="${k}"></span></label>`).join('');
  q('[data-role=check-out]').textContent = '';
}

/** @param {Explorer} x the steps of the kind */
export function fillCheckSteps(x) {
  const select = /** @type {HTMLSelectElement} */ (x.q('[data-role=check-step]'));
  const keep = select.value;
  const names = STEP_NAMES.slice();
  if (x.state.itype === 1) { names[4] = "Fuerza en x'''-y'''-z'''"; names[5] = 'Módulo de la fuerza'; }
  if (x.state.itype === 3) names[4] = "Tensor en x'''-y'''-z''' (γ/2, la primera presentación)";
  select.innerHTML = names.map((n, i) => `<option value="${i}">${n}</option>`).join('');
  if (keep) select.value = keep;
  fillCheckGrid(x);
}

/**
 * Marks each typed number: 0 and 1 right, 2 wrong, 3 unreadable, 4 empty.
 * @param {HTMLInputElement[]} inputs
 * @param {number[]} marks
 * @param {string[]} why the reason an entry cannot be read, beside it
 */
function mark(inputs, marks, why) {
  inputs.forEach((input, k) => {
    const m = marks[k];
    input.classList.remove('x-right', 'x-wrong', 'x-unreadable');
    input.removeAttribute('aria-invalid');
    if (m === 0 || m === 1) input.classList.add('x-right');
    if (m === 2) input.classList.add('x-wrong');
    if (m === 3) input.classList.add('x-unreadable');
    if (m === 2 || m === 3) input.setAttribute('aria-invalid', 'true');
    input.title = ['Bien: las cifras que imprime el programa', 'Bien con las cifras escritas', 'Mal',
                   'El programa no puede leer este número', ''][m];
    const beside = /** @type {HTMLElement} */ (input.parentElement).querySelector('.x-why');
    if (beside) beside.textContent = m === 3 ? why[k] : m === 2 ? 'Mal' : m === 4 ? '' : 'Bien';
  });
}

/**
 * The marks of the typed numbers: the module's, the unreadable ones named
 * first, and right within the scale of the step.
 * @param {Explorer} x
 * @param {number} step
 * @param {string[]} typed
 */
function judge(x, step, typed) {
  const { state } = x;
  const api = /** @type {ExplorerCalls} */ (state.api);
  const good = /** @type {{ values: number[], result: { n: number[], t: string[] } }} */ (state.lastGood);
  const why = typed.map((v) => unreadable(api, v));
  const L = api.L.check;
  const out = api.check(step, state.itype, good.values, typed.map((v, k) => (why[k] ? '' : v)));
  const right = rightValues(step, state.itype, good.result, api.L.numbers, api.L.texts);
  const marks = typed.map((v, k) => {
    if (why[k]) return 3;
    const m = out[L.marks + k];
    return m === 2 && withinScale(Number(v.replace(/[dD]/, 'e')), right[k], right) ? 1 : m;
  });
  return { out, marks, why, L };
}

/** @param {Explorer} x checks the typed numbers and says what they match */
export function check(x) {
  const { q, state } = x;
  const p = q('[data-role=check-out]');
  if (!state.api || !state.lastGood) {
    p.textContent = 'Primero corrija los datos del caso.';
    return;
  }
  const step = Number(/** @type {HTMLSelectElement} */ (q('[data-role=check-step]')).value);
  const inputs = Array.from(q('[data-role=check-grid]').querySelectorAll('input'));
  const { out, marks, why, L } = judge(x, step, inputs.map((i) => i.value));
  mark(inputs, marks, why);
  const texts = [];
  const count = marks.filter((m) => m !== 4 && m !== 3).length;
  const unread = marks.filter((m) => m === 3).length;
  const wrong = marks.filter((m) => m === 2).length;
  if (unread) {
    texts.push(`${unread === 1 ? 'Un número no se puede' : unread + ' números no se pueden'} leer ` +
               '(su motivo está al lado): no cuenta como un error de cálculo.');
  }
  if (count === 0) {
    if (!unread) texts.push('Escriba al menos un número.');
  } else if (wrong === 0) {
    texts.push('Bien: cada número escrito coincide con el del programa (con las cifras escritas).');
  } else {
    texts.push(`Hay ${wrong} número${wrong === 1 ? '' : 's'} mal (en rojo).`);
    const named = slipWords(/** @type {ExplorerCalls} */ (state.api).L, out[L.slips], out[L.orders]);
    if (named.length) texts.push('Coincide con ' + named.join('; o con ') + '.');
    else if (out[L.close]) texts.push('Los números están cerca de los del programa: revise el redondeo de las últimas cifras.');
    else texts.push('No coincide con ninguno de los despistes habituales: revise el cálculo paso a paso.');
  }
  p.textContent = texts.join(' ');
  p.dataset.slips = String(out[L.slips]);
  p.dataset.right = String(wrong === 0 && count > 0 ? 1 : 0);
}
