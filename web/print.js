// Print: the whole run (every line, from the first to the last, with the
// lines typed), then the drawings and their tables, under the date.
import { debug } from './debug.js';
import { transcript } from './keyboard.js';

const printRun = /** @type {HTMLElement} */ (document.getElementById('print-run'));

function preparePrint() {
  const when = new Date();
  /** @type {HTMLElement} */ (printRun.querySelector('.print-date')).textContent =
      'VIRAXIAL, ejecución impresa el ' +
      when.toLocaleDateString('es', { day: 'numeric', month: 'long', year: 'numeric' }) +
      ' a las ' + when.toLocaleTimeString('es', { hour: '2-digit', minute: '2-digit' }) +
      (debug.status === null ? ' (la ejecución sigue en curso)' : '');
  /** @type {HTMLElement} */ (printRun.querySelector('pre')).textContent =
      transcript.join('').replace(/\r\n/g, '\n');
}

/** The browser's print and the button "Imprimir". */
export function bindPrint() {
  window.addEventListener('beforeprint', preparePrint);
  /** @type {HTMLElement} */ (document.getElementById('print')).addEventListener('click', () => {
    preparePrint();
    window.print();
  });
}
