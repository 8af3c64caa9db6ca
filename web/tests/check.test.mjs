// "¿Dónde me equivoqué?" judges numbers, not their typing: a DCM typed from
// double precision (its exact zeros as ±4e−17) is right; a decimal comma, a
// typographic minus or any entry the program cannot read is named as
// unreadable beside the entry, in words a phone shows, not counted as wrong.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();

// The case: BETA = 90; the program prints its DCM as
// 0.237686E+00 -.971342E+00 0.320983E-07 / -.364503E-07 0.241259E-07 0.100000E+01 /
// -.971342E+00 -.237686E+00 -.296713E-07. In exact arithmetic, at BETA = 90
// only TETA + PSI = −76.25 degrees counts: the rows are (cos, sin, 0),
// (0, 0, 1) and (sin, −cos, 0) of −76.25°, which double precision gives with
// residues of about ±4e−17 for the zeros.
const LINK = '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3';

async function openCase(page) {
  await page.goto(h.pageUrl + LINK);
  await h.waitForWait(page, 1);
  await page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.lastGood);
  await page.selectOption('#explorer [data-role=check-step]', '3');
}

async function checkTyped(page, values) {
  const inputs = page.locator('#explorer [data-role=check-grid] input');
  for (let k = 0; k < values.length; ++k) await inputs.nth(k).fill(values[k]);
  await page.click('#explorer [data-action=check]');
  return page.evaluate(() => {
    const p = document.querySelector('#explorer [data-role=check-out]');
    const grid = document.querySelector('#explorer [data-role=check-grid]');
    return {
      text: p.textContent, right: p.dataset.right,
      wrong: grid.querySelectorAll('input.x-wrong').length,
      unreadable: grid.querySelectorAll('input.x-unreadable').length,
      beside: Array.from(grid.querySelectorAll('.x-why'), (s) => s.textContent),
    };
  });
}

test('a DCM typed from double precision, its zeros as ±4e-17, is right', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await openCase(page);
  const a = -76.25 * Math.PI / 180;
  const c = String(Math.cos(a));
  const s = String(Math.sin(a));
  const typed = [c, s, '4.3e-17', '-4.3e-17', '2.4e-17', '1', s, '-' + c, '-3.1e-17'];
  const seen = await checkTyped(page, typed);
  assert.equal(seen.wrong, 0, seen.text);
  assert.equal(seen.right, '1');
  assert.match(seen.text, /^Bien/);
  // A real slip is still wrong: the cosine with its sign changed.
  const slip = await checkTyped(page, ['-' + c, s, '0', '0', '0', '1', s, '-' + c, '0']);
  assert.equal(slip.wrong, 1, slip.text);
  assert.match(slip.text, /Hay 1 número mal/);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('a comma, a typographic minus or letters are unreadable, said beside the entry, never a wrong calculation', async () => {
  for (const viewport of [{ width: 1366, height: 768 }, { width: 390, height: 844 }]) {
    const session = await h.openPage(browser, { viewport });
    const { page } = session;
    await openCase(page);
    const seen = await checkTyped(page, ['0,2377', '−0.9713', '3.2e-8', '', '', '1', 'abc', '', '']);
    assert.equal(seen.unreadable, 3, seen.text);
    assert.equal(seen.wrong, 0, 'none of them counts as a wrong calculation: ' + seen.text);
    assert.match(seen.beside[0], /coma separa valores.*punto.*0\.2377/);
    assert.match(seen.beside[1], /signo menos es tipográfico.*-0\.9713/);
    assert.match(seen.beside[6], /No se puede leer «abc»/);
    assert.match(seen.text, /3 números no se pueden leer/);
    assert.doesNotMatch(seen.text, /mal/);
    // The reason is on the screen itself, not in a tooltip.
    const box = await page.locator('#explorer [data-why="1"]').boundingBox();
    assert.ok(box && box.width > 0 && box.height > 0, 'the reason is shown');
    assert.ok(box.x + box.width <= viewport.width, 'within the screen');
    await page.locator('#explorer [data-role=check-card]').scrollIntoViewIfNeeded();
    await h.screenshotOf(page.locator('#explorer [data-role=check-card]'), `check-unreadable-${viewport.width}.png`);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});
