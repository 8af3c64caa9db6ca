// The question the program asks now, whole, under the terminal: where its
// 132 columns do not fit (a phone, a narrow window) the terminal scrolls
// sideways and cuts its lines, so the lines the program wrote since the last
// answer are shown here wrapped, with S and N buttons when it asks (S/N).
// The program's bytes are not changed: this is a copy of what it wrote.
import { typed } from './keyboard.js';

const text = /** @type {HTMLElement} */ (document.getElementById('question-text'));
const answers = /** @type {HTMLElement} */ (document.getElementById('question-answers'));

// The most lines shown: the confirmation of a tensor (its question, three
// rows and "SON CORRECTOS ESTOS DATOS?") fits.
const MOST_LINES = 7;

let pending = '';

/**
 * What the program wrote to the console, as the terminal shows it.
 * @param {string} output
 */
export function questionOutput(output) {
  pending += output;
  // Only the end matters; the banner need not be kept whole.
  if (pending.length > 8192) pending = pending.slice(-4096);
}

/**
 * The last lines written before a wait, blank ones left out.
 * @param {string} output
 * @returns {string[]}
 */
export function questionLines(output) {
  const lines = output.replace(/\r/g, '').split('\n').map((l) => l.replace(/\s+$/, ''));
  return lines.filter((l) => l.trim() !== '').slice(-MOST_LINES);
}

/** The program waits for a line: what it wrote since the last one is its question. */
export function showQuestion() {
  const lines = questionLines(pending);
  pending = '';
  if (lines.length === 0) return;
  // A line each: short blocks of text, so none of them is the page's largest paint.
  text.replaceChildren(...lines.map((l) => {
    const line = document.createElement('div');
    line.textContent = l.trim();
    return line;
  }));
  const yesNo = /\(S\/N\)\s*$/.test(lines[lines.length - 1]);
  answers.style.visibility = yesNo ? 'visible' : 'hidden';
  answers.querySelectorAll('button').forEach((b) => { b.disabled = !yesNo; });
  text.scrollTop = text.scrollHeight;
}

/** A run has ended: no question waits. */
export function clearQuestion() {
  pending = '';
  const line = document.createElement('div');
  line.textContent = 'La ejecución terminó.';
  text.replaceChildren(line);
  answers.style.visibility = 'hidden';
  answers.querySelectorAll('button').forEach((b) => { b.disabled = true; });
}

answers.addEventListener('click', (event) => {
  const button = /** @type {HTMLElement} */ (event.target).closest('button');
  if (button && button.dataset.answer) typed(button.dataset.answer + '\r');
});
