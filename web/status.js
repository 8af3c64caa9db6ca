// The status line under the console: what the page tells the student.

const statusLine = /** @type {HTMLElement} */ (document.getElementById('status'));

/**
 * Puts `text` on the status line, as a warning when `warning`.
 * @param {string} text
 * @param {boolean} [warning]
 */
export function say(text, warning) {
  statusLine.textContent = text;
  statusLine.classList.toggle('warning', Boolean(warning));
}

/** The status line itself, for a text with a link. */
export const status = statusLine;
