// What the student meets, said: ***** for an angle that does not fit the
// report's field, Ctrl+C with nothing selected (report 200 in Spanish), an
// upload that reaches the explorer and names a comma, the page opened from
// the disk.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();
const TENSOR = '   2\r\n 10 2 3\r\n 2 20 4\r\n 3 4 30\r\n';

const statusText = (page) => page.locator('#status').textContent();

test('***** is explained beside the field in the explorer and at the report of a run', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await page.goto(h.pageUrl + '#caso=2;-123.5,90,1000;250,-75,10,0,-12.5,33.3');
  await h.waitForWait(page, 1);
  await page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.lastGood);
  const printed = await page.locator('#explorer [data-role=printed]').textContent();
  assert.match(printed, /TETA = \*\*\*\*\*/);
  assert.match(printed, /\*\*\*\*\*: el campo del informe para un ángulo tiene 5 caracteres.*≤ −100 o ≥ 1000.*valor completo/s);
  // A run that prints *****.
  await h.typeLines(page, ['N', '-123.5', '90', '47.25', 'S', 'N', '1', '1 2 3', 'S']);
  await page.waitForFunction(() => window.viraxial.reports >= 1);
  assert.ok(Buffer.from(await page.evaluate(() => window.viraxial.output)).includes('GIRANDO ***** GRADOS'),
            'the report prints GIRANDO ***** GRADOS');
  assert.match(await statusText(page), /\*\*\*\*\*: el campo del informe.*5 caracteres/);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('Ctrl+C with nothing selected explains report 200 in Spanish, with the guide\'s words and link', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  await page.locator('#terminal').click();
  await page.keyboard.press('Control+C');
  assert.equal(await h.waitForEnd(page), 0);
  await page.waitForFunction(() => /200/.test(document.getElementById('status').textContent));
  const said = await statusText(page);
  assert.match(said, /Informe de fallo 200, «program aborting due to control-C event»/);
  assert.match(said, /Qué pasó: Se pulsó Ctrl\+C/);
  assert.match(said, /Qué hacer: Vuelva a empezar/);
  assert.equal(await page.getAttribute('#status a', 'href'), 'guia.html#si-algo-sale-mal');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('an upload updates the explorer and names a decimal comma it met', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  const upload = async (name, text) => {
    await page.setInputFiles(`[data-upload="${name}"]`,
                             { name: 'x.txt', mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1') });
    await page.waitForFunction((n) => document.getElementById('status').textContent.includes('Se subió ' + n), name);
  };
  await upload('Tensor.txt', TENSOR);
  await upload('Angles.txt', '30,5 45 60\r\n');
  const said = await statusText(page);
  assert.match(said, /En «30,5» la coma separa valores: el programa lee 30 y 5 como números distintos; la marca decimal es el punto \(30\.5\)/);
  assert.match(said, /TETA = 30, BETA = 5 y PSI = 45/);
  await page.waitForFunction(() => document.querySelector('#explorer [data-field=a1]').value === '5');
  const fields = await page.evaluate(() => Array.from(document.querySelectorAll('#explorer [data-field]'),
                                                       (i) => i.value));
  assert.deepEqual(fields.slice(0, 3).map(Number), [30, 5, 45]);
  assert.match(await page.locator('#explorer [data-role=message]').textContent(), /Angles\.txt y Tensor\.txt/);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('index.html opened from the disk says in Spanish how to open the page', async (t) => {
  if (!process.env.VIRAXIAL_PAGE_DIR) {
    t.skip('VIRAXIAL_PAGE_DIR does not name the built page');
    return;
  }
  const session = await h.openPage(browser);
  const { page } = session;
  await page.goto('file://' + path.join(process.env.VIRAXIAL_PAGE_DIR, 'index.html'));
  await page.waitForFunction(() => /disco/.test(document.getElementById('status').textContent));
  const said = await statusText(page);
  assert.match(said, /no funciona abierta desde el disco \(file:\/\/\).*servidor web.*paquetes/);
  assert.doesNotMatch(said, /TypeError|Failed to fetch/);
  await session.context.close();
});
