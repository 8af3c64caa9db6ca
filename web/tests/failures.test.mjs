// The page's explanations of the failure reports are written from the
// guide's table when the page is built (web/tools/failures.mjs): every
// report the program can write needs its row, or the build fails.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const TOOL = path.join(import.meta.dirname, '../tools/failures.mjs');
const HEADER = 'enum class Failure : int {\n  EndOfFile = 24,\n  SyntaxError = 59,\n};\n';
const row = (n, message) =>
  `<tr><td>${n}</td><td>${message}</td><td>Qué <code>pasó</code> &amp; más.</td><td>Qué hacer.</td></tr>`;
const guide = (rows) => '<h2 id="otra">Otra</h2><table><tr><td>59</td><td>no</td><td>a</td><td>b</td></tr></table>' +
  `<h2 id="si-algo-sale-mal">Si algo sale mal</h2><table><thead><tr><th>n.º</th></tr></thead><tbody>${rows}</tbody></table>` +
  '<h2 id="despues">Después</h2>';

function write(dir, rows) {
  fs.writeFileSync(path.join(dir, 'guia.html'), guide(rows));
  fs.writeFileSync(path.join(dir, 'failure.h'), HEADER);
  return spawnSync(process.execPath, [TOOL, path.join(dir, 'guia.html'), path.join(dir, 'failure.h'),
                                      path.join(dir, 'failure_table.js')], { encoding: 'utf8' });
}

test('the table of failure reports: each report\'s row as plain text, from its own section', async () => {
  const dir = h.tempDir();
  const made = write(dir, row(24, 'end-of-file during read') + row(59, 'list-directed I/O syntax error') +
                          row(200, 'program aborting due to control-C event'));
  assert.equal(made.status, 0, made.stderr);
  const { FAILURES } = await import(path.join(dir, 'failure_table.js'));
  assert.deepEqual(Object.keys(FAILURES).sort(), ['200', '24', '59']);
  assert.deepEqual(FAILURES['59'], { message: 'list-directed I/O syntax error', what: 'Qué pasó & más.',
                                     todo: 'Qué hacer.' });
});

test('a report without its row in the guide fails the build, naming it', () => {
  for (const [rows, missing] of [[row(24, 'e') + row(200, 'c'), '59'], [row(24, 'e') + row(59, 's'), '200']]) {
    const dir = h.tempDir();
    const made = write(dir, rows);
    assert.equal(made.status, 1, `without ${missing}`);
    assert.match(made.stderr, new RegExp(`no row for ${missing}`));
    assert.equal(fs.existsSync(path.join(dir, 'failure_table.js')), false, 'nothing written');
  }
});
