// The teacher's page (clase.html): the class set, its spreadsheet, the sheets, the key
// and the check of the whole class's reports. What the teacher types is kept in this
// browser (localStorage) at every change, so a reload loses nothing; nothing leaves it.
//
// For tests and the developer console: window.viraxialClass holds the class set,
// window.viraxialChecked the last check, document.body.dataset.ready is "1" once the
// program is loaded.

import { DEFAULTS, rangeProblem } from './cases.js';
import { checkClass, resultRows } from './check.js';
import { classRows, keyRows, makeClass } from './classset.js';
import { downloadText } from '../download.js';
import { csvText } from './csv.js';
import { loadProgram } from './module.js';
import { readRoster } from './roster.js';
import { sheetOf } from './sheets.js';
import { filesOf, walkEntry } from './submissions.js';
import { classTable, printedKey, resultsView } from './view.js';

const STORE = 'viraxial-clase';
const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));
const form = /** @type {HTMLFormElement} */ ($('class-form'));
const roster = /** @type {HTMLTextAreaElement} */ ($('roster'));
const seed = /** @type {HTMLInputElement} */ ($('seed'));

/** @type {import('./module.js').Program|null} */
let program = null;
/** @type {import('./classset.js').Entry[]} */
let entries = [];
/** @type {Map<string, import('./submissions.js').Dropped>} */
const dropped = new Map();
/** @type {import('./check.js').Checked|null} */
let checked = null;

/**
 * @param {string} id
 * @param {string} text
 * @param {boolean} [warning]
 */
function say(id, text, warning = false) {
  const p = $(id);
  p.textContent = text;
  p.classList.toggle('warning', warning);
}

/**
 * @param {unknown} error
 * @returns {string}
 */
function messageOf(error) {
  return error instanceof Error ? error.message : String(error);
}

/** @returns {import('./cases.js').Settings} */
function settingsOf() {
  const quantity = /** @type {HTMLInputElement} */ (form.querySelector('input[name=quantity]:checked'));
  /** @type {any} */
  const s = { seed: seed.value, quantity: quantity ? quantity.value : '2',
              angles: {}, components: {}, strains: {} };
  form.querySelectorAll('[data-range]').forEach((input) => {
    const [group, key] = String(/** @type {HTMLInputElement} */ (input).dataset.range).split('.');
    const text = /** @type {HTMLInputElement} */ (input).value.trim();
    s[group][key] = text === '' ? NaN : Number(text);
  });
  return s;
}

/** Writes what the teacher typed to the browser's storage. */
function keep() {
  try {
    const s = settingsOf();
    /** @type {Record<string, string>} */
    const ranges = {};
    form.querySelectorAll('[data-range]').forEach((input) => {
      const field = /** @type {HTMLInputElement} */ (input);
      ranges[String(field.dataset.range)] = field.value;
    });
    localStorage.setItem(STORE, JSON.stringify({ roster: roster.value, seed: s.seed, quantity: s.quantity, ranges }));
  } catch {
    say('class-status', 'Este navegador no guarda la lista entre visitas (sin almacenamiento local).', true);
  }
}

/** Fills the form from the browser's storage, or with the defaults. */
function restore() {
  /** @type {any} */
  let kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(STORE) || 'null');
  } catch {
    kept = null;
  }
  roster.value = kept && typeof kept.roster === 'string' ? kept.roster : '';
  seed.value = kept && typeof kept.seed === 'string' ? kept.seed : String(new Date().getFullYear());
  const quantity = kept && kept.quantity ? kept.quantity : DEFAULTS.quantity;
  form.querySelectorAll('input[name=quantity]').forEach((r) => {
    /** @type {HTMLInputElement} */ (r).checked = /** @type {HTMLInputElement} */ (r).value === quantity;
  });
  form.querySelectorAll('[data-range]').forEach((el) => {
    const input = /** @type {HTMLInputElement} */ (el);
    const name = String(input.dataset.range);
    const [group, key] = name.split('.');
    const saved = kept && kept.ranges ? kept.ranges[name] : undefined;
    input.value = typeof saved === 'string' ? saved : String(/** @type {any} */ (DEFAULTS)[group][key]);
  });
}

/** Makes the class set from the form. */
function generate() {
  if (!program) return;
  const s = settingsOf();
  const problems = [rangeProblem(s.angles, 'Ángulos'), rangeProblem(s.components, 'Fuerzas y tensiones'),
                    rangeProblem(s.strains, 'Deformaciones')].filter(Boolean);
  if (problems.length) return say('class-status', problems.join(' '), true);
  const { students, notes } = readRoster(roster.value);
  if (!students.length) return say('class-status', 'Escriba la lista de la clase: un estudiante por línea.', true);
  try {
    entries = makeClass(program, students, s, location.href);
  } catch (error) {
    return say('class-status', 'No se pudo generar: ' + messageOf(error), true);
  }
  /** @type {any} */ (window).viraxialClass = entries;
  $('class-table').replaceChildren(classTable(entries));
  say('class-status', entries.length + ' casos generados con la semilla «' + s.seed + '». ' + notes.join(' '),
      notes.length > 0);
  if (dropped.size) check();
}

/** @returns {boolean} whether there is a class set; says so when there is not */
function haveClass() {
  if (entries.length) return true;
  say('class-status', 'Primero escriba la lista y pulse «Generar».', true);
  return false;
}

/**
 * Prints one part of the page (the sheets or the key) and takes it away afterwards.
 * @param {HTMLElement} content
 */
function printOnly(content) {
  const area = $('print-area');
  area.replaceChildren(content);
  document.body.classList.add('printing');
  const done = () => {
    document.body.classList.remove('printing');
    window.removeEventListener('afterprint', done);
  };
  window.addEventListener('afterprint', done);
  window.print();
}

/** Judges every report dropped so far against the class set. */
function check() {
  if (!program) return;
  if (!entries.length) {
    say('submissions-status', dropped.size + ' informe(s) leídos. Genere la clase (con la misma lista y semilla) ' +
        'para corregirlos.', true);
    return;
  }
  const started = performance.now();
  checked = checkClass(program, entries, Array.from(dropped.values()));
  const ms = performance.now() - started;
  /** @type {any} */ (window).viraxialChecked = checked;
  document.body.dataset.checkMs = String(ms);
  const { table, apart } = resultsView(checked);
  $('results-table').replaceChildren(table);
  $('apart').replaceChildren(apart);
}

/**
 * Reads dropped or chosen files (zips opened, folders walked) into the reports.
 * @param {{file: File, path: string}[]} items
 */
async function take(items) {
  let entriesSeen = 0;
  let read = 0;
  let skipped = 0;
  const errors = [];
  for (const { file, path } of items) {
    const got = await filesOf(file, path);
    entriesSeen += got.entries;
    skipped += got.skipped;
    if (got.error) errors.push(got.error);
    for (const f of got.files) {
      dropped.set(f.path, f);
      read += 1;
    }
  }
  say('submissions-status', 'Se leyeron ' + read + ' de ' + entriesSeen + ' archivos' +
      (skipped ? ' (' + skipped + ' no son .txt, son demasiado grandes o pasan del límite de ' +
                 '5000 archivos)' : '') + '; en total hay ' + dropped.size + ' archivo(s) de texto. ' + errors.join(' '),
      errors.length > 0);
  check();
}

/** Connects the drop zone and the file pickers. */
function connectDrops() {
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', async (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    const items = Array.from(event.dataTransfer ? event.dataTransfer.items : []);
    const entriesOf = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
    /** @type {{file: File, path: string}[]} */
    const files = [];
    if (entriesOf.length && entriesOf.every(Boolean)) {
      for (const entry of entriesOf) await walkEntry(entry, files);
    } else {
      for (const file of Array.from(event.dataTransfer ? event.dataTransfer.files : [])) files.push({ file, path: file.name });
    }
    await take(files);
  });
  for (const id of ['pick-files', 'pick-folder']) {
    const input = /** @type {HTMLInputElement} */ ($(id));
    input.addEventListener('change', async () => {
      const files = Array.from(input.files || []).map((file) => ({ file, path: file.webkitRelativePath || file.name }));
      await take(files);
      input.value = '';
    });
  }
  $('clear-submissions').addEventListener('click', () => {
    dropped.clear();
    checked = null;
    $('results-table').replaceChildren();
    $('apart').replaceChildren();
    say('submissions-status', 'Entregas vaciadas.');
  });
}

/** Connects the buttons of the class set. */
function connectButtons() {
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    generate();
  });
  form.addEventListener('input', keep);
  form.addEventListener('change', keep);
  $('download-class').addEventListener('click', () => {
    if (haveClass()) downloadText('clase.csv', csvText(classRows(entries)));
  });
  $('download-key').addEventListener('click', () => {
    if (haveClass()) downloadText('clave.csv', csvText(keyRows(entries)));
  });
  $('print-sheets').addEventListener('click', () => {
    if (!haveClass()) return;
    const all = document.createElement('div');
    all.append(...entries.map(sheetOf));
    printOnly(all);
  });
  $('print-key').addEventListener('click', () => {
    if (haveClass()) printOnly(printedKey(entries));
  });
  $('download-results').addEventListener('click', () => {
    if (checked) downloadText('resultados.csv', csvText(resultRows(checked)));
    else say('submissions-status', 'Primero suelte aquí las entregas.', true);
  });
}

async function start() {
  restore();
  connectButtons();
  connectDrops();
  try {
    program = await loadProgram();
  } catch (error) {
    say('class-status', 'No se pudo cargar el programa: ' + String(error), true);
    return;
  }
  say('class-status', 'Escriba la lista de la clase, elija la semilla y la cantidad, y pulse «Generar».');
  if (roster.value.trim()) generate();
  document.body.dataset.ready = '1';
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}
start();
