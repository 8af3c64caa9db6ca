// Frame times of the explorer while a student drags an angle slider, with
// the CPU slowed 4x (Chromium's throttling, as a mid-range phone): every
// interval between two frames the browser painted, over a drag of 120 small
// moves. A benchmark, not a test: it prints its figures.
//
//   node web/bench/frames.mjs PAGE_URL [CPU_SLOWDOWN] [--laptop] [--cards] [--slider=ROLE] [--settled]
//
// By default a finger drags TETA's slider on a 390x844 phone (touch events,
// as a phone sends them), the slider in the middle of the view. --laptop
// drags with the mouse at 1366x768. --cards puts the slider at the top of
// the view, so that the cards below it are in view while it moves (with
// --slider=c5, the last field's, the closest to them). It prints the frames
// over 16.7 ms, the longest, the median, how many times the case was
// computed, how many cards were in view, and whether the value moved (a
// drag that moved nothing measured nothing). The drag begins as soon as the
// explorer shows its case, while the page may still be starting (the
// console's program, the service worker); with --settled, once the program
// waits for its first answer and the browser is idle, so that every frame
// measured is the drag's.
/* global window, document, requestAnimationFrame, requestIdleCallback */
import { chromium } from 'playwright-core';

const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const flags = new Set(process.argv.slice(2).filter((a) => a.startsWith('--')));
const url = positional[0];
const rate = Number(positional[1] || 4);
const laptop = flags.has('--laptop');
const cards = flags.has('--cards');
const settled = flags.has('--settled');
const role = ([...flags].find((f) => f.startsWith('--slider=')) || '--slider=a0').slice(9);
if (!url || !(rate >= 1)) {
  console.error('usage: node web/bench/frames.mjs PAGE_URL [CPU_SLOWDOWN] [--laptop] [--cards] [--slider=ROLE] [--settled]');
  process.exit(2);
}

const root = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                        chromiumSandbox: !root, args: ['--headless', '--disable-gpu'] });
try {
  const context = await browser.newContext(laptop ? { viewport: { width: 1366, height: 768 } }
    : { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.viraxial && window.viraxial.explorerPanel &&
                                   window.viraxial.explorerPanel.state.lastGood, null, { timeout: 120000 });
  if (settled) {
    await page.waitForFunction(() => window.viraxial.waits >= 1 && window.viraxial.waiting, null, { timeout: 120000 });
    await page.evaluate(() => new Promise((done) => requestIdleCallback(() => done(), { timeout: 5000 })));
  }
  const slider = page.locator(`#explorer [data-slider=${role}]`);
  if (cards) await slider.evaluate((s) => s.scrollIntoView({ block: 'start' }));
  else await slider.scrollIntoViewIfNeeded();
  // Once the page has settled where it scrolled to.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const box = await slider.boundingBox();
  const before = await page.evaluate((r) => ({
    value: /** @type {HTMLInputElement} */ (document.querySelector(`#explorer [data-field=${r}]`)).value,
    computes: /** @type {any} */ (window).viraxial.explorer?.computes,
    inView: Array.from(document.querySelectorAll('#explorer .card')).filter((c) => {
      const b = c.getBoundingClientRect();
      return b.height > 0 && b.bottom > 0 && b.top < window.innerHeight;
    }).length,
  }), role);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(() => {
    const w = /** @type {any} */ (window);
    w.frames_ = [];
    let last = performance.now();
    const tick = (now) => { w.frames_.push([now - last, now]); last = now; if (!w.stop_) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const y = box.y + box.height / 2;
  const x0 = box.x + box.width / 2;
  const at = (k) => x0 + 40 * Math.sin(k / 10);
  if (laptop) {
    await page.mouse.move(x0, y);
    await page.mouse.down();
    for (let k = 1; k <= 120; ++k) await page.mouse.move(at(k), y);
    await page.mouse.up();
  } else {
    const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }] });
    await touch('touchStart', x0);
    for (let k = 1; k <= 120; ++k) await touch('touchMove', at(k));
    await touch('touchEnd', at(120));
  }
  const ended = await page.evaluate(() => performance.now());
  // The frames until every card is drawn again (or two seconds).
  await page.waitForFunction(() => !document.getElementById('explorer').dataset.behind ||
                                   document.getElementById('explorer').dataset.behind === '0',
                             null, { timeout: 2000 }).catch(() => {});
  const timed = await page.evaluate(() => { const w = /** @type {any} */ (window); w.stop_ = true; return w.frames_.slice(1); });
  const frames = timed.map(([f]) => f);
  const late = timed.filter(([f, end]) => f > 16.7 + 0.5 && end > ended).length;
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const after = await page.evaluate((r) => ({
    value: /** @type {HTMLInputElement} */ (document.querySelector(`#explorer [data-field=${r}]`)).value,
    computes: /** @type {any} */ (window).viraxial.explorer?.computes,
    ms: Number(document.getElementById('explorer').dataset.updateMs),
  }), role);
  frames.sort((a, b) => a - b);
  const share = (p) => frames[Math.min(frames.length - 1, Math.floor(p * frames.length))];
  const over = frames.filter((f) => f > 16.7 + 0.5).length;
  const computed = before.computes === undefined ? 'not counted' : String(after.computes - before.computes);
  console.log(`${laptop ? 'laptop, mouse' : 'phone, touch'}, slider ${role}, ${before.inView} cards in view; ` +
              `frames: ${frames.length} at ${rate}x CPU slowdown; median ${share(0.5).toFixed(1)} ms, ` +
              `95th ${share(0.95).toFixed(1)} ms, max ${frames[frames.length - 1].toFixed(1)} ms; ` +
              `${over} over 16.7 ms (${late} of them after the drag ended); cases computed ${computed}; the last update ${after.ms.toFixed(2)} ms; ` +
              `value ${before.value} -> ${after.value}`);
  if (before.value === after.value) {
    console.error('frames: the drag did not move the slider: nothing was measured');
    process.exitCode = 1;
  }
} finally {
  await browser.close();
}
