// Every number stands alone: in the explorer's matrices and vectors no
// number touches its neighbour, whatever its width (BETA = ±90 and its tiny
// residues, components of 1e±6, a strain with TETA = 0.001, a force), on a
// laptop and a phone; and the aids are rounded to their last digit.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { aid } from '../numbers.js';
import * as h from './harness.mjs';

const browser = h.sharedBrowser();

const CASES = [
  ['BETA = 90, stress', '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3'],
  ['BETA = -90, stress', '#caso=2;30,-90,60;1,2,3,4,5,6'],
  ['TETA = 0.001, strain', '#caso=3;0.001,0,0;0.001,0.002,0.003,0.0002,0.0003,0.0004'],
  ['components of 1e6 and 1e-6', '#caso=2;33.3,-45.5,100.25;1e6,-1e-6,123456.7,-0.000001,999999,1e-6'],
  ['a force', '#caso=1;-123.5,90,47.25;1e6,-2.5e-6,33.3'],
];

// The smallest gap, in pixels, between the text of two neighbouring cells of
// a row in every matrix of the explorer, and the pairs closer than `least`.
async function closeNumbers(page, least) {
  return page.evaluate((minimum) => {
    const box = (cell) => {
      const range = document.createRange();
      range.selectNodeContents(cell);
      return range.getBoundingClientRect();
    };
    const close = [];
    let smallest = Infinity;
    let pairs = 0;
    for (const table of document.querySelectorAll('#explorer table')) {
      for (const row of table.rows) {
        const cells = Array.from(row.cells).filter((c) => c.textContent.trim() !== '');
        for (let i = 1; i < cells.length; ++i) {
          const gap = box(cells[i]).left - box(cells[i - 1]).right;
          pairs += 1;
          smallest = Math.min(smallest, gap);
          if (gap < minimum) close.push(`${cells[i - 1].textContent}|${cells[i].textContent} (${gap.toFixed(1)} px)`);
        }
      }
    }
    return { close, smallest, pairs };
  }, least);
}

test('no two numbers of a matrix or vector touch, in every case, on a laptop and a phone', async (t) => {
  for (const viewport of [{ width: 1366, height: 768 }, { width: 390, height: 844 }]) {
    const session = await h.openPage(browser, { viewport });
    const { page } = session;
    for (const [name, link] of CASES) {
      await page.goto(h.pageUrl + link);
      await page.reload();
      await page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.lastGood &&
        document.querySelectorAll('#explorer .x-step table').length > 0);
      const steps = await page.locator('#explorer .x-step').count();
      assert.ok(steps >= 9, `${name}: the steps are drawn (${steps})`);
      const found = await closeNumbers(page, 6);
      t.diagnostic(`${viewport.width}px, ${name}: ${found.pairs} neighbouring numbers, the closest ${found.smallest.toFixed(1)} px apart`);
      assert.ok(found.pairs >= 30, `${name}: the matrices are tables of numbers`);
      assert.deepEqual(found.close, [], `${viewport.width}px, ${name}`);
      if (name.startsWith('BETA = 90')) {
        await h.screenshotOf(page.locator('#explorer .x-steps'), `steps-beta-90-${viewport.width}.png`);
        // The issue's runs-together: R2's 0 and −4.37114e−8 are two cells.
        const r2 = await page.locator('#explorer .x-step').nth(1).locator('tr').nth(1).locator('td').allTextContents();
        assert.deepEqual(r2, ['0', '−4.37114e−8', '1']);
      }
      if (name.startsWith('TETA')) {
        await h.screenshotOf(page.locator('#explorer .x-steps'), `steps-strain-${viewport.width}.png`);
        const r1 = await page.locator('#explorer .x-step').nth(0).locator('tr').nth(0).locator('td').allTextContents();
        assert.deepEqual(r1, ['1', '1.74533e−5', '0']);
      }
    }
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('an aid is its value rounded to six significant digits, the last one correctly', () => {
  const table = [
    [-56.63926, '−56.6393'],
    [-56.639249581257936, '−56.6392'],   // the double-precision aid of the BETA = 90 case
    [-56.63925000001, '−56.6393'],
    [0.9999995, '1'],
    [-4.371139000186e-8, '−4.37114e−8'],
    [1.7453292519e-5, '1.74533e−5'],
    [123456.5, '123457'],
    [0, '0'],
  ];
  for (const [value, shown] of table) assert.equal(aid(value), shown, String(value));
});
