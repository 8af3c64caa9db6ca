// One run after another: the host the module's platform layer calls, a run
// started and its end shown (with its exit status and a button for another),
// the panels told of each step, and runs started from the panels with the
// files they wrote.
import { STARS } from './card_printed.js';
import { debug } from './debug.js';
import { explainFailure } from './failures.js';
import { atFirstQuestion, endRun, keyboard, readLine, startRun, transcript, typed } from './keyboard.js';
import { clearQuestion, questionOutput, showQuestion } from './question.js';
import { say, status as statusLine } from './status.js';
import { isStored, moduleNow, persistFiles, refreshFiles, writeFiles } from './storage.js';
import { container, fit, latin1, term } from './terminal.js';

/** @typedef {import('./panel.js').Panel} Panel */
/** @typedef {import('./viraxial.js').Host} Host */
/** @typedef {import('./viraxial.js').ViraxialModule} ViraxialModule */

const ended = /** @type {HTMLElement} */ (document.getElementById('ended'));
const exitStatus = /** @type {HTMLElement} */ (document.getElementById('exit-status'));
const main = /** @type {HTMLElement} */ (document.querySelector('main'));
const utf8 = new TextEncoder();

/** @type {Panel[]} */
export const panels = [];

/** @type {Promise<number> | null} */
let currentRun = null;
/** @type {() => void} */
let firstRead = () => {};

/**
 * Tells every panel; true when one shows drawings of the run.
 * @param {(panel: Panel) => boolean} notice
 */
function tell(notice) {
  let drawn = false;
  for (const panel of panels) {
    try {
      if (notice(panel)) drawn = true;
    } catch (error) {
      say('No se pudieron dibujar los resultados: ' + error, true);
    }
  }
  return drawn;
}

// On a wide screen the drawings go beside the terminal, which then takes
// the font that fits its narrower column.
function layOutDrawings() {
  if (!main.classList.contains('with-drawings')) {
    main.classList.add('with-drawings');
    fit();
  }
}

/** @type {Host} */
export const host = {
  writeConsole(fd, bytes) {
    const kept = fd === 1 ? debug.output : debug.errors;
    for (let i = 0; i < bytes.length; ++i) kept.push(bytes[i]);
    const text = latin1(bytes);
    questionOutput(text);
    transcript.push(text);
    term.write(utf8.encode(text));
  },
  readKeyboard(limit) {
    showQuestion();
    debug.waits += 1;
    if (debug.firstWait === undefined) {
      debug.firstWait = performance.now();
      firstRead();
    }
    return readLine(limit);
  },
  refreshFiles,
  persistFiles,
  // The run's report is complete, on the console and in answer.txt.
  reportComplete() {
    debug.reports += 1;
    keyboard.atPause = true;
    const Module = /** @type {ViraxialModule} */ (moduleNow());
    const stars = latin1(Uint8Array.from(debug.output)).includes('*****') ? ' ' + STARS : '';
    if (!tell((panel) => panel.reportComplete(Module))) {
      if (stars) say(stars.trim());
      return;
    }
    layOutDrawings();
    if (isStored() || stars) {
      say('Los dibujos de lo que calculó esta ejecución están en «Dibujos de esta ejecución». ' +
          'Pulse Intro en la consola para terminar la ejecución.' + stars);
    }
  },
  refuseCommand() {
    say('En el navegador no se pueden ejecutar órdenes: la línea no se ejecutó. ' +
        'Pulse Intro en una línea vacía para terminar.', true);
  },
};

/**
 * Calls `work` once, when the program first waits for a line.
 * @param {() => void} work
 */
export function onFirstRead(work) {
  firstRead = work;
}

/** @param {number} code */
function describe(code) {
  if (code < 256) return String(code);
  return code.toString(16).toUpperCase() + ' (hexadecimal)';
}

/** @param {number} code */
function runEnded(code) {
  endRun();
  clearQuestion();
  debug.status = code;
  exitStatus.textContent = 'El programa terminó con el estado de salida ' + describe(code) + '.';
  ended.hidden = false;
  if (tell((panel) => panel.runEnded())) {
    layOutDrawings();
    if (isStored() && (statusLine.textContent ?? '').startsWith('Los dibujos')) {
      say('Los dibujos de lo que calculó esta ejecución están en «Dibujos de esta ejecución».');
    }
  }
  explainFailure(debug.errors);
}

/**
 * A run. `message`, when given, is the status line's for the run;
 * `toTerminal`: the terminal is brought into view (a run started from
 * further down the page).
 * @param {string} [message]
 * @param {boolean} [toTerminal]
 */
export async function run(message, toTerminal) {
  const Module = /** @type {ViraxialModule} */ (moduleNow());
  term.reset();
  startRun();
  debug.output = [];
  debug.errors = [];
  debug.status = null;
  ended.hidden = true;
  if (message) say(message); else if (isStored()) say('');
  tell((panel) => panel.runStarted());
  // The focus stays where the student (or a shared link) put it, unless the
  // run was asked for from the page or nothing else holds it.
  const held = document.activeElement;
  if (toTerminal || !held || held === document.body || container.contains(held)) term.focus();
  if (toTerminal) container.scrollIntoView({ block: 'start' });
  let code;
  try {
    currentRun = Module.ccall('viraxial_run', 'number', [], [], { async: true });
    code = await currentRun;
  } catch (error) {
    keyboard.running = false;
    say('El programa se detuvo por un error interno de la página: ' + error, true);
    return;
  }
  runEnded(code >>> 0);
}

/** Another run, from the button "Ejecutar de nuevo". */
export function runAgain() {
  if (!keyboard.running) run(undefined, true);
}

/**
 * Angles saved where the program reads them, and a new run. Written
 * exactly: each angle as the single-precision value the program will read,
 * in the shortest decimal that gives that value back.
 * @param {number[]} angles
 * @param {string} message
 */
export async function runWithAngles(angles, message) {
  if (!moduleNow() || keyboard.running) return;
  const line = angles.map((a) => String(Math.fround(a))).join(' ') + '\r\n';
  await writeFiles({ 'Angles.txt': utf8.encode(line) });
  run(message, true);
}

// The explorer's case saved where the program reads it, and a run that
// reads both files (S to each file question and confirmation, typed ahead).
// A run at its pause is ended first (an empty line); one still at its first
// question takes the answers; any other run is left to the student.
const READ_BOTH_FILES = ['S', 'S', 'S', 'S'];

/**
 * @param {Record<string, string>} files
 * @param {string} message
 * @returns {Promise<'started' | 'busy' | undefined>}
 */
export async function runReadingFiles(files, message) {
  if (!moduleNow()) return undefined;
  if (keyboard.running && !keyboard.atPause && !atFirstQuestion()) {
    say('Hay una ejecución a medias en la consola: termínela (o pulse Ctrl+C) y vuelva a pulsar ' +
        '«Ejecutar en la consola».', true);
    return 'busy';
  }
  await writeFiles(Object.fromEntries(Object.entries(files).map(([n, t]) => [n, utf8.encode(t)])));
  if (keyboard.running && keyboard.atPause) {
    typed('\r');
    // run() takes the end first (its wait began before this one).
    try { await currentRun; } catch { /* the run reports its own end */ }
  }
  if (!keyboard.running) {
    run(message, true);
  } else {
    say(message);
    term.focus();
    container.scrollIntoView({ block: 'start' });
  }
  for (const answer of READ_BOTH_FILES) typed(answer + '\r');
  return 'started';
}
