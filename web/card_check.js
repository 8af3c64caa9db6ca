// The card "¿Dónde me equivoqué?": the numbers of a hand calculation for one
// step, each marked right or wrong by the module against what the program
// prints, and a wrong one compared with the usual slips. The slips' bits and
// the orders of the product come from the module (its layout's groups
// "slips" and "orders"); their words are the page's.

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
      autocomplete="off" data-check="${k}" value="${old.length === n && old[k] ? old[k].replace(/"/g, '') : ''}"></label>`).join('');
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
 * Marks each typed number.
 * @param {HTMLInputElement[]} inputs
 * @param {number[]} out the check's result
 * @param {Record<string, number>} L its layout
 */
function mark(inputs, out, L) {
  inputs.forEach((input, k) => {
    const m = out[L.marks + k];
    input.classList.remove('x-right', 'x-wrong');
    input.removeAttribute('aria-invalid');
    if (m === 0 || m === 1) input.classList.add('x-right');
    if (m === 2 || m === 3) { input.classList.add('x-wrong'); input.setAttribute('aria-invalid', 'true'); }
    input.title = ['Bien: las cifras que imprime el programa', 'Bien con las cifras escritas', 'Mal',
                   'El programa no puede leer este número', ''][m];
  });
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
  const L = state.api.L.check;
  const out = state.api.check(step, state.itype, state.lastGood.values, inputs.map((i) => i.value));
  mark(inputs, out, L);
  const texts = [];
  const count = inputs.filter((i, k) => out[L.marks + k] !== 4).length;
  if (count === 0) {
    texts.push('Escriba al menos un número.');
  } else if (out[L.right]) {
    texts.push('Bien: cada número escrito coincide con el del programa (con las cifras escritas).');
  } else {
    const wrong = inputs.filter((i, k) => out[L.marks + k] === 2 || out[L.marks + k] === 3).length;
    texts.push(`Hay ${wrong} número${wrong === 1 ? '' : 's'} mal (en rojo).`);
    const named = slipWords(state.api.L, out[L.slips], out[L.orders]);
    if (named.length) texts.push('Coincide con ' + named.join('; o con ') + '.');
    else if (out[L.close]) texts.push('Los números están cerca de los del programa: revise el redondeo de las últimas cifras.');
    else texts.push('No coincide con ninguno de los despistes habituales: revise el cálculo paso a paso.');
  }
  p.textContent = texts.join(' ');
  p.dataset.slips = String(out[L.slips]);
  p.dataset.right = String(out[L.right]);
}
