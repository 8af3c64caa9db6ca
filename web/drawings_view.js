// The drawings' views of the axes: the main view of one step (part-way while
// it animates), the strip of the four steps, the view turned by dragging or
// by the arrow keys, and the animation of the three rotations.
import { drawAxes } from './axes.js';
import { SAMPLES } from './drawings_data.js';
import { scale } from './numbers.js';
import { captionOf, stepScene } from './scenes.js';
import { turnByDrag, turnByKey as turnView } from './view_turn.js';

/** @typedef {import('./drawings_data.js').DrawingData} DrawingData */
/** @typedef {import('./axes.js').Scene} Scene */
/**
 * What the views share: the data drawn, the step shown and how far it has
 * turned (in samples), the view's angles, the animation's frame.
 * @typedef {object} Views
 * @property {DrawingData | null} data
 * @property {number} step
 * @property {number} part
 * @property {{ az: number, el: number }} view
 * @property {number | null} timer
 * @property {(id: string) => HTMLElement} find
 */

export const START_VIEW = { az: 40, el: 25 };
const PRINCIPAL = '#7d3c98';

/**
 * A drawing's size in its own units is the size it is shown at (within
 * bounds), so that its labels keep their size in pixels: legible on a
 * phone, larger with the zoom.
 * @param {Element} svg
 * @param {number} largest
 * @param {number} smallest
 */
export const shownSize = (svg, largest, smallest) => {
  const width = svg.getBoundingClientRect().width;
  return width > 0 ? Math.round(Math.max(smallest, Math.min(largest, width))) : largest;
};

/**
 * The force's arrow, or the principal axes when they are asked for.
 * @param {Views} v
 * @returns {NonNullable<Scene['extra']>}
 */
function extras(v) {
  /** @type {NonNullable<Scene['extra']>} */
  const list = [];
  const data = v.data;
  if (!data) return list;
  if (data.force) {
    const f = data.force.old;
    const length = Math.hypot(f[0], f[1], f[2]);
    if (length > 0) list.push({ vector: scale(f, 1.05 / length), color: '#111', width: 3.2, label: 'F' });
  } else if (data.principal && /** @type {HTMLInputElement} */ (v.find('show-principal')).checked) {
    data.principal.axes.forEach((n, i) => list.push({ vector: scale(n, 1.1), color: PRINCIPAL,
                                                       width: 2, dash: '8,3,2,3', label: 'n' + (i + 1) }));
  }
  return list;
}

/** @param {Views} v */
export function drawMain(v) {
  const data = /** @type {DrawingData} */ (v.data);
  const axesView = /** @type {SVGElement} */ (/** @type {unknown} */ (v.find('axes-view')));
  drawAxes(axesView, stepSceneNow(v, v.step, v.step === 0 ? 0 : v.part), v.view,
           shownSize(axesView, 460, 300));
  axesView.dataset.step = String(v.step);
  /** @type {HTMLInputElement} */ (v.find('step-slider')).value = String(v.step);
  /** @type {HTMLButtonElement} */ (v.find('step-previous')).disabled = v.step === 0;
  /** @type {HTMLButtonElement} */ (v.find('step-next')).disabled = v.step === 3;
  v.find('step-caption').textContent = captionOf(data, v.step);
}

/**
 * The scene of step s part-way (k samples), with the view's extras.
 * @param {Views} v
 * @param {number} s
 * @param {number} k
 */
function stepSceneNow(v, s, k) {
  return stepScene(/** @type {DrawingData} */ (v.data), s, k, extras(v));
}

/** @param {Views} v the main view and the strip */
export function drawAll(v) {
  drawMain(v);
  v.find('steps-view').querySelectorAll('svg').forEach((svg, s) => {
    drawAxes(svg, stepSceneNow(v, s, s === 0 ? 0 : SAMPLES), v.view, shownSize(svg, 260, 200),
             { zoom: 0.35, font: 15 });
  });
}

/** @param {Views} v stops the animation */
export function stop(v) {
  if (v.timer !== null) cancelAnimationFrame(v.timer);
  v.timer = null;
  const animate = v.find('step-animate');
  animate.textContent = 'Animar';
  animate.setAttribute('aria-pressed', 'false');
}

/**
 * Shows step s whole.
 * @param {Views} v
 * @param {number} s
 */
export function go(v, s) {
  stop(v);
  v.step = Math.max(0, Math.min(3, s));
  v.part = SAMPLES;
  drawMain(v);
}

/** @param {Views} v the three rotations one after the other, each in 1.6 s with a rest between */
export function play(v) {
  if (v.timer !== null) { stop(v); return; }
  const animate = v.find('step-animate');
  animate.textContent = 'Detener';
  animate.setAttribute('aria-pressed', 'true');
  const each = 1600;
  const rest = 500;
  const started = performance.now();
  /** @param {number} now */
  const frame = (now) => {
    const t = now - started;
    const s = Math.min(3, 1 + Math.floor(t / (each + rest)));
    const into = t - (s - 1) * (each + rest);
    v.step = s;
    v.part = Math.max(0, Math.min(SAMPLES, Math.round((into / each) * SAMPLES)));
    drawMain(v);
    if (s === 3 && into >= each) {
      stop(v);
      return;
    }
    v.timer = requestAnimationFrame(frame);
  };
  v.step = 0;
  drawMain(v);
  v.timer = requestAnimationFrame(frame);
}

/**
 * Dragging a view turns every view.
 * @param {Views} v
 * @param {SVGElement} svg
 * @param {(target: EventTarget, type: string, handler: (event: any) => void) => void} listen
 */
export function draggable(v, svg, listen) {
  turnByDrag(v.view, svg, () => { if (v.data) drawAll(v); }, listen);
}

/**
 * The arrow keys turn the view too, 10 degrees a press.
 * @param {Views} v
 * @param {KeyboardEvent} event
 */
export function turnByKey(v, event) {
  if (v.data && turnView(v.view, event)) drawAll(v);
}
