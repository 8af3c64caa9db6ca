// The drawings beside the dialogue: what the last run computed, drawn once
// its report is complete (the host says so while the run waits at its
// pause): the axes step by step, the direction cosines, the principal values
// and axes with the angles that reach them, Mohr's circles, the force. Every
// number comes from the program's module (drawings_data.js); here they are
// only laid out and projected onto the screen.
//
// For tests and the developer console: the SVG #axes-view carries data-dcm,
// the final axes x''', y''', z''' as drawn (rows, in x-y-z), and data-step;
// #principal carries data-values and data-angles; #mohr-view data-circles
// and data-points; the page's debug object (debug.js) holds everything drawn.
import { debug } from './debug.js';
import { drawingCalls } from './drawing_calls.js';
import { SAMPLES, compute } from './drawings_data.js';
import { fillTables } from './drawings_tables.js';
import { START_VIEW, draggable, drawAll, go, play, shownSize, stop, turnByKey } from './drawings_view.js';
import { drawMohr } from './mohr.js';
import { degrees } from './numbers.js';
import { ABOUT, ANGLE, axisName } from './scenes.js';

/** @typedef {import('./panel.js').Panel} Panel */
/** @typedef {import('./panel.js').PageServices} PageServices */
/** @typedef {import('./drawings_data.js').DrawingData} DrawingData */
/** @typedef {import('./drawings_view.js').Views} Views */
/** @typedef {import('./viraxial.js').ViraxialModule} ViraxialModule */

/**
 * Mohr's circles of the run, at the size shown.
 * @param {Views} v
 */
function drawMohrOf(v) {
  const data = /** @type {DrawingData} */ (v.data);
  const q = data.principal;
  if (!q) return;
  const svg = /** @type {SVGElement} */ (/** @type {unknown} */ (v.find('mohr-view')));
  const width = shownSize(svg, 560, 320);
  drawMohr(svg, { ...q, strain: data.kind === 'strain' }, width,
           Math.round(Math.max(260, (width * 330) / 560)));
}

/**
 * Shows a run's drawings.
 * @param {Views} v
 * @param {HTMLElement} section
 * @param {DrawingData} data
 */
function show(v, section, data) {
  v.data = data;
  debug.drawings = data;
  v.find('drawings-title').textContent = 'Dibujos de esta ejecución';
  section.hidden = false;
  v.find('drawings-kind').textContent = data.kind === 'force' ? 'un vector de fuerza'
    : data.kind === 'stress' ? 'un tensor de tensiones' : 'un tensor de deformaciones';
  v.step = 3;
  v.part = SAMPLES;
  const strip = v.find('steps-view').querySelectorAll('figcaption');
  strip[0].textContent = 'x-y-z: el sistema original';
  for (let s = 1; s <= 3; ++s) {
    strip[s].textContent = `${s}. ${ANGLE[s - 1]} = ${degrees(data.last.angles[s - 1])} ` +
                           `alrededor de ${axisName(ABOUT[s], s - 1)}`;
  }
  fillTables(v.find, data);
  drawMohrOf(v);
  drawAll(v);
  // The final axes as drawn: the rows x''', y''', z''' in x-y-z.
  v.find('axes-view').dataset.dcm = JSON.stringify(data.frames[3]);
}

/**
 * The panel's controls; their listeners go into `listen`'s list.
 * @param {Views} v
 * @param {PageServices | null} page
 * @param {(target: EventTarget, type: string, handler: (event: any) => void) => void} listen
 */
function bind(v, page, listen) {
  listen(v.find('step-previous'), 'click', () => go(v, v.step - 1));
  listen(v.find('step-next'), 'click', () => go(v, v.step + 1));
  const slider = /** @type {HTMLInputElement} */ (v.find('step-slider'));
  listen(slider, 'input', () => go(v, Number(slider.value)));
  listen(v.find('step-animate'), 'click', () => play(v));
  listen(v.find('view-reset'), 'click', () => { Object.assign(v.view, START_VIEW); if (v.data) drawAll(v); });
  listen(v.find('show-principal'), 'change', () => { if (v.data) drawAll(v); });
  const axesView = /** @type {SVGElement} */ (/** @type {unknown} */ (v.find('axes-view')));
  draggable(v, axesView, listen);
  v.find('steps-view').querySelectorAll('svg').forEach((svg) => draggable(v, svg, listen));
  listen(axesView, 'keydown', (event) => turnByKey(v, event));
  // A new width of the page draws again at the size shown.
  /** @type {number | null} */
  let resizing = null;
  listen(window, 'resize', () => {
    if (resizing !== null || !v.data) return;
    resizing = requestAnimationFrame(() => {
      resizing = null;
      drawAll(v);
      drawMohrOf(v);
    });
  });
  // The angles to the principal axes, saved where the program reads them,
  // and a new run.
  listen(v.find('principal-run'), 'click', () => {
    if (!v.data || !v.data.principal || !page) return;
    page.runWithAngles(v.data.principal.angles.slice(),
        'Se guardaron en Angles.txt los ángulos que llevan x-y-z a los ejes principales. ' +
        'Responda S a «LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO?» y a la confirmación; ' +
        'para el mismo tensor, S a «SE DEFINIRA EL TENSOR DESDE UN ARCHIVO?» y a la confirmación.');
  });
}

/**
 * The panel in its root element (the section #drawings of index.html, or a
 * copy of it): every part is found inside the root, by its id there.
 * @type {import('./panel.js').PanelFactory}
 */
export function createDrawings(root, page) {
  /** @type {Views} */
  const v = { data: null, step: 3, part: SAMPLES, view: { ...START_VIEW }, timer: null,
              find: (id) => /** @type {HTMLElement} */ (root.querySelector('#' + id)) };
  /** @type {[EventTarget, string, (event: any) => void][]} */
  const listeners = [];
  bind(v, page, (target, type, handler) => {
    target.addEventListener(type, handler);
    listeners.push([target, type, handler]);
  });
  /** @type {ReturnType<typeof drawingCalls> | null} */
  let api = null;
  /** @type {ViraxialModule | null} */
  let apiOf = null;
  let fresh = false;   // what is drawn is the current run's
  // The button works between runs; while one goes on, the reason beside it.
  /** @param {boolean} yes */
  const runnable = (yes) => {
    /** @type {HTMLButtonElement} */ (v.find('principal-run')).disabled = !yes;
    v.find('principal-run-why').textContent = yes ? '' : 'Disponible al terminar la ejecución en ' +
        'curso: pulse Intro en la consola (en la pausa) o «Ejecutar de nuevo».';
  };
  return {
    storageReady: () => false,
    // Draws the run's report once it is complete; true when it drew.
    reportComplete(Module) {
      if (fresh) return false;
      if (apiOf !== Module) {
        api?.dispose();
        api = drawingCalls(Module);
        apiOf = Module;
      }
      const next = compute(/** @type {ReturnType<typeof drawingCalls>} */ (api), Module);
      if (!next || !('kind' in next)) return false;
      stop(v);
      show(v, root, next);
      fresh = true;
      return true;
    },
    // True when the ended run's drawings are shown; otherwise those of an
    // earlier run stay, named as such.
    runEnded() {
      runnable(true);
      if (fresh) return true;
      v.find('drawings-title').textContent = 'Dibujos de la ejecución anterior';
      return false;
    },
    // A new run has begun: what is shown is now the run before it.
    runStarted() {
      stop(v);
      fresh = false;
      v.find('drawings-title').textContent = 'Dibujos de la ejecución anterior';
      runnable(false);
      return false;
    },
    // Stops the animation and lets go of the panel's controls and memory.
    dispose() {
      stop(v);
      for (const [target, type, handler] of listeners.splice(0)) target.removeEventListener(type, handler);
      api?.dispose();
      api = null;
      apiOf = null;
    },
  };
}
