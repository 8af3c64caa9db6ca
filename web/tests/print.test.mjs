// Print: no sheet left nearly empty (the drawings follow the run's last
// lines), and each label of a drawing once in the PDF's text (a haloed label
// is not drawn twice).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();
const STRESS = ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];

test('the printed run: no nearly empty sheet, and each label once in the PDF\'s text', async (t) => {
  if (spawnSync('pdftotext', ['-v']).error) {
    t.skip('pdftotext (poppler-utils) is not installed: the PDF cannot be read');
    return;
  }
  const session = await h.openPage(browser, { viewport: { width: 1366, height: 768 } });
  const { page } = session;
  await h.load(session);
  await h.typeLines(page, STRESS);
  await h.waitForEnd(page);
  await page.emulateMedia({ media: 'print' });
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  // The labels drawn with a halo, whose text is found nowhere else on the page.
  const labels = await page.evaluate(() => {
    const all = Array.from(document.querySelectorAll('#drawings svg text'), (n) => n.textContent.trim());
    return Array.from(document.querySelectorAll('#drawings svg text.halo'), (n) => n.textContent.trim())
      .filter((text) => / = .*\d/.test(text) && all.filter((a) => a === text).length === 1);
  });
  const file = path.join(h.screenshots, 'print-check.pdf');
  fs.mkdirSync(h.screenshots, { recursive: true });
  await page.pdf({ path: file, preferCSSPageSize: true, printBackground: true });
  const pages = Number(spawnSync('pdfinfo', [file], { encoding: 'utf8' }).stdout.match(/Pages:\s+(\d+)/)[1]);
  const counts = [];
  for (let p = 1; p <= pages; ++p) {
    const text = spawnSync('pdftotext', ['-layout', '-f', String(p), '-l', String(p), file, '-'], { encoding: 'utf8' }).stdout;
    counts.push(text.split('\n').filter((l) => l.trim() !== '').length);
  }
  t.diagnostic(`${pages} sheets, their lines of text: ${counts.join(', ')}`);
  // Every sheet but the last holds a good part of a sheet's lines (a sheet holds about 40).
  counts.slice(0, -1).forEach((n, i) => assert.ok(n >= 12, `sheet ${i + 1} holds only ${n} lines`));
  const whole = spawnSync('pdftotext', ['-raw', file, '-'], { encoding: 'utf8' }).stdout;
  t.diagnostic('haloed labels: ' + labels.join(' | '));
  assert.ok(labels.length >= 3, `haloed labels to look for: ${labels.join(' | ')}`);
  for (const label of labels) {
    const times = whole.split('\n').filter((line) => line.trim() === label).length;
    assert.ok(times <= 1, `«${label}» is ${times} times in the PDF's text`);
  }
  spawnSync('pdftoppm', ['-png', '-r', '60', file, path.join(h.screenshots, 'print-check')]);
  await page.emulateMedia({ media: 'screen' });
  assert.deepEqual(session.problems, []);
  await session.context.close();
});
