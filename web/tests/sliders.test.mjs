// The explorer's sliders, for a student's hand: a drag moves from where the
// thumb is (no jump to the pointer), finely; the arrow keys keep the typed
// decimals; on a phone an angle slider is wide enough for 1-degree steps; a
// link value the program would read otherwise is refused with its reason,
// and a slider always shows what the program reads.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();

async function openExplorer(options, fragment = '') {
  const session = await h.openPage(browser, options);
  await session.page.goto(h.pageUrl + fragment);
  await h.waitForWait(session.page, 1);
  await session.page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.api);
  return session;
}

const value = (page, selector) => page.inputValue(selector);

test('a typed decimal stays on the slider, and the arrow keys keep it', async () => {
  const session = await openExplorer();
  const { page } = session;
  await page.fill('#explorer [data-field=a0]', '30.5');
  assert.equal(Number(await value(page, '#explorer [data-slider=a0]')), 30.5, 'the slider shows what the program reads');
  await page.focus('#explorer [data-slider=a0]');
  await page.keyboard.press('ArrowRight');
  assert.equal(await value(page, '#explorer [data-field=a0]'), '31.5');
  await page.keyboard.press('Shift+ArrowLeft');
  assert.equal(await value(page, '#explorer [data-field=a0]'), '31.4');
  await page.keyboard.press('PageDown');
  assert.equal(await value(page, '#explorer [data-field=a0]'), '21.4');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('a drag moves from where the thumb is, finely, on a laptop and on a phone', async (t) => {
  for (const viewport of [{ width: 1366, height: 768 }, { width: 390, height: 844 }]) {
    const session = await openExplorer({ viewport });
    const { page } = session;
    const slider = page.locator('#explorer [data-slider=a1]');
    await slider.scrollIntoViewIfNeeded();
    const box = await slider.boundingBox();
    t.diagnostic(`${viewport.width}px: the BETA slider is ${box.width.toFixed(0)} px wide for 720 degrees`);
    const before = Number(await value(page, '#explorer [data-field=a1]'));
    // Pressed near its left end, far from the thumb at 45: nothing jumps.
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 10, y);
    await page.mouse.down();
    assert.equal(Number(await value(page, '#explorer [data-field=a1]')), before, 'no jump to the pointer');
    await page.mouse.move(box.x + 30, y, { steps: 4 });
    const moved = Number(await value(page, '#explorer [data-field=a1]')) - before;
    await page.mouse.up();
    assert.ok(moved > 0 && moved <= 10.0001, `20 px moved BETA by ${moved} degrees (at most half a degree a pixel)`);
    if (viewport.width < 500) {
      assert.ok(box.width >= 300, `on a phone the slider takes the row (${box.width} px)`);
      await h.screenshot(page, 'sliders-phone.png');
    }
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('a finger\'s drag on a phone moves from where the thumb is too, finely', async () => {
  const session = await openExplorer({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const { page } = session;
  const slider = page.locator('#explorer [data-slider=a1]');
  await slider.scrollIntoViewIfNeeded();
  const box = await slider.boundingBox();
  const before = Number(await value(page, '#explorer [data-field=a1]'));
  /** Every value the explorer's field took during the touch. */
  await page.evaluate(() => {
    window.seen_ = [];
    document.querySelector('#explorer [data-slider=a1]').addEventListener('input', () => {
      window.seen_.push(Number(document.querySelector('#explorer [data-field=a1]').value));
    });
  });
  const cdp = await session.context.newCDPSession(page);
  const y = box.y + box.height / 2;
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }] });
  // Touched near the left end, far from the thumb at 45, then 20 px to the right.
  await touch('touchStart', box.x + 10);
  for (let k = 1; k <= 4; ++k) await touch('touchMove', box.x + 10 + 5 * k);
  await touch('touchEnd', box.x + 30);
  const seen = await page.evaluate(() => window.seen_);
  const moved = Number(await value(page, '#explorer [data-field=a1]')) - before;
  assert.ok(seen.every((v) => v >= before && v <= before + 10.0001),
            `no jump to the finger: BETA took ${seen.join(', ')} from ${before}`);
  assert.ok(moved > 0 && moved <= 10.0001, `20 px moved BETA by ${moved} degrees (at most half a degree a pixel)`);
  assert.equal(Number(await value(page, '#explorer [data-slider=a1]')), before + moved, 'the slider shows the field');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('a link with letters or %00 for a value is refused with the reason', async () => {
  for (const [link, shown] of [['#caso=2;T,F,60;1,2,3,4,5,6', '«T»'], ['#caso=2;%00,0,0;1,2,3,4,5,6', '«%00»'],
                               ['#caso=1;30,45,60;1,2,x3', '«x3»']]) {
    const session = await openExplorer(undefined, link);
    const seen = await session.page.evaluate(() => ({
      offer: document.querySelector('#explorer [data-role=link-offer]').textContent,
      fields: Array.from(document.querySelectorAll('#explorer [data-field]'), (i) => i.value),
    }));
    assert.match(seen.offer, /No se pudo abrir el caso del enlace/, link);
    assert.ok(seen.offer.includes(shown + ' donde va un número escrito con cifras'), `${link}: ${seen.offer}`);
    assert.deepEqual(seen.fields.filter(Boolean), [], link);
    await session.context.close();
  }
});
