// The terminal (xterm.js): 132 columns, the largest legible font that fits
// them, as many rows as fill its box, Spanish words for screen readers, and
// the keys the page keeps from it (Tab and Shift+Tab move the focus; Ctrl+C
// with text selected copies it and clears the selection, as Windows
// terminals do; without a selection it stays the control-C event).
import { Terminal } from './xterm.mjs';
import { copyText } from './copy.js';

export const COLUMNS = 132;  // the banner's longest line has 123 characters

export const container = /** @type {HTMLElement} */ (document.getElementById('terminal'));

// xterm's own words for screen readers, in Spanish.
const strings = /** @type {{ strings: Record<string, string> }} */ (
  /** @type {unknown} */ (Terminal)).strings;
strings.promptLabel = 'Entrada de la consola de VIRAXIAL';
strings.tooMuchOutput = 'Demasiada salida para leerla en voz alta: ' +
    'recorra las líneas de la consola para leerlas';

export const term = new Terminal({
  cols: COLUMNS,
  rows: 34,
  convertEol: true,  // the pause prompt ends with a line feed alone
  screenReaderMode: true,
  scrollback: 10000,
  cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
  fontSize: 14,
  theme: { background: '#101418', foreground: '#e6e6e6' },
});
term.open(container);

term.attachCustomKeyEventHandler((event) => {
  if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return false;
  if (event.type === 'keydown' && (event.key === 'c' || event.key === 'C') && event.ctrlKey &&
      !event.altKey && !event.metaKey && term.hasSelection()) {
    const text = term.getSelection();
    event.preventDefault();
    copyText(text, 'Se copió la selección.');
    term.clearSelection();
    return false;
  }
  return true;
});

// The largest font, up to 15 px, that shows every column in the page's
// width, but never below a legible 12 px (or three quarters of the
// reader's own font size, when that is larger): where the 132 columns do
// not fit, they scroll sideways inside the terminal's box. A browser's zoom
// enlarges the pixels themselves, so the text grows with it.
function fitFont() {
  const canvas = /** @type {CanvasRenderingContext2D} */ (
    document.createElement('canvas').getContext('2d'));
  canvas.font = '100px ' + term.options.fontFamily;
  const perPixel = canvas.measureText('M').width / 100;
  const room = container.clientWidth - 12 - 16;  // padding and scroll bar
  const size = Math.floor(room / (COLUMNS * perPixel));
  const rootFont = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
  const legible = Math.max(12, Math.round(0.75 * rootFont));
  const fitted = Math.max(legible, Math.min(Math.max(15, legible), size));
  if (term.options.fontSize !== fitted) term.options.fontSize = fitted;
}

// As many rows as fill the terminal's box. The style sheet gives the box
// its height from the window's, leaving the status line and the end of a
// run in sight, so nothing below it moves when the terminal comes or when
// its font changes.
function fitRows() {
  const row = container.querySelector('.xterm-rows > div');
  const height = row ? row.getBoundingClientRect().height : 0;
  if (!height) return;
  const room = container.clientHeight - 12;  // the padding
  const rows = Math.max(8, Math.min(60, Math.floor(room / height)));
  if (rows !== term.rows) term.resize(COLUMNS, rows);
}

/** Fits the font to the width now and the rows once the font is drawn. */
export function fit() {
  fitFont();
  requestAnimationFrame(() => requestAnimationFrame(fitRows));
}
fit();
window.addEventListener('resize', fit);

/**
 * The program's bytes are Latin-1 (C1 is "Á"); the terminal takes UTF-8.
 * @param {Uint8Array} bytes
 * @returns {string}
 */
export function latin1(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 4096) {
    text += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + 4096)));
  }
  return text;
}
