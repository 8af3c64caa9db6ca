// A failure report explained on the status line, in the words of the
// guide's table of failure reports (failure_table.js, written from the guide
// when the page is built), with a link to that section of the guide.
import { FAILURES } from './failure_table.js';
import { status } from './status.js';
import { latin1 } from './terminal.js';

const GUIDE_FAILURES = 'guia.html#si-algo-sale-mal';

/**
 * Where the unit of a report is: the keyboard, the console, or its file.
 * @param {string} unit
 * @param {string} file
 */
function unitName(unit, file) {
  if (unit === '5') return 'el teclado';
  if (unit === '6') return 'la consola';
  return file;
}

/**
 * Explains the run's failure report, if standard error holds one.
 * @param {number[]} errors the bytes of standard error
 */
export function explainFailure(errors) {
  const text = latin1(Uint8Array.from(errors));
  const report = /viraxial-rt: (?:severe|error) \((\d+)\): ([^,\r\n]+)(?:, unit (\d+), file ([^\r\n]*))?/
      .exec(text);
  if (!report) return;
  const [, number, message, unit, file] = report;
  const row = FAILURES[number];
  const where = unit ? ` (unidad ${unit}: ${unitName(unit, file)})` : '';
  let explanation = `Informe de fallo ${number}, «${message}»${where}.`;
  if (row) explanation += ` Qué pasó: ${row.what} Qué hacer: ${row.todo}`;
  status.replaceChildren(explanation + ' ');
  const link = document.createElement('a');
  link.href = GUIDE_FAILURES;
  link.target = '_blank';
  link.rel = 'noopener';
  link.textContent = 'Vea «Si algo sale mal» en la guía.';
  status.appendChild(link);
  status.classList.add('warning');
}
