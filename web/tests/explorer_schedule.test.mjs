// When the explorer draws its cards, so that a drag stays smooth on a phone:
// a drag's moves are computed once per frame however many come; the cards
// out of view wait and are drawn when they come into view, once the drag
// ends, or before a print; a key draws everything at once; and after a fast drag the page shows
// exactly what a fresh load of the same case shows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();
const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const LAPTOP = { viewport: { width: 1366, height: 768 } };

async function openExplorer(options, fragment = '') {
  const session = await h.openPage(browser, options);
  await session.page.goto(h.pageUrl + fragment);
  await h.waitForWait(session.page, 1);
  await session.page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.lastGood);
  return session;
}

/** The number of cases the explorer has computed (its calls of the module's case). */
const computes = (page) => page.evaluate(() => {
  const api = window.viraxial.explorerPanel.state.api;
  if (!api.counted_) {
    const explore = api.explore;
    window.explores_ = 0;
    api.explore = (...args) => { ++window.explores_; return explore.apply(api, args); };
    api.counted_ = true;
  }
  return window.explores_;
});
/** The next two frames painted. */
const frames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
/** Every card is drawn from the fields' values. */
const settled = (page) => page.waitForFunction(() => document.getElementById('explorer').dataset.behind === '0',
                                               null, { timeout: h.DEADLINE });
/** A drawing's or a card's content, to tell whether it was drawn again. */
const contentOf = (page, selector) => page.locator(`#explorer ${selector}`).evaluate((e) => e.innerHTML);

/** Presses the mouse on a slider's thumb; returns where, and the pointer's id the slider saw. */
async function press(page, role) {
  const slider = page.locator(`#explorer [data-slider=${role}]`);
  await slider.evaluate((s) => {
    s.addEventListener('pointerdown', (e) => { window.pointerId_ = e.pointerId; }, { once: true });
  });
  await slider.scrollIntoViewIfNeeded();
  const box = await slider.boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  return at;
}

test('a drag\'s moves are computed once a frame, however many come; a key at once', async () => {
  const session = await openExplorer(PHONE);
  const { page } = session;
  const at = await press(page, 'a0');
  const before = await computes(page);
  // Twelve moves within one task, as a fast finger sends them between two frames.
  const during = await page.evaluate(({ x, y }) => {
    const slider = document.querySelector('#explorer [data-slider=a0]');
    for (let k = 1; k <= 12; ++k) {
      slider.dispatchEvent(new PointerEvent('pointermove', { pointerId: window.pointerId_, clientX: x + 3 * k,
                                                             clientY: y, bubbles: true }));
    }
    return { computes: window.explores_,
             field: document.querySelector('#explorer [data-field=a0]').value };
  }, at);
  assert.equal(during.computes, before, 'nothing is computed before the frame');
  assert.notEqual(during.field, '30', 'the field follows the slider at every move');
  await frames(page);
  assert.equal(await computes(page), before + 1, 'twelve moves, one case computed');
  // A print in the middle of the drag shows every card from the fields.
  const printed = await page.evaluate(() => {
    const root = document.getElementById('explorer');
    const behind = root.dataset.behind;
    window.dispatchEvent(new Event('beforeprint'));
    return { behind, after: root.dataset.behind };
  });
  assert.notEqual(printed.behind, '0', 'on a phone the cards below the sliders wait during the drag');
  assert.equal(printed.after, '0', 'a print draws them all first');
  await page.mouse.up();
  await settled(page);
  assert.match(await page.textContent('#explorer [data-role=printed]'), new RegExp(`TETA = +${during.field}`),
               `the printed card ends with the last move's TETA (${during.field})`);

  // A key is not a drag: its change is computed and every card drawn before the key's task ends.
  await page.focus('#explorer [data-slider=a0]');
  const keyed = await computes(page);
  await page.keyboard.press('ArrowRight');
  assert.equal(await computes(page), keyed + 1);
  assert.equal(await page.evaluate(() => document.getElementById('explorer').dataset.behind), '0');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('during a drag a card out of view waits, and is drawn when it comes into view or when the drag ends', async () => {
  const session = await openExplorer(PHONE);
  const { page } = session;
  const mohr = await contentOf(page, '[data-draw=mohr]');
  const cube = await contentOf(page, '[data-draw=cube-new]');
  const at = await press(page, 'a0');
  const before = await computes(page);
  await page.mouse.move(at.x + 60, at.y, { steps: 6 });
  await page.waitForFunction((n) => window.explores_ > n, before, { timeout: h.DEADLINE });
  await frames(page);
  const inView = (selector) => page.locator(`#explorer ${selector}`).evaluate((e) => {
    const b = e.getBoundingClientRect();
    return b.bottom > 0 && b.top < innerHeight;
  });
  assert.equal(await inView('[data-role=mohr-card]'), false, 'on a phone Mohr\'s card is below the sliders');
  assert.ok(await contentOf(page, '[data-draw=mohr]') === mohr, 'out of view, Mohr\'s circles wait');
  assert.ok(await contentOf(page, '[data-draw=cube-new]') === cube, 'out of view, the cube waits');
  assert.notEqual(await page.evaluate(() => document.getElementById('explorer').dataset.behind), '0');

  // Scrolled into view while the finger is still down: drawn.
  await page.locator('#explorer [data-role=mohr-card]').evaluate((e) => e.scrollIntoView({ block: 'start' }));
  await page.waitForFunction((old) => document.querySelector('#explorer [data-draw=mohr]').innerHTML !== old,
                             mohr, { timeout: h.DEADLINE });
  assert.ok(await contentOf(page, '[data-draw=cube-new]') === cube, 'the cube, still out of view, still waits');

  // The finger lifted: the rest is drawn.
  await page.mouse.up();
  await settled(page);
  assert.ok(await contentOf(page, '[data-draw=cube-new]') !== cube, 'once the drag ends, the cube is drawn');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('a range the browser drags itself (the plane rotation\'s angle) is drawn once a frame too, the cards out of view after', async () => {
  const session = await openExplorer(PHONE);
  const { page } = session;
  const range = page.locator('#explorer [data-role=plane-angle]');
  await range.evaluate((e) => e.scrollIntoView({ block: 'center' }));
  const box = await range.boundingBox();
  const before = await computes(page);
  // Mohr's diagram marks the plane rotation; on a phone it is far above this card.
  const mohr = await contentOf(page, '[data-draw=mohr]');
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width * 0.6, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.8, y, { steps: 8 });
  await page.waitForFunction((n) => window.explores_ > n, before, { timeout: h.DEADLINE });
  await frames(page);
  const held = await page.evaluate(() => ({
    behind: document.getElementById('explorer').dataset.behind,
    angle: document.querySelector('#explorer [data-role=plane-angle]').value,
    shown: document.querySelector('#explorer [data-role=plane-angle-out]').textContent,
  }));
  assert.notEqual(held.angle, '30', 'the range moved');
  assert.equal(held.shown, held.angle + '°', 'its card, in view, follows it');
  assert.notEqual(held.behind, '0', 'the cards out of view wait while it is held');
  assert.ok(await contentOf(page, '[data-draw=mohr]') === mohr, 'Mohr\'s diagram, out of view, waits');
  await page.mouse.up();
  await settled(page);
  assert.ok(await contentOf(page, '[data-draw=mohr]') !== mohr, 'once released, Mohr\'s diagram shows the new rotation');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

/** What the explorer shows: its message and every card (printed fields, tables, drawings and their data-*). */
const shown = (page) => page.evaluate(() => ({
  message: document.querySelector('#explorer [data-role=message]').textContent,
  cards: document.querySelector('#explorer .x-cards').innerHTML,
}));

test('after a fast drag the page shows exactly what a fresh load of the same case shows', async (t) => {
  const cases = [
    ['the BETA 90 stress case, TETA dragged on a phone', PHONE, '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3', 'a0'],
    ['a strain case, PSI dragged on a laptop', LAPTOP, '#caso=3;0.001,20,30;0.001,0.002,0.003,0.0002,0.0003,0.0004', 'a2'],
    ['a force, BETA dragged on a phone', PHONE, '#caso=1;30,45,60;100,-20,5', 'a1'],
  ];
  for (const [name, options, link, role] of cases) {
    const session = await openExplorer(options, link);
    const { page } = session;
    const at = await press(page, role);
    // A fast drag: many moves, no pause, released at once.
    for (let k = 1; k <= 40; ++k) await page.mouse.move(at.x + 90 * Math.sin(k / 5), at.y);
    await page.mouse.up();
    await settled(page);
    const after = await shown(page);
    const fields = await page.evaluate(() => {
      const v = (r) => document.querySelector(`#explorer [data-field=${r}]`).value;
      const kind = Number(window.viraxial.explorerPanel.state.itype);
      const parts = kind === 1 ? ['f0', 'f1', 'f2'] : ['c0', 'c1', 'c2', 'c3', 'c4', 'c5'];
      return `#caso=${kind};${['a0', 'a1', 'a2'].map(v).join(',')};${parts.map(v).join(',')}`;
    });
    assert.notEqual(fields, link, `${name}: the drag moved the angle`);
    t.diagnostic(`${name}: ${fields}`);
    const fresh = await openExplorer(options, fields);
    assert.deepEqual(await shown(fresh.page), after, `${name}: after the drag as on a fresh load of ${fields}`);
    assert.deepEqual(session.problems.concat(fresh.problems), []);
    await fresh.context.close();
    await session.context.close();
  }
});

test('while the frames run long, a drag draws one card a frame, each card in view in turn', async () => {
  const session = await openExplorer(LAPTOP);
  const { page } = session;
  // The last field's slider at the top of the view, the cards below it in view.
  await page.locator('#explorer [data-slider=c5]').evaluate((s) => s.scrollIntoView({ block: 'start' }));
  await frames(page);
  const at = await press(page, 'c5');
  // Each card drawn is noted with its frame's time; and every frame the
  // browser is kept busy for 30 ms (a slow phone's) before a move comes.
  const drawn = await page.evaluate(async ({ x, y }) => {
    const { CARDS } = await import(new URL('explorer_case.js', location.href).href);
    /** @type {[string, number][]} */
    const seen = [];
    const kept = CARDS.map((card) => card.draw);
    CARDS.forEach((card, k) => {
      card.draw = (...args) => { seen.push([card.at, Number(document.timeline.currentTime)]); kept[k](...args); };
    });
    const slider = document.querySelector('#explorer [data-slider=c5]');
    await new Promise((done) => {
      let k = 0;
      const step = () => {
        const until = performance.now() + 30;
        while (performance.now() < until) { /* the browser is busy */ }
        slider.dispatchEvent(new PointerEvent('pointermove', { pointerId: window.pointerId_, clientX: x + 40 * Math.sin(++k / 4),
                                                               clientY: y, bubbles: true }));
        if (k < 40) requestAnimationFrame(step); else done();
      };
      requestAnimationFrame(step);
    });
    CARDS.forEach((card, k) => { card.draw = kept[k]; });
    return seen;
  }, at);
  await page.mouse.up();
  await settled(page);

  const frameTimes = [...new Set(drawn.map(([, t]) => t))];
  const inView = [...new Set(drawn.map(([card]) => card))];
  assert.ok(frameTimes.length >= 20, `the drag's frames drew cards (${frameTimes.length} frames)`);
  assert.ok(inView.length >= 3, `the cards in view are drawn during the drag (${inView.join(', ')})`);
  for (const t of frameTimes) {
    const cards = drawn.filter(([, when]) => when === t).map(([card]) => card);
    assert.equal(cards.length, 1, `a long frame drew one card, not ${cards.join(', ')}`);
  }
  // In turn: no card in view waits more than one round of the others.
  for (const card of inView) {
    const frames = frameTimes.map((t, k) => (drawn.some(([c, when]) => c === card && when === t) ? k : -1))
      .filter((k) => k >= 0);
    const gaps = frames.slice(1).map((k, i) => k - frames[i]);
    assert.ok(Math.max(...gaps, frameTimes.length - 1 - frames[frames.length - 1]) <= inView.length,
              `${card} is drawn every ${inView.length} frames at most (gaps ${gaps.join(' ')})`);
  }
  assert.deepEqual(session.problems, []);
  await session.context.close();
});
