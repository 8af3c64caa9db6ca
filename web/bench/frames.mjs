// Frame times of the explorer while a student drags an angle slider, with
// the CPU slowed 4x (Chromium's throttling, as a mid-range phone): every
// interval between two frames the browser painted, over a drag of 120 small
// moves. A benchmark, not a test: it prints its figures.
//
//   node web/bench/frames.mjs http://127.0.0.1:PORT/ [rate]
/* global window, document, requestAnimationFrame */
import { chromium } from 'playwright-core';

const url = process.argv[2];
const rate = Number(process.argv[3] || 4);
if (!url) {
  console.error('usage: node web/bench/frames.mjs PAGE_URL [CPU_SLOWDOWN]');
  process.exit(2);
}

const root = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                        chromiumSandbox: !root, args: ['--headless', '--disable-gpu'] });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.viraxial && window.viraxial.explorerPanel &&
                                   window.viraxial.explorerPanel.state.lastGood, null, { timeout: 120000 });
  const slider = page.locator('#explorer [data-slider=a0]');
  await slider.scrollIntoViewIfNeeded();
  const box = await slider.boundingBox();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(() => {
    const w = /** @type {any} */ (window);
    w.frames_ = [];
    let last = performance.now();
    const tick = (now) => { w.frames_.push(now - last); last = now; if (!w.stop_) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const y = box.y + box.height / 2;
  const x0 = box.x + box.width / 2;
  await page.mouse.move(x0, y);
  await page.mouse.down();
  for (let k = 1; k <= 120; ++k) await page.mouse.move(x0 + 40 * Math.sin(k / 10), y);
  await page.mouse.up();
  const frames = await page.evaluate(() => { const w = /** @type {any} */ (window); w.stop_ = true; return w.frames_.slice(1); });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const updates = await page.evaluate(() => Number(document.getElementById('explorer').dataset.updateMs));
  frames.sort((a, b) => a - b);
  const at = (p) => frames[Math.min(frames.length - 1, Math.floor(p * frames.length))];
  const over = frames.filter((f) => f > 16.7 + 0.5).length;
  console.log(`frames: ${frames.length} at ${rate}x CPU slowdown; median ${at(0.5).toFixed(1)} ms, ` +
              `95th ${at(0.95).toFixed(1)} ms, max ${frames[frames.length - 1].toFixed(1)} ms; ` +
              `${over} over 16.7 ms; the last update ${updates.toFixed(2)} ms`);
} finally {
  await browser.close();
}
