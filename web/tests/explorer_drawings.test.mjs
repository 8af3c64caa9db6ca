// The explorer's drawings for stress, strain and force: a force has its
// drawing; the Mohr caption names only what is drawn; no two labels of any
// drawing overlap, measured box by box, on a laptop and a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();

const CASES = [
  ['stress, BETA = 90', '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3'],
  ['strain, TETA = 0.001', '#caso=3;0.001,0,0;0.001,0.002,0.003,0.0002,0.0003,0.0004'],
  ['force', '#caso=1;30,45,60;100,-50,25'],
];

async function open(page, link) {
  await page.goto(h.pageUrl + link);
  await page.reload();
  await page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.lastGood);
}

test('a force has its drawing in the explorer: F among x-y-z and x\'\'\'-y\'\'\'-z\'\'\'', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await open(page, CASES[2][1]);
  const card = page.locator('#explorer [data-role=force-card]');
  assert.ok(await card.isVisible(), 'the force card is shown for a force');
  const names = await card.locator('svg text').allTextContents();
  assert.deepEqual(names.slice().sort(), ['F', 'x', "x'''", 'y', "y'''", 'z', "z'''"]);
  await card.scrollIntoViewIfNeeded();
  await h.screenshotOf(card, 'explorer-force.png');
  await open(page, CASES[0][1]);
  assert.equal(await card.isVisible(), false, 'no force card for a tensor');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('the Mohr caption names the rhombus of the traction only where it is drawn', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  for (const [name, link, rhombus] of [[...CASES[0].slice(0, 2), true], [...CASES[1].slice(0, 2), false]]) {
    await open(page, link);
    const caption = await page.locator('#explorer [data-role=mohr-card] .hint').innerText();
    assert.equal(/rombo/.test(caption), rhombus, `${name}: ${caption}`);
  }
  await session.context.close();
});

// Forces whose new axes lie on or near the old ones (a tiny TETA), and others.
const FORCES = ['#caso=1;30,45,60;100,-50,25', '#caso=1;0.001,0,0;1,0,0', '#caso=1;0,0,0;0,0,1e6',
                '#caso=1;-123.5,90,47.25;1e6,-2.5e-6,33.3', '#caso=1;90,90,90;-1,-1,-1'];

test('no two labels of the force drawing overlap, on a laptop and a phone', async (t) => {
  const found = [];
  for (const viewport of [{ width: 1366, height: 768 }, { width: 390, height: 844 }]) {
    const session = await h.openPage(browser, { viewport });
    const { page } = session;
    for (const link of FORCES) {
      await open(page, link);
      const count = await page.locator('#explorer [data-draw=force] text').count();
      assert.equal(count, 7, link);
      for (const pair of await h.overlappingLabels(page, '#explorer [data-draw=force]')) {
        found.push(`${viewport.width}px, ${link}: ${pair}`);
      }
    }
    t.diagnostic(`${viewport.width}px: ${FORCES.length} forces, 7 labels each`);
    await session.context.close();
  }
  assert.deepEqual(found, []);
});
