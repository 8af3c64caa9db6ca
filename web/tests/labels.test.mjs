// No label of any drawing over another, the explorer's cube aside: for the
// issue's cases, the edge cases of Mohr's diagram and a seeded sweep of
// random cases of each quantity, every <text> box of every SVG measured, on
// a laptop and a phone, after a run in the console (at each step of the
// step drawing) and in the explorer; Mohr's labels also off its points and
// arrowheads, its scales with values to read; both Mohr captions say what is
// drawn.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();

// Every drawing but the cube's.
const DRAWINGS = 'svg:not([data-role=cube-card] svg)';
const LAPTOP = { viewport: { width: 1366, height: 768 } };
const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };

const ISSUE = [
  '2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3',
  '3;0.001,0,0;0.001,0.002,0.003,0.0002,0.0003,0.0004',
  '1;30,45,60;100,-50,25',
];
// Mohr's edge cases: near-equal principal values, a hydrostatic and a zero
// tensor, one zero circle, tiny strains, huge values, negative values only,
// BETA = ±90.
const EDGES = [
  '2;30,45,60;10,10.001,30,0,0,0',
  '2;30,45,60;10,10,30,0,0,0',
  '2;30,45,60;5,5,5,0,0,0',
  '2;30,45,60;0,0,0,0,0,0',
  '2;0,0,0;5,5,9,0,0,0',
  '2;30,45,60;-10,-20,-30,-2,-3,-4',
  '2;10,-90,20;100,50,-25,10,0,5',
  '2;0,90,0;1e6,-2e6,5e5,3e5,0,1e6',
  '2;12,34,56;1e6,1e6,1e6,1,1,1',
  '3;30,45,60;1e-6,2e-6,3e-6,4e-6,5e-6,6e-6',
  '3;0,0,0;1e-6,1e-6,1e-6,0,0,0',
  '3;0.001,0,0;-0.001,-0.002,-0.003,0,0,0',
  '3;45,-90,30;0.002,0.002,0.0021,0.0001,0,0',
  '1;0.001,0,0;1,0,0',
  '1;0,0,0;0,0,1e6',
  '1;90,90,90;-1,-1,-1',
];

// A seeded sweep: the same random cases in every run of the test.
function sweep(seed, count) {
  const random = h.seeded(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const angle = () => pick([0, 90, -90, 45, 180]) * (random() < 0.3 ? 1 : 0) ||
                      Math.round((random() * 360 - 180) * 100) / 100;
  // Components of one size (about 10^e) with zeros and equal values mixed in.
  const parts = (n, e) => {
    const out = [];
    for (let i = 0; i < n; ++i) {
      const r = random();
      out.push(r < 0.12 ? 0 : r < 0.2 && i > 0 ? out[i - 1]
        : Number(((random() * 2 - 1) * 10 ** (e + random())).toPrecision(4)));
    }
    return out;
  };
  const cases = [];
  for (let i = 0; i < count; ++i) {
    const angles = [angle(), angle(), angle()].join(',');
    cases.push(`1;${angles};${parts(3, pick([-3, 0, 2, 5])).join(',')}`);
    cases.push(`2;${angles};${parts(6, pick([-2, 0, 1, 2, 3, 5])).join(',')}`);
    cases.push(`3;${angles};${parts(6, pick([-6, -5, -4, -3])).join(',')}`);
  }
  return cases;
}
const SWEEP = sweep(26, 30);

async function openSession(options) {
  const session = await h.openPage(browser, options);
  await h.load(session);
  await session.page.waitForFunction(() => window.viraxial.explorerPanel?.state.lastGood);
  return session;
}

// The explorer takes the case from the link; resolves once it has drawn it.
async function explore(page, link) {
  await page.evaluate((hash) => {
    window.viraxial.labelsCase = window.viraxial.explorerPanel.state.lastGood;
    location.hash = hash;
  }, '#caso=' + link);
  await page.waitForFunction(() => {
    const good = window.viraxial.explorerPanel.state.lastGood;
    return good && good !== window.viraxial.labelsCase;
  });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The explorer's case run in the console, to its pause, where the run's
// drawings are drawn.
async function runInConsole(page) {
  const before = await page.evaluate(() => window.viraxial.reports);
  await page.click('#explorer [data-action=run]');
  await page.waitForFunction((n) => window.viraxial.reports > n && window.viraxial.waiting &&
                                    !document.getElementById('drawings').hidden, before);
}

// The overlapping labels of the page's drawings, after the run's main
// view has shown each step, for a tensor also with its principal axes.
async function overlapsAtEachStep(page, where) {
  const found = [];
  const tensor = await page.locator('#show-principal').isVisible();
  for (const principal of tensor ? [false, true] : [false]) {
    if (tensor) await page.locator('#show-principal').setChecked(principal);
    for (let step = 0; step <= 3; ++step) {
      await page.evaluate((s) => {
        const slider = document.getElementById('step-slider');
        slider.value = String(s);
        slider.dispatchEvent(new Event('input'));
      }, step);
      for (const pair of await h.overlappingLabels(page, DRAWINGS, 1)) {
        found.push(`${where}, step ${step}${principal ? ', n1, n2, n3' : ''}: ${pair}`);
      }
    }
  }
  if (tensor) await page.locator('#show-principal').setChecked(false);
  return found;
}

// Mohr's labels that cover one of its points (the principal values, the
// planes' points, the marks): every label's box against every point's.
async function labelsOnPoints(page, selector) {
  return page.evaluate((sel) => {
    const found = [];
    for (const svg of document.querySelectorAll(sel)) {
      if (svg.getBoundingClientRect().width === 0) continue;
      const texts = Array.from(svg.querySelectorAll('text'), (t) => ({ t: t.textContent, b: t.getBBox() }));
      const marks = Array.from(svg.querySelectorAll('circle[r="3"], circle[r="4"], circle[r="5"], polygon, [data-mark]'),
                               (m) => m.getBBox());
      for (const { t, b } of texts) {
        for (const m of marks) {
          const w = Math.min(b.x + b.width, m.x + m.width) - Math.max(b.x, m.x);
          const hh = Math.min(b.y + b.height, m.y + m.height) - Math.max(b.y, m.y);
          if (w > 1 && hh > 1) found.push(`${t} on the point at ${(m.x + m.width / 2).toFixed(0)},` +
                                          `${(m.y + m.height / 2).toFixed(0)}`);
        }
      }
    }
    return found;
  }, selector);
}

const MOHR = '#mohr-view, #explorer [data-draw=mohr]';

// Mohr's scales with fewer than two values to read them by: the numbers
// along the bottom (normal values) and down the left (shears).
async function thinScales(page) {
  return page.evaluate((sel) => {
    const found = [];
    for (const svg of document.querySelectorAll(sel)) {
      if (svg.getBoundingClientRect().width === 0) continue;
      const numbers = Array.from(svg.querySelectorAll('text'))
          .filter((t) => /^-?\d+(\.\d+)?(e-?\d+)?$/.test(t.textContent));
      const along = numbers.filter((t) => t.getAttribute('text-anchor') === 'middle').length;
      const up = numbers.filter((t) => t.getAttribute('text-anchor') === 'start').length;
      if (along < 2 || up < 2) found.push(`${svg.id || svg.dataset.draw}: ${along} values across, ${up} up`);
    }
    return found;
  }, MOHR);
}

async function measureAll(page, cases, size) {
  const found = [];
  for (const link of cases) {
    await explore(page, link);
    await runInConsole(page);
    const where = `${size}, #caso=${link}`;
    found.push(...await overlapsAtEachStep(page, where));
    for (const hit of await labelsOnPoints(page, MOHR)) found.push(`${where}: ${hit}`);
    for (const thin of await thinScales(page)) found.push(`${where}: ${thin}`);
  }
  return found;
}

for (const [size, options] of [['laptop', LAPTOP], ['phone', PHONE]]) {
  test(`no label over another nor over a point of Mohr's diagram, ${size}: the issue's cases ` +
       'and the edge cases', async (t) => {
    const session = await openSession(options);
    const found = await measureAll(session.page, ISSUE.concat(EDGES), size);
    t.diagnostic(`${ISSUE.length + EDGES.length} cases, 4 steps each (a tensor's also with n1, n2, n3)`);
    assert.deepEqual(found, []);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  });

  test(`no label over another nor over a point of Mohr's diagram, ${size}: ${SWEEP.length} ` +
       'random cases', async (t) => {
    const session = await openSession(options);
    const found = await measureAll(session.page, SWEEP, size);
    t.diagnostic(`${SWEEP.length} cases (a third of each quantity), 4 steps each (a tensor's also with n1, n2, n3)`);
    assert.deepEqual(found, []);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  });
}

// The names of the values Mohr's diagram labels, in its labels and in a text.
const VALUE_NAMES = ['σ1', 'σ2', 'σ3', 'ε1', 'ε2', 'ε3', 'τmáx', 'γmáx/2'];
const namesIn = (text) => VALUE_NAMES.filter((n) => text.includes(n));

test('the captions of Mohr\'s diagram say what is drawn: the run\'s its values by name, the ' +
     'explorer\'s the rhombus only where the traction\'s plane is drawn', async () => {
  const session = await openSession(LAPTOP);
  const { page } = session;
  const caption = (card) => page.locator(`${card} .hint`).innerText();
  for (const [link, quantity] of [[ISSUE[0], 'stress'], [ISSUE[1], 'strain']]) {
    await explore(page, link);
    await runInConsole(page);
    const drawn = (await page.locator('#mohr-view text').allTextContents()).join(' ');
    const said = await caption('#mohr');
    assert.deepEqual(namesIn(said), namesIn(drawn), `${quantity}: "${said}" against the labels ${drawn}`);
    assert.equal(namesIn(drawn).length, 4, `${quantity}: three principal values and the largest shear drawn`);
    assert.equal(/σ|τ/.test(said), quantity === 'stress', `${quantity}: "${said}"`);
    assert.doesNotMatch(said, /rombo/);
  }
  const normal = (values) => page.evaluate((v) => {
    document.querySelectorAll('#explorer [data-normal]').forEach((input, i) => {
      input.value = v[i];
      input.dispatchEvent(new Event('input'));
    });
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }, values);
  for (const [link, values, rhombus] of [[ISSUE[0], ['1', '1', '1'], true], [null, ['0', '0', '0'], false],
                                         [ISSUE[1], ['1', '1', '1'], false]]) {
    if (link) await explore(page, link);
    await normal(values);
    const said = await caption('#explorer [data-role=mohr-card]');
    const drawn = await page.locator('#explorer [data-draw=mohr] [data-mark=n]').count();
    assert.equal(drawn, rhombus ? 1 : 0, `${link}, n = ${values}: the rhombus drawn`);
    assert.equal(/rombo/.test(said), rhombus, `${link}, n = ${values}: "${said}"`);
  }
  assert.deepEqual(session.problems, []);
  await session.context.close();
});
