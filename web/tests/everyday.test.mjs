// The page as a student uses it every day, in headless Chromium: one interface
// between the page and the module, the keyboard, copying, phones and zoom, a
// failure explained, uploads checked by the program's own reader, the decimal
// comma, offline, dark, print.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const STRESS = ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];
// The stress run up to the pause (its report complete, Enter not yet pressed).
const STRESS_TO_PAUSE = STRESS.slice(0, -1);

let browser;
before(async () => {
  h.checkSetting();
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

test('one interface: layouts by name from the module, the report told by the host, the ' +
     'drawings in the root they are given', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  // The layouts of web/abi.h, as its comments give them.
  const layout = await page.evaluate(() => window.viraxialLayout);
  assert.deepEqual(layout.lastRun, { angles: 0, force: 3, tensor: 6, size: 15 });
  assert.equal(layout.principal.size, 39);
  assert.equal(layout.principal.circles, 17);
  assert.equal(layout.principal.newPoints, 29);
  assert.equal(layout.principal.angles, 35);
  assert.deepEqual(layout.frames, { frame: 9, dcm: 36, size: 45 });
  assert.deepEqual(layout.force, { old: 0, new: 3, magnitude: 6, size: 7 });

  assert.equal(await page.evaluate(() => window.viraxialReports), 0);
  await h.typeLines(page, STRESS_TO_PAUSE);
  // At the pause: the host said once that the report is complete, and the
  // drawings are there.
  assert.equal(await page.evaluate(() => window.viraxialReports), 1);
  assert.equal(await page.locator('#drawings').isHidden(), false);

  // A second panel in a root of its own draws there, and only there.
  const drawn = await page.evaluate(() => {
    const original = document.getElementById('drawings');
    const copy = original.cloneNode(true);
    copy.querySelector('#axes-view').removeAttribute('data-dcm');
    copy.hidden = true;
    document.body.appendChild(copy);
    const panel = window.ViraxialDrawings.create(copy, null);
    const before = original.querySelector('#axes-view').dataset.dcm;
    const shown = panel.reportComplete(window.viraxialModule);
    const result = { shown, hidden: copy.hidden, copied: copy.querySelector('#axes-view').dataset.dcm,
                     original: original.querySelector('#axes-view').dataset.dcm, before };
    panel.dispose();
    copy.remove();
    return result;
  });
  assert.equal(drawn.shown, true);
  assert.equal(drawn.hidden, false, 'the copy is shown');
  assert.ok(drawn.copied, 'the copy holds the drawn axes');
  assert.equal(drawn.copied, drawn.original);
  assert.equal(drawn.original, drawn.before, 'the page\'s own panel is untouched');

  await h.typeLines(page, ['']);
  assert.equal(await h.waitForEnd(page), 0);
  assert.equal(await page.evaluate(() => window.viraxialReports), 1);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});
