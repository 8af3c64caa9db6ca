// Copying to the clipboard, said on the status line.
import { say } from './status.js';

/**
 * Copies `text`; says `done`, or why the browser refused.
 * @param {string} text
 * @param {string} done
 */
export async function copyText(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    say(done);
  } catch (error) {
    say('El navegador no dejó copiar al portapapeles: ' + error, true);
  }
}
