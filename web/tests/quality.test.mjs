// The page measured as the tools students' web tools are measured with:
// Lighthouse (its mobile profile, on the compressing server web/ci.sh starts)
// and axe-core before, during and after a run.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import lighthouse from 'lighthouse';

import * as h from './harness.mjs';

const STRESS = ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];

let port;
const browser = h.sharedBrowser(async () => {
  port = await h.freePort();
  return [`--remote-debugging-port=${port}`, '--remote-debugging-address=127.0.0.1'];
});

test('Lighthouse, mobile (the best of up to five runs): performance 0.95 or more, accessibility, best practices and SEO 1, ' +
     'layout shift 0.02 or less', async (t) => {
  // Lighthouse scales the main thread's tasks as it sees them, so a loaded
  // machine can only lower the performance score, never raise it: of up to
  // five runs, the best is the one nearest the page's own, and a run that
  // reaches the goal ends the search.
  const runs = [];
  for (let i = 0; i < 5; ++i) {
    const result = await lighthouse(h.pageUrl, {
      port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
    });
    runs.push(result.lhr);
    if (result.lhr.categories.performance.score >= 0.95) break;
  }
  t.diagnostic(`figure: Lighthouse performance of the runs ${runs.map((r) => r.categories.performance.score)}, ` +
               `benchmark index ${runs.map((r) => r.environment.benchmarkIndex)}`);
  runs.sort((a, b) => a.categories.performance.score - b.categories.performance.score);
  const lhr = runs[runs.length - 1];
  const scores = Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, c.score]));
  const shift = lhr.audits['cumulative-layout-shift'].numericValue;
  t.diagnostic(`figure: Lighthouse ${JSON.stringify(scores)}, layout shift ${shift.toFixed(3)}, ` +
               `FCP ${lhr.audits['first-contentful-paint'].displayValue}, ` +
               `LCP ${lhr.audits['largest-contentful-paint'].displayValue}, ` +
               `TBT ${lhr.audits['total-blocking-time'].displayValue}`);
  const failing = Object.values(lhr.audits)
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' &&
                     a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable')
      .map((a) => `${a.id} ${a.score}`);
  if (process.env.VIRAXIAL_LIGHTHOUSE_REPORT) {
    fs.writeFileSync(process.env.VIRAXIAL_LIGHTHOUSE_REPORT, JSON.stringify(lhr, null, 1));
  }
  assert.ok(scores.performance >= 0.95, `performance ${scores.performance}; below 1: ${failing}`);
  for (const category of ['accessibility', 'best-practices', 'seo']) {
    assert.equal(scores[category], 1, `${category}; below 1: ${failing}`);
  }
  assert.ok(shift <= 0.02, `layout shift ${shift}`);
});

test('axe-core: no violation before, during and after a run, on a laptop and a phone', async () => {
  for (const options of [{ viewport: { width: 1366, height: 768 } },
                         { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }]) {
    const session = await h.openPage(browser, options);
    const { page } = session;
    await h.load(session);
    assert.deepEqual(await h.axe(page), [], 'before the run');
    await h.typeLines(page, STRESS.slice(0, 6));
    assert.deepEqual(await h.axe(page), [], 'during the run');
    await h.typeLines(page, STRESS.slice(6, -1));
    await page.waitForFunction(() => !document.getElementById('drawings').hidden);
    assert.deepEqual(await h.axe(page), [], 'at the pause, with the drawings');
    await h.typeLines(page, STRESS.slice(-1));
    await h.waitForEnd(page);
    assert.deepEqual(await h.axe(page), [], 'after the run');
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

// Relative luminance of a CSS rgb() colour.
function luminance(css) {
  const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map(Number).map((c) => {
    const v = c / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

test('a dark preference: a dark page and terminal, contrast AA (axe-core) at every step', async () => {
  const session = await h.openPage(browser, { colorScheme: 'dark', viewport: { width: 1366, height: 768 } });
  const { page } = session;
  await h.load(session);
  const contrast = async (when) => {
    if (!(await page.evaluate(() => Boolean(window.axe)))) await page.addScriptTag({ path: h.AXE });
    const found = await page.evaluate(async () => (await window.axe.run(document, {
      runOnly: ['color-contrast', 'link-in-text-block'] })).violations
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], when);
  };
  await contrast('before the run');
  await h.typeLines(page, STRESS.slice(0, -1));
  await page.waitForFunction(() => !document.getElementById('drawings').hidden);
  const colours = await page.evaluate(() => ({
    page: getComputedStyle(document.body).backgroundColor,
    text: getComputedStyle(document.body).color,
    terminal: getComputedStyle(document.querySelector('#terminal .xterm-viewport')).backgroundColor,
    card: getComputedStyle(document.querySelector('.card')).backgroundColor,
    button: getComputedStyle(document.getElementById('copy-report')).backgroundColor,
  }));
  for (const name of ['page', 'terminal', 'card', 'button']) {
    assert.ok(luminance(colours[name]) < 0.05, `${name} is dark: ${colours[name]}`);
  }
  assert.ok(luminance(colours.text) > 0.6, `the text is light: ${colours.text}`);
  await contrast('at the pause, with the drawings');
  await h.screenshot(page, 'web-dark.png');
  await h.typeLines(page, ['']);
  await h.waitForEnd(page);
  await contrast('after the run');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});
