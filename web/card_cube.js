// The card of the stress (or strain) element: in x-y-z with the given
// components, and turning with the axes inside the x-y-z element, step by
// step (the last step the program's TENSN on the rows of its DCM, the ones
// before it and the animation between them aids). Both drawings share one
// view, turned by a drag (mouse, finger, pen) or the arrow keys; the button
// «Vista inicial» and the key Inicio bring back the first view.
//
// For tests: the card's data-step holds the step drawn (a fraction while it
// animates); what it takes to draw is timed by the explorer's schedule, not here.
import { shownSize, rows } from './explorer_draw.js';
import { drawElement } from './element3d.js';
import { turnedFrame } from './element_turn.js';
import { dot } from './numbers.js';
import { ABOUT, ANGLE, axisName } from './scenes.js';
import { turnByDrag, turnByKey } from './view_turn.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */
/**
 * @typedef {object} Card
 * @property {HTMLElement} card
 * @property {(selector: string) => HTMLElement} q
 * @property {{ az: number, el: number }} view
 * @property {CaseNumbers | null} d
 * @property {boolean} strain
 * @property {number} step 0 to 3, a fraction while it animates
 * @property {number | null} timer
 * @property {string} [drawn] what the x-y-z element was last drawn for
 */

export const START = Object.freeze({ az: 35, el: 22 });
const XYZ = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];
const AXIS = ['x', 'y', 'z'];
/** @type {WeakMap<HTMLElement, Card>} */
const cards = new WeakMap();

/**
 * The frame and the components at step s (a fraction part-way through a rotation).
 * @param {CaseNumbers} d
 * @param {number} s
 */
function atStep(d, s) {
  const k = Math.ceil(s);
  if (k === s) {
    const frame = s === 3 ? d.dcm : d.frames[s];
    const T = s === 0 ? d.tens : s === 3 ? d.tensn : rows(d.n, d.L.stepTensor + 9 * (s - 1));
    return { frame, T, names: AXIS.map((a, i) => axisName(i, s)) };
  }
  const frame = turnedFrame(d.frames[k - 1], d.frames[k], ABOUT[k], s - (k - 1));
  // The components in the turning frame: F T Fᵀ, in double precision.
  const T = frame.map((p) => frame.map((r) => dot(p, [0, 1, 2].map((i) => dot(d.tens[i], r)))));
  return { frame, T, names: AXIS.map((a, i) => axisName(i, k)) };
}

/**
 * The caption of step s.
 * @param {number} s
 */
function captionOf(s) {
  const k = Math.ceil(s);
  if (s === 0) return 'Paso 0: el elemento en x-y-z, antes de girar (las componentes dadas).';
  const turn = `${ANGLE[k - 1]} alrededor de ${axisName(ABOUT[k], k - 1)}`;
  const axes = `${axisName(0, k)}-${axisName(1, k)}-${axisName(2, k)}`;
  if (k !== s) return `Girando: ${turn}, de ${axisName(0, k - 1)}-${axisName(1, k - 1)}-${axisName(2, k - 1)} a ${axes} (ayuda, doble precisión).`;
  if (s === 3) return `Paso 3: tras ${turn}, en ${axes}: las componentes que imprime el programa.`;
  return `Paso ${s}: tras ${turn}, en ${axes} (ayuda, doble precisión).`;
}

/** @param {Card} c both drawings, at the card's step and view */
function draw(c) {
  const d = c.d;
  if (!d) return;
  /** @param {string} name */
  const svg = (name) => /** @type {SVGElement} */ (/** @type {unknown} */ (c.q(`[data-draw=${name}]`)));
  const old = svg('cube-old');
  // The x-y-z element changes with the tensor and the view, not with the angles: a drag
  // of an angle's slider leaves it as it is.
  const size = shownSize(old, 280, 520);
  const key = JSON.stringify([d.tens, c.view, size, c.strain]);
  if (key !== c.drawn) {
    drawElement(old, { frame: XYZ, T: d.tens, names: AXIS, strain: c.strain, inside: false }, c.view, size);
    c.drawn = key;
  }
  const turned = svg('cube-new');
  const s = atStep(d, c.step);
  drawElement(turned, { ...s, strain: c.strain, inside: true }, c.view, shownSize(turned, 280, 520));
  // The caption is read out when it changes: once a step, not at every frame.
  const caption = c.q('[data-role=cube-caption]');
  const words = captionOf(c.step);
  if (caption.textContent !== words) caption.textContent = words;
  c.card.dataset.step = String(c.step);
}

/** @param {Card} c stops the animation */
function stop(c) {
  if (c.timer !== null) cancelAnimationFrame(c.timer);
  c.timer = null;
  const button = c.q('[data-role=cube-play]');
  button.textContent = 'Animar los giros';
  button.setAttribute('aria-pressed', 'false');
}

/** @param {Card} c the three rotations one after the other, 1.5 s each */
function play(c) {
  if (c.timer !== null) { stop(c); return; }
  const button = c.q('[data-role=cube-play]');
  button.textContent = 'Detener';
  button.setAttribute('aria-pressed', 'true');
  const range = /** @type {HTMLInputElement} */ (c.q('[data-role=cube-step]'));
  const started = performance.now();
  /** @param {number} now */
  const frame = (now) => {
    if (!c.card.isConnected) { c.timer = null; return; }
    c.step = Math.min(3, Math.max(0, (now - started) / 1500));
    range.value = String(Math.floor(c.step));
    draw(c);
    if (c.step >= 3) { stop(c); return; }
    c.timer = requestAnimationFrame(frame);
  };
  c.timer = requestAnimationFrame(frame);
}

/**
 * The card's controls: the drag and the keys on both drawings, the view's
 * reset, the step and the animation.
 * @param {(selector: string) => HTMLElement} q
 * @param {HTMLElement} card
 * @returns {Card}
 */
function bind(q, card) {
  /** @type {Card} */
  const c = { card, q, view: { ...START }, d: null, strain: false, step: 3, timer: null };
  /** @type {import('./view_turn.js').Listen} */
  const listen = (target, type, handler) => target.addEventListener(type, handler);
  const reset = () => { Object.assign(c.view, START); draw(c); };
  for (const svg of card.querySelectorAll('[data-draw]')) {
    turnByDrag(c.view, svg, () => draw(c), listen);
    listen(svg, 'keydown', (/** @type {KeyboardEvent} */ event) => {
      if (event.key === 'Home') { event.preventDefault(); reset(); } else if (turnByKey(c.view, event)) draw(c);
    });
  }
  listen(q('[data-role=cube-reset]'), 'click', reset);
  listen(q('[data-role=cube-play]'), 'click', () => play(c));
  const range = /** @type {HTMLInputElement} */ (q('[data-role=cube-step]'));
  listen(range, 'input', () => { stop(c); c.step = Number(range.value); draw(c); });
  return c;
}

/**
 * Both elements: in x-y-z, and turning with the axes, step by step.
 * @param {(selector: string) => HTMLElement} q the explorer's query
 * @param {CaseNumbers} d
 * @param {boolean} strain
 */
export function showCubes(q, d, strain) {
  const card = q('[data-role=cube-card]');
  let c = cards.get(card);
  if (!c) {
    c = bind(q, card);
    cards.set(card, c);
  }
  c.d = d;
  c.strain = strain;
  if (c.timer === null) c.step = Number(/** @type {HTMLInputElement} */ (q('[data-role=cube-step]')).value);
  q('[data-role=cube-note]').textContent = strain
    ? 'En rojo las deformaciones longitudinales (hacia fuera, alargamiento); en azul las angulares ' +
      'tensoriales (la mitad de γ), con su signo.'
    : 'En rojo las tensiones normales (hacia fuera, tracción; hacia la cara, compresión); en azul las ' +
      'tangenciales, con su signo.';
  draw(c);
}

