// The keyboard: a line is edited here (echoed, Backspace edits) and handed
// to the program with its Enter; lines typed ahead wait their turn; Ctrl+C
// is the control-C event. The transcript keeps the whole run as the terminal
// showed it (the terminal keeps only its last rows), for print.
import { debug } from './debug.js';
import { say } from './status.js';
import { term } from './terminal.js';

/**
 * @typedef {object} Keyboard
 * @property {string[]} line the characters of the line being typed
 * @property {Uint8Array[]} ready lines typed ahead, as bytes with their line feed
 * @property {Uint8Array | null} rest what a read left of a line
 * @property {{ limit: number, resolve: (bytes: Uint8Array | null) => void } | null} waiting
 *   the read under way
 * @property {boolean} event Ctrl+C pressed while no read waited
 * @property {boolean} running a run goes on
 * @property {boolean} atPause the run's report is complete: it waits at its pause
 * @property {number} firstWait the number of the run's first read
 */

/** @type {Keyboard} */
export const keyboard = {
  line: [], ready: [], rest: null, waiting: null, event: false, running: false, atPause: false,
  firstWait: 1,
};

/** @type {string[]} */
export let transcript = [];

/** Begins a run: nothing typed ahead, a new transcript. */
export function startRun() {
  Object.assign(keyboard, { line: [], ready: [], rest: null, event: false, running: true,
                            atPause: false, firstWait: debug.waits + 1 });
  transcript = [];
}

/** Ends a run: no read waits any more. */
export function endRun() {
  keyboard.running = false;
  keyboard.waiting = null;
  debug.waiting = false;
}

/** @param {string} ch @returns {number} the Latin-1 byte, "?" beyond it */
function byteOf(ch) {
  const code = /** @type {number} */ (ch.codePointAt(0));
  return code <= 0xff ? code : 0x3f;
}

/**
 * At most `limit` bytes of a line; the rest waits for the next read.
 * @param {Uint8Array} bytes
 * @param {number} limit
 */
function take(bytes, limit) {
  if (bytes.length <= limit) return bytes;
  keyboard.rest = bytes.subarray(limit);
  return bytes.subarray(0, limit);
}

/** @param {Uint8Array} bytes */
function deliver(bytes) {
  const w = keyboard.waiting;
  if (w) {
    keyboard.waiting = null;
    debug.waiting = false;
    w.resolve(take(bytes, w.limit));
  } else {
    keyboard.ready.push(bytes);
  }
}

function interrupt() {
  term.write('^C\r\n');
  transcript.push(keyboard.line.join('') + '^C\n');
  keyboard.line = [];
  keyboard.ready = [];
  keyboard.rest = null;
  const w = keyboard.waiting;
  if (w) {
    keyboard.waiting = null;
    debug.waiting = false;
    w.resolve(null);
  } else {
    keyboard.event = true;
  }
}

// A comma between two digits ("30,5", "1,5 2 3") is the decimal mark many
// students write; to the program it separates values. Said before the
// confirmation; the line goes to the program as typed.
/** @param {string} text */
function warnOfDecimalComma(text) {
  const comma = /\d,\d/.exec(text);
  if (!comma) return;
  const word = /** @type {string} */ (text.trim().split(/\s+/).find((w) => /\d,\d/.test(w)));
  say(`En «${word}» la coma separa valores: el programa lee ${word.split(',').filter((v) => v)
      .join(' y ')} como números distintos. La marca decimal es el punto: ` +
      `${word.replace(/(\d),(\d)/g, '$1.$2')}. Revise los datos antes de confirmarlos.`, true);
}

function enter() {
  const bytes = new Uint8Array(keyboard.line.length + 1);
  keyboard.line.forEach((c, i) => { bytes[i] = byteOf(c); });
  bytes[keyboard.line.length] = 10;
  const text = keyboard.line.join('');
  keyboard.line = [];
  term.write('\r\n');
  transcript.push(text.replace(/\t/g, ' ') + '\n');
  warnOfDecimalComma(text);
  deliver(bytes);
}

// Typing once a run has ended reaches no program: the status line says how
// to start another, and the focus goes to the button that does.
function afterTheEnd() {
  const again = document.getElementById('run-again');
  if (!again || again.closest('[hidden]')) return;
  say('La ejecución ya terminó: lo que se teclea no llega al programa. ' +
      'Pulse «Ejecutar de nuevo» (o Intro sobre el botón) para empezar otra.', true);
  setTimeout(() => again.focus(), 0);
}

/**
 * What the terminal (or the input line for on-screen keyboards) typed.
 * @param {string} data
 */
export function typed(data) {
  if (!keyboard.running) {
    if (data) afterTheEnd();
    return;
  }
  // Cursor keys, function keys and the like come as escape sequences.
  if (data.charCodeAt(0) === 0x1b) return;
  for (const ch of data) {
    const code = /** @type {number} */ (ch.codePointAt(0));
    if (ch === '\r') {
      enter();
    } else if (ch === '\x7f' || ch === '\b') {
      if (keyboard.line.length > 0) {
        keyboard.line.pop();
        term.write('\b \b');
      }
    } else if (ch === '\x03') {
      interrupt();
      return;
    } else if (ch === '\t') {
      // Only a pasted line brings a tab (the Tab key moves the focus).
      keyboard.line.push(ch);
      term.write(' ');
    } else if (code >= 0x20 && ch !== '\x7f' && !(code >= 0x80 && code < 0xa0)) {
      keyboard.line.push(ch);
      term.write(byteOf(ch) === 0x3f ? '?' : ch);
    }
  }
}
term.onData(typed);

/**
 * The program's read of a line: at most `limit` bytes, or null for Ctrl+C.
 * @param {number} limit
 * @returns {Promise<Uint8Array | null>}
 */
export function readLine(limit) {
  if (keyboard.rest) {
    const rest = keyboard.rest;
    keyboard.rest = null;
    return Promise.resolve(take(rest, limit));
  }
  if (keyboard.event) {
    keyboard.event = false;
    return Promise.resolve(null);
  }
  const ahead = keyboard.ready.shift();
  if (ahead) return Promise.resolve(take(ahead, limit));
  return new Promise((resolve) => {
    keyboard.waiting = { limit, resolve };
    debug.waiting = true;
  });
}

/** Whether the run waits at its first question with nothing typed. */
export function atFirstQuestion() {
  return keyboard.running && debug.waiting && !keyboard.line.length &&
    keyboard.ready.length === 0 && debug.waits === keyboard.firstWait;
}
