// The explorer beside the console: the angles and the quantity in fields and
// sliders, and at every change what the program prints for them, with its
// own digits, and the aids students find in other stress tools.
//
// Every printed field comes from the module (web/explorer_abi.h): the fields
// are read by the program's free-form reader, the case computed by its
// to_radians, DCOSINE, FORCE and MAG or ROTATE3 and INVAR in single
// precision and written by the report's number forms. The aids (the steps,
// principal values, traction, yield, the plane rotation's circle) are
// computed beside them in double precision by the module too, and labelled
// as aids; the cards (card_*.js) only lay them out and draw them.
//
// For tests and the developer console: root.dataset.updateMs holds the time
// of the last update; the page's debug object (debug.js) the last case and
// its printed texts, and the panel.
import { check, fillCheckGrid, fillCheckSteps } from './card_check.js';
import { debug } from './debug.js';
import { explorerCalls } from './explorer_calls.js';
import { shownWidths } from './explorer_draw.js';
import { exportPng, exportSvg } from './explorer_export.js';
import { caseFiles, roles, runTexts, setCase, setSlider } from './explorer_fields.js';
import { copyLink, linkOf, parseLink } from './explorer_link.js';
import { fineSlider } from './slider_drag.js';
import { markup } from './explorer_markup.js';
import { schedule } from './explorer_schedule.js';

/** @typedef {import('./explorer_fields.js').Explorer} Explorer */
/** @typedef {import('./panel.js').PageServices} PageServices */
/** @typedef {import('./panel.js').Panel} Panel */
/** @typedef {import('./bridge.js').RunValues} RunValues */
/** @typedef {(target: EventTarget, type: string, handler: (event: any) => void) => void} Listen */

/**
 * A run's values in the fields; the fields then hold no change of the student's.
 * @param {Explorer} x
 * @param {RunValues} run
 */
function takeRun(x, run) {
  if (!x.state.api) return;
  const c = runTexts(run, x.state.api.shortest);
  setCase(x, c.itype, c.angles, c.parts);
  x.state.edited = false;
}

/**
 * The case saved in Angles.txt and Tensor.txt and read by a run in the console.
 * @param {Explorer} x
 * @param {PageServices} page
 */
async function runInConsole(x, page) {
  const files = caseFiles(x);
  if (!files) {
    page.say('Corrija los campos marcados del explorador antes de ejecutar.', true);
    return;
  }
  const done = await page.runReadingFiles(files, 'El explorador guardó el caso en Angles.txt y Tensor.txt; ' +
    'la consola los lee (S a cada pregunta de los archivos y a cada confirmación).');
  x.message.classList.toggle('warning', done === 'busy');
  x.message.textContent = done === 'busy'
    ? 'Hay una ejecución a medias en la consola: termínela (o pulse Ctrl+C en ella) y vuelva a pulsar ' +
      '«Ejecutar en la consola». El caso no se guardó.'
    : 'El caso está en Angles.txt y Tensor.txt, y la consola los está leyendo.';
}

/** @param {Explorer} x the link of the case, copied */
function link(x) {
  const g = x.state.lastGood;
  if (!g || !x.state.api) {
    x.message.textContent = 'Corrija los campos marcados: el enlace necesita un caso que el programa pueda leer.';
    return;
  }
  const url = location.href.replace(/#.*$/, '') + '#' + linkOf(x.state.api, g.itype, g.values);
  copyLink(url, /** @type {HTMLInputElement} */ (x.q('[data-role=link-text]')), x.message);
}

/**
 * The case of a link, in the fields; false when the link holds none.
 * @param {Explorer} x
 * @param {PageServices} page
 * @param {string} hash
 */
function openLink(x, page, hash) {
  const parsed = parseLink(/** @type {import('./explorer_calls.js').ExplorerCalls} */ (x.state.api), hash);
  const offer = x.q('[data-role=link-offer]');
  if (!parsed) return false;
  offer.hidden = false;
  if ('error' in parsed) {
    for (const input of Object.values(x.fields)) input.value = '';
    x.update();
    offer.className = 'x-offer warning';
    offer.textContent = 'No se pudo abrir el caso del enlace. ' + parsed.error + ' El explorador queda vacío.';
    return true;
  }
  setCase(x, parsed.itype, parsed.angles, parsed.parts);
  x.state.edited = true;
  offer.className = 'x-offer';
  offer.innerHTML = '<p></p><pre aria-label="Lo que imprime el programa para el caso del enlace"></pre>' +
    '<button type="button" data-action="run-link">Ejecutarlo en la consola</button>';
  /** @type {HTMLElement} */ (offer.querySelector('p')).textContent = linkSummary(parsed);
  /** @type {HTMLElement} */ (offer.querySelector('pre')).textContent =
    x.q('[data-role=printed]').textContent;
  /** @type {HTMLElement} */ (offer.querySelector('button')).addEventListener('click', () => runInConsole(x, page));
  return true;
}

const KINDS = { 1: 'una fuerza', 2: 'un tensor de tensiones', 3: 'un tensor de deformaciones' };
const PARTS = { 1: ['Fx', 'Fy', 'Fz'], 2: ['σx', 'σy', 'σz', 'τxy', 'τxz', 'τyz'],
                3: ['εx', 'εy', 'εz', 'γxy', 'γxz', 'γyz'] };

/**
 * What a link holds, in Spanish.
 * @param {{ itype: number, angles: string[], parts: string[] }} c
 */
function linkSummary(c) {
  const itype = /** @type {1 | 2 | 3} */ (c.itype);
  const names = PARTS[itype];
  return 'Este enlace trae un caso: ' + KINDS[itype] + ' con TETA = ' + c.angles[0] + ', BETA = ' +
    c.angles[1] + ', PSI = ' + c.angles[2] + ' grados y ' +
    c.parts.map((v, i) => names[i] + ' = ' + v).join(', ') +
    '. Ya está en el explorador; esto es lo que el programa imprime para él:';
}

/**
 * A case opened from a link: what it holds and what the program prints
 * for it in view, with the focus.
 * @param {Explorer} x
 */
function showLinkCase(x) {
  const offer = x.q('[data-role=link-offer]');
  offer.tabIndex = -1;
  offer.scrollIntoView({ block: 'start' });
  offer.focus({ preventScroll: true });
}

/**
 * The case of Angles.txt and Tensor.txt, when the program can read both.
 * @param {Explorer} x
 * @param {PageServices} page
 * @param {string} [message]
 */
function fromFiles(x, page, message = 'El explorador empieza con los datos que guardó la última ejecución (Angles.txt y Tensor.txt).') {
  const angles = page.readFile('Angles.txt');
  const tensor = page.readFile('Tensor.txt');
  const run = angles && tensor && x.state.api && x.state.api.files(angles, tensor);
  if (!run) return;
  takeRun(x, run);
  x.message.textContent = message;
}

const DEFAULTS = { 1: ['100', '0', '0'], 2: ['10', '20', '30', '2', '3', '4'],
                   3: ['0.001', '0.002', '0.003', '0.0002', '0.0003', '0.0004'] };

/**
 * The fields, the sliders, the kind and the aids' options.
 * @param {Explorer} x
 * @param {Listen} on
 * @param {import('./explorer_schedule.js').Schedule} drawing when the cards are drawn
 */
function bindFields(x, on, drawing) {
  const { fields, sliders, state, q, qa } = x;
  for (const [role, input] of Object.entries(fields)) {
    on(input, 'input', () => { state.edited = true; x.update(); });
    // The slider shows what the program reads, at every change of the field.
    on(input, 'input', () => {
      const r = state.api && state.api.read(input.value);
      if (r && r.status === state.api?.L.field.ok) setSlider(x, role, r.value, false);
    });
    on(input, 'change', () => { const r = state.api && state.api.read(input.value); if (r) setSlider(x, role, r.value, false); });
  }
  for (const [role, slider] of Object.entries(sliders)) {
    fineSlider(slider, role[0] === 'a', on, drawing.drag);
    // A drag's moves are drawn once per frame; a key or a click at once.
    on(slider, 'input', () => {
      fields[role].value = slider.value;
      state.edited = true;
      if (drawing.dragging) drawing.moved(); else x.update();
    });
  }
  qa('input[name=x-kind]').forEach((r) => on(r, 'change', () => {
    const itype = /** @type {1 | 2 | 3} */ (Number(/** @type {HTMLInputElement} */ (r).value));
    const angles = [0, 1, 2].map((i) => fields['a' + i].value);
    if (itype === 1 && !fields.f0.value) setCase(x, 1, angles, DEFAULTS[1]);
    else if (itype !== 1 && !fields.c0.value) setCase(x, itype, angles, DEFAULTS[itype]);
    else { state.itype = itype; roles(x); x.update(); }
  }));
  qa('input[name=x-normal]').forEach((r) => on(r, 'change', () => {
    const angles = /** @type {HTMLInputElement} */ (q('input[name=x-normal]:checked')).value === 'angles';
    q('[data-role=normal-angles]').hidden = !angles;
    q('[data-role=normal-components]').hidden = angles;
    x.update();
  }));
  qa('[data-normal], [data-role=yield]').forEach((i) => on(i, 'input', x.update));
  // The aids' ranges, which the browser drags itself: while one is pressed,
  // its moves are drawn once a frame, as the sliders' are.
  for (const range of qa('[data-normal-angle], [data-role=plane-angle], [data-role=cube-step]')) {
    on(range, 'pointerdown', () => drawing.drag(true));
    on(range, 'input', () => { if (drawing.dragging) drawing.moved(); else x.update(); });
  }
  for (const type of ['pointerup', 'pointercancel']) on(window, type, () => { if (drawing.dragging) drawing.drag(false); });
  on(q('[data-role=plane-axis]'), 'change', x.update);
}

/**
 * The actions, the check, the link in the address, the drawings' sizes and exports.
 * @param {Explorer} x
 * @param {PageServices} page
 * @param {Listen} on
 * @param {(() => void)[]} listeners
 * @param {import('./explorer_schedule.js').Schedule} drawing when the cards are drawn
 */
function bindActions(x, page, on, listeners, drawing) {
  const { q, qa, state } = x;
  on(q('[data-action=run]'), 'click', () => runInConsole(x, page));
  on(q('[data-action=link]'), 'click', () => link(x));
  on(q('[data-action=last]'), 'click', () => {
    const run = state.api && state.api.lastRun();
    if (run) takeRun(x, run); else x.message.textContent = 'Todavía no hay una ejecución con informe completo.';
  });
  on(q('[data-role=check-step]'), 'change', () => fillCheckGrid(x));
  on(q('[data-action=check]'), 'click', () => check(x));
  on(window, 'viraxial-files-uploaded', () => {
    if (!state.api) return;
    state.edited = false;
    fromFiles(x, page, 'El explorador tiene ahora el caso de Angles.txt y Tensor.txt, leídos como los lee el programa.');
  });
  // A page printed or exported shows every card from the fields' values.
  on(window, 'beforeprint', drawing.flush);
  on(window, 'hashchange', () => { if (state.api && openLink(x, page, location.hash)) showLinkCase(x); });
  // The drawings follow the size they are shown at.
  if (window.ResizeObserver) {
    const observer = new ResizeObserver((entries) => {
      let changed = false;
      for (const entry of entries) {
        const width = entry.contentRect.width;
        if (Math.round(shownWidths.get(entry.target) || 0) !== Math.round(width)) changed = true;
        shownWidths.set(entry.target, width);
      }
      if (changed) x.update();
    });
    qa('[data-draw]').forEach((svg) => observer.observe(svg));
    listeners.push(() => observer.disconnect());
  }
  qa('[data-export]').forEach((box) => {
    const name = /** @type {string} */ (box.dataset.export);
    const svg = /** @type {SVGSVGElement} */ (/** @type {unknown} */ (q(`[data-draw=${name}]`)));
    box.innerHTML = '<button type="button">Descargar SVG</button> <button type="button">Descargar PNG</button>';
    const [a, b] = box.querySelectorAll('button');
    on(a, 'click', () => { drawing.flush(); exportSvg(svg, 'viraxial-' + name); });
    on(b, 'click', () => { drawing.flush(); exportPng(svg, 'viraxial-' + name); });
  });
}

/**
 * The explorer in its root.
 * @param {HTMLElement} root
 * @returns {Explorer}
 */
function explorerIn(root) {
  root.innerHTML = markup();
  /** @param {string} selector */
  const q = (selector) => /** @type {HTMLElement} */ (root.querySelector(selector));
  /** @param {string} selector */
  const qa = (selector) => /** @type {HTMLElement[]} */ (Array.from(root.querySelectorAll(selector)));
  /** @type {Record<string, HTMLInputElement>} */
  const fields = {};
  /** @type {Record<string, HTMLInputElement>} */
  const sliders = {};
  for (const input of /** @type {HTMLInputElement[]} */ (qa('[data-field]'))) fields[input.dataset.field ?? ''] = input;
  for (const input of /** @type {HTMLInputElement[]} */ (qa('[data-slider]'))) sliders[input.dataset.slider ?? ''] = input;
  /** @type {Explorer} */
  const x = {
    root, q, qa, fields, sliders, message: q('[data-role=message]'),
    state: { itype: 2, api: null, edited: false, lastGood: null },
    update: () => {},
    kindChanged: () => fillCheckSteps(x),
  };
  return x;
}

/**
 * The explorer's panel: the page's contract (panel.d.ts) and, for tests and
 * the developer console, its state and setCase (which returns the printed
 * texts).
 * @param {HTMLElement} root
 * @param {PageServices} page
 */
export function createExplorer(root, page) {
  const x = explorerIn(root);
  const { state } = x;
  /** @type {(() => void)[]} */
  const listeners = [];
  /** @type {Listen} */
  const on = (node, type, handler) => {
    node.addEventListener(type, handler);
    listeners.push(() => node.removeEventListener(type, handler));
  };
  const drawing = schedule(x, listeners);
  x.update = drawing.now;
  bindFields(x, on, drawing);
  bindActions(x, page, on, listeners, drawing);
  roles(x);

  // Once the module is there: the link's case, or the last run, or the typical stress run.
  const activate = () => {
    const Module = page.module();
    if (!Module || state.api) return;
    state.api = explorerCalls(Module);
    if (openLink(x, page, location.hash)) { state.fromLink = true; showLinkCase(x); return; }
    const run = state.api.lastRun();
    if (run) takeRun(x, run);
    else setCase(x, 2, ['30', '45', '60'], DEFAULTS[2]);
    state.edited = false;
    if (state.storagePending) {
      state.storagePending = false;
      panel.storageReady();
    }
  };
  const panel = {
    state,
    /** @type {(itype: number, angleTexts: string[], partTexts: string[]) => string[] | null} */
    setCase(itype, angleTexts, partTexts) {
      setCase(x, itype, angleTexts, partTexts);
      return state.lastGood ? state.lastGood.result.t : null;
    },
    activate,
    // The browser's storage is read: with no run in this visit, no link and nothing
    // changed, the explorer takes the last run's values from Angles.txt and Tensor.txt.
    storageReady() {
      if (!state.api) {
        state.storagePending = true;
        return false;
      }
      if (!state.edited && !state.fromLink && !state.api.lastRun()) fromFiles(x, page);
      return false;
    },
    // A run's report is complete: the explorer follows it unless the student changed a
    // field. It draws nothing beside the terminal.
    reportComplete() {
      if (!state.api || state.edited) return false;
      const run = state.api.lastRun();
      if (run) takeRun(x, run);
      return false;
    },
    runStarted: () => false,
    runEnded: () => false,
    dispose() {
      for (const off of listeners.splice(0)) off();
      if (state.api) state.api.dispose();
      state.api = null;
      root.innerHTML = '';
      if (debug.explorerPanel === panel) debug.explorerPanel = null;
    },
  };
  /** @type {Panel} */
  const contract = panel;
  debug.explorerPanel = contract;
  // The first computation waits for a pause of the browser, so that the page's
  // start stays one short task (the panel's fields are there, empty, until then).
  if (window.requestIdleCallback) window.requestIdleCallback(activate, { timeout: 1000 });
  else setTimeout(activate, 0);
  return panel;
}
