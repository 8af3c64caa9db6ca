// The page around viraxial's WebAssembly module: the console (console/), the
// panels beside it (the drawings, drawings/; the explorer, explorer/), each
// made here explicitly with the page's services (panel.d.ts), and the start:
// the module loaded, the folder read from the storage, the first run.
import { createDrawings } from './drawings.js';
import { createExplorer } from './explorer.js';
import { loadModule, pageLayout } from './bridge.js';
import { debug } from './debug.js';
import { bindFiles } from './files.js';
import { typed } from './keyboard.js';
import { bindPrint } from './print.js';
import { host, onFirstRead, panels, run, runAgain, runReadingFiles, runWithAngles } from './runs.js';
import { say } from './status.js';
import { fileBytes, moduleNow, openFolder } from './storage.js';
import { term } from './terminal.js';
import { watchVersions } from './versions.js';

/** @typedef {import('./panel.js').PageServices} PageServices */

debug.terminal = term;
debug.panels = { drawings: { create: createDrawings }, explorer: { create: createExplorer } };

/** @type {PageServices} */
const page = { say, runWithAngles, module: moduleNow, readFile: fileBytes, runReadingFiles };

bindFiles();
bindPrint();
/** @type {HTMLElement} */ (document.getElementById('run-again')).addEventListener('click', runAgain);

// The input line for on-screen keyboards.
const phoneInput = /** @type {HTMLInputElement} */ (document.getElementById('phone-input'));
/** @type {HTMLElement} */ (document.getElementById('phone-line')).addEventListener('submit', (event) => {
  event.preventDefault();
  typed(phoneInput.value.replace(/[\r\n]/g, '') + '\r');
  phoneInput.value = '';
});
/** @type {HTMLElement} */ (document.getElementById('phone-interrupt'))
  .addEventListener('click', () => typed('\x03'));

// The bar of sections: the drawings come with a run's report.
/** @type {HTMLElement} */ (document.querySelector('.sections [data-section=drawings]'))
  .addEventListener('click', (event) => {
    if (!section('drawings').hidden) return;
    event.preventDefault();
    say('Los dibujos aparecen cuando una ejecución completa su informe; mientras tanto, el ' +
        'explorador dibuja el caso que tiene.');
    section('explorer').scrollIntoView({ block: 'start' });
  });

// Lets the browser paint and answer between the steps of the start.
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

/** @param {string} id */
const section = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

async function start() {
  await nextTask();
  let Module;
  try {
    Module = await loadModule(host);
  } catch (error) {
    say('No se pudo cargar el programa: ' + error, true);
    return;
  }
  debug.module = Module;
  debug.layout = pageLayout(Module);
  panels.push(createExplorer(section('explorer'), page), createDrawings(section('drawings'), page));
  await openFolder(Module);
  for (const panel of panels) panel.storageReady();
  await nextTask();
  run();
}

// After one visit the page works without network (sw.js keeps its files).
// Registered once the program waits for its first answer and the browser is
// idle, so that filling its cache never competes with the start.
onFirstRead(() => {
  if ('requestIdleCallback' in window) requestIdleCallback(watchVersions, { timeout: 2000 });
  else setTimeout(watchVersions, 500);
});

// A page hidden for good (not kept in the browser's cache of pages) lets go
// of its panels.
window.addEventListener('pagehide', (event) => {
  if (event.persisted) return;
  for (const panel of panels.splice(0)) panel.dispose();
});

start();
