// Writes the page's explanations of the failure reports (failures.js) from
// the guide's table under "Si algo sale mal", as rendered in guia.html, and
// fails when a report the program can write (the numbers of the runtime's
// failure list, and 200 of a console event) has no row there.
//
//   node web/tools/failures.mjs page/guia.html src/runtime/failure.h page/failures.js
import fs from 'node:fs';

const [guidePath, failuresPath, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: failures.mjs GUIA.html FAILURE.h OUT.js');
  process.exit(2);
}

/** @param {string} html */
function text(html) {
  const named = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };
  return html.replace(/<[^>]*>/g, '')
    .replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, code) => {
      if (code[0] === '#') {
        return String.fromCodePoint(code[1] === 'x' || code[1] === 'X' ? parseInt(code.slice(2), 16)
                                                                        : Number(code.slice(1)));
      }
      return named[/** @type {keyof named} */ (code)] ?? whole;
    })
    .replace(/\s+/g, ' ').trim();
}

const guide = fs.readFileSync(guidePath, 'utf8');
const start = guide.search(/<h2[^>]* id="si-algo-sale-mal"/);
if (start < 0) throw new Error(`${guidePath}: no section "si-algo-sale-mal"`);
const section = guide.slice(start, guide.indexOf('<h2', start + 3) >>> 0);
const table = /<table[\s\S]*?<\/table>/.exec(section);
if (!table) throw new Error(`${guidePath}: no table of failure reports in "Si algo sale mal"`);
/** @type {Record<string, { message: string, what: string, todo: string }>} */
const rows = {};
for (const [row] of table[0].matchAll(/<tr[\s\S]*?<\/tr>/g)) {
  const cells = Array.from(row.matchAll(/<td[^>]*>([\s\S]*?)<\/td>/g), (m) => text(m[1]));
  if (cells.length >= 4 && /^\d+$/.test(cells[0])) {
    rows[cells[0]] = { message: cells[1], what: cells[2], todo: cells[3] };
  }
}

const header = fs.readFileSync(failuresPath, 'utf8');
const list = /enum class Failure[^{]*\{([^}]*)\}/.exec(header);
if (!list) throw new Error(`${failuresPath}: no list of failures`);
const numbers = Array.from(list[1].matchAll(/=\s*(\d+)/g), (m) => m[1]).concat(['200']);
const missing = numbers.filter((n) => !rows[n]);
if (missing.length) {
  console.error(`failures.mjs: the guide's table of failure reports has no row for ${missing.join(', ')}`);
  process.exit(1);
}

const out = '// Written by web/tools/failures.mjs from the guide (guia.html): the table of\n' +
  '// failure reports under "Si algo sale mal", by report number.\n' +
  `export const FAILURES = ${JSON.stringify(rows, null, 1)};\n`;
fs.writeFileSync(outPath + '.part', out);
fs.renameSync(outPath + '.part', outPath);
