// The explorer's stress and strain element, in headless Chromium: each face
// in view carries its components as arrows sized and signed, with their
// values; a component that is zero, or below a millionth of the largest, has
// neither; the turned element follows the steps (and the animation between
// them) up to the program's own components; the view turns by mouse, finger
// and keys and comes back; the drawing is large on a phone; and no label
// overlaps another or an arrowhead, for the cases, edge cases and
// random cases with a fixed seed, at every step and several views, on a
// laptop and a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { turnedFrame } from '../element_turn.js';
import * as h from './harness.mjs';

const browser = h.sharedBrowser();

const LAPTOP = { viewport: { width: 1366, height: 768 } };
const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const CARD = '#explorer [data-role=cube-card]';
const OLD = `${CARD} [data-draw=cube-old]`;
const NEW = `${CARD} [data-draw=cube-new]`;

async function openExplorer(options = LAPTOP, hash = '') {
  const session = await h.openPage(browser, options);
  await session.page.goto(h.pageUrl + hash);
  await session.page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.lastGood);
  await session.page.locator(CARD).scrollIntoViewIfNeeded();
  return session;
}

// A link's case "#caso=T;angles;parts" in the explorer's fields.
async function setLink(page, link) {
  const [itype, angles, parts] = link.replace('#caso=', '').split(';');
  await page.evaluate(([t, a, p]) => window.viraxial.explorerPanel.setCase(t, a, p),
                      [Number(itype), angles.split(','), parts.split(',')]);
}

async function setStep(page, k) {
  await page.fill(`${CARD} [data-role=cube-step]`, String(k));
}

// The labels of a drawing by component: text, value, and its arrow (tail,
// tip) with the drawing's centre.
function labelsOf(page, selector) {
  return page.evaluate((sel) => {
    const svg = document.querySelector(sel);
    const box = svg.viewBox.baseVal;
    const out = {};
    for (const t of svg.querySelectorAll('text[data-arrow]')) {
      const head = svg.querySelector(`[data-head="${t.dataset.arrow}"]`);
      const line = head.previousElementSibling;
      const tip = head.getAttribute('points').split(' ')[0].split(',').map(Number);
      const tail = [Number(line.getAttribute('x1')), Number(line.getAttribute('y1'))];
      out[t.dataset.arrow] = { text: t.textContent, value: Number(t.dataset.value), tip, tail,
                               centre: [box.width / 2, box.width / 2] };
    }
    return out;
  }, selector);
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);
const length = (arrow) => distance(arrow.tip, arrow.tail);

// ---- The components on the faces.

test('each face in view carries its components, sized and signed, with their values', async () => {
  const session = await openExplorer();
  const { page } = session;
  // In the first view the faces +x, +y and +z are in view.
  const cases = [
    { name: 'tension and compression', link: '#caso=2;0,0,0;100,-40,0,0,0,0',
      texts: { 'σx': 'σx = 100', 'σy': 'σy = −40' } },
    { name: 'pure shear', link: '#caso=2;0,0,0;0,0,0,50,0,0',
      texts: { 'τxy': 'τxy = 50', 'τyx': 'τyx = 50' } },
    // An aid's six digits: the exponent form from 1e7 on.
    { name: 'a component a millionth of the largest has its arrow', link: '#caso=2;0,0,0;1e6,0,0,2,0,0',
      texts: { 'σx': 'σx = 1000000', 'τxy': 'τxy = 2', 'τyx': 'τyx = 2' } },
    { name: 'below a millionth of the largest: none', link: '#caso=2;0,0,0;2e7,0,0,0.5,0,0',
      texts: { 'σx': 'σx = 2.00000e+7' } },
    // Typed as an engineering shear strain, shown as the tensor's (half of it).
    { name: 'strain', link: '#caso=3;0,0,0;0.001,0,0,0.0004,0,0',
      texts: { 'εx': 'εx = 0.001', 'εxy': 'εxy = 0.0002', 'εyx': 'εyx = 0.0002' } },
    { name: 'all zero', link: '#caso=2;30,45,60;0,0,0,0,0,0', texts: {} },
  ];
  for (const c of cases) {
    await setLink(page, c.link);
    const shown = await labelsOf(page, OLD);
    const texts = Object.fromEntries(Object.entries(shown).map(([k, v]) => [k, v.text]));
    assert.deepEqual(texts, c.texts, c.name);
  }
  const note = await page.locator(`${OLD} text`).allTextContents();
  assert.ok(note.includes('Componentes nulas: sin flechas.'), note.join(' | '));
  assert.equal(await page.locator(`${OLD} [data-head]:not([data-head=""])`).count(), 0, 'no arrow for a zero tensor');

  // Tension points away from its face, compression towards it.
  await setLink(page, '#caso=2;0,0,0;100,-40,0,0,0,0');
  const signed = await labelsOf(page, OLD);
  assert.ok(distance(signed['σx'].tip, signed['σx'].centre) > distance(signed['σx'].tail, signed['σx'].centre));
  assert.ok(distance(signed['σy'].tip, signed['σy'].centre) < distance(signed['σy'].tail, signed['σy'].centre));
  // The larger value, the longer arrow; a shear's sign turns its arrow round.
  await setLink(page, '#caso=2;0,0,0;100,0,0,10,0,0');
  const large = await labelsOf(page, OLD);
  await setLink(page, '#caso=2;0,0,0;100,0,0,60,0,0');
  const larger = await labelsOf(page, OLD);
  assert.ok(length(larger['τxy']) > 1.5 * length(large['τxy']), JSON.stringify([large, larger]));
  assert.ok(Math.abs(length(larger['σx']) - length(large['σx'])) < 0.5, 'the same σx, the same arrow');
  await setLink(page, '#caso=2;0,0,0;100,0,0,-60,0,0');
  const turned = (await labelsOf(page, OLD))['τxy'];
  const [u, v] = [[larger['τxy'].tip[0] - larger['τxy'].tail[0], larger['τxy'].tip[1] - larger['τxy'].tail[1]],
                  [turned.tip[0] - turned.tail[0], turned.tip[1] - turned.tail[1]]];
  assert.ok(u[0] * v[0] + u[1] * v[1] < -0.9 * length(turned) ** 2, 'τxy = −60 points the other way');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// The report's form of a number (".566393E+02") read back.
const reported = (text) => [...text.matchAll(/-?\.\d+E[+-]\d\d/g)].map((m) => Number(m[0]));

test('the turned element shows the program\'s components at the last step, aids before and between', async () => {
  const session = await openExplorer(LAPTOP, '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3');
  const { page } = session;
  // The x-y-z element carries the case's own values.
  const old = await labelsOf(page, OLD);
  assert.equal(old['σx'].text, 'σx = 250');
  assert.equal(old['σy'].text, 'σy = −75');
  assert.equal(old['τzy'].text, 'τzy = 33.3');
  // At the last step the values are those the program prints for the tensor in x'''-y'''-z'''.
  await setStep(page, 3);
  const printed = await page.locator('#explorer [data-role=printed]').innerText();
  const numbers = reported(printed);
  const last = await labelsOf(page, NEW);
  assert.ok(Object.keys(last).length >= 3, JSON.stringify(last));
  for (const [name, l] of Object.entries(last)) {
    assert.match(name, /^[στ][xyz]'''([xyz]''')?$/);
    assert.ok(numbers.some((n) => Math.abs(n - l.value) <= 1e-5 * Math.max(1, Math.abs(n))),
              `${name} = ${l.value} is printed by the program: ${numbers.join(' ')}`);
  }
  assert.match(await page.locator(`${CARD} [data-role=cube-caption]`).innerText(), /las componentes que imprime el programa/);
  for (const [k, primes] of [[0, ''], [1, "'"], [2, "''"]]) {
    await setStep(page, k);
    const names = Object.keys(await labelsOf(page, NEW));
    const named = new RegExp(`^[στ][xyz]${primes}([xyz]${primes})?$`);
    assert.ok(names.length > 0 && names.every((n) => named.test(n)), `step ${k} names its axes with ${primes.length} primes: ${names}`);
  }
  await setStep(page, 0);
  assert.deepEqual(Object.fromEntries(Object.entries(await labelsOf(page, NEW)).map(([k, v]) => [k, v.value])),
                   Object.fromEntries(Object.entries(old).map(([k, v]) => [k, v.value])), 'step 0 is x-y-z');
  // The animation turns through the steps part-way and ends at the last.
  const play = page.locator(`${CARD} [data-role=cube-play]`);
  await play.click();
  assert.equal(await play.getAttribute('aria-pressed'), 'true');
  await page.waitForFunction((sel) => {
    const s = Number(document.querySelector(sel).dataset.step);
    return s > 0 && s < 3 && !Number.isInteger(s) &&
      /Girando/.test(document.querySelector(sel + ' [data-role=cube-caption]').textContent);
  }, CARD, { polling: 'raf' });
  await page.waitForFunction((sel) => document.querySelector(sel).dataset.step === '3', CARD);
  assert.equal(await play.getAttribute('aria-pressed'), 'false');
  assert.equal(await page.locator(`${CARD} [data-role=cube-step]`).inputValue(), '3');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('part-way through a rotation the frame has turned by that part of the angle, about the step\'s axis', () => {
  const deg = Math.PI / 180;
  // The frame of a turn by a about axis k of x-y-z: rows are the turned axes.
  const turned = (k, a) => {
    const [i, j] = [(k + 1) % 3, (k + 2) % 3];
    const f = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];
    f[i] = [0, 0, 0]; f[i][i] = Math.cos(a); f[i][j] = Math.sin(a);
    f[j] = [0, 0, 0]; f[j][i] = -Math.sin(a); f[j][j] = Math.cos(a);
    return f;
  };
  const close = (a, b, what) => a.forEach((row, r) => row.forEach((x, c) => assert.ok(Math.abs(x - b[r][c]) < 1e-9,
                                                                                     `${what}: ${JSON.stringify(a)}`)));
  const xyz = turned(2, 0);
  for (const [k, angle, t, expected] of [[2, 30, 0, 0], [2, 30, 1, 30], [2, 30, 0.5, 15], [0, -50, 0.25, -12.5],
                                         [1, 90, 0.5, 45], [2, 180 - 1e-9, 0.5, 90],
                                         // A turn of 270 degrees leads to the frame of −90: the shorter way.
                                         [2, 270, 0.5, -45]]) {
    close(turnedFrame(xyz, turned(k, angle * deg), k, t), turned(k, expected * deg), `${angle} about ${k}, ${t}`);
  }
});

// ---- The view, turned and brought back.

const picture = (page, selector) => page.evaluate((sel) => Array.from(
  document.querySelectorAll(sel + ' polygon'), (p) => p.getAttribute('points')).join(' '), selector);

test('the view turns by mouse, by finger and by the arrow keys, and comes back', async () => {
  for (const [name, options] of [['laptop', LAPTOP], ['phone', PHONE]]) {
    const session = await openExplorer(options, '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3');
    const { page } = session;
    const first = [await picture(page, OLD), await picture(page, NEW)];
    const box = await page.locator(OLD).boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    const scrolled = await page.evaluate(() => window.scrollY);
    if (name === 'laptop') {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + 60, y + 20, { steps: 4 });
      await page.mouse.up();
    } else {
      // A finger's drag, as the phone's touch screen sends it.
      const cdp = await session.context.newCDPSession(page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      for (let k = 1; k <= 4; ++k) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + 15 * k, y: y + 20 * k }] });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    const dragged = [await picture(page, OLD), await picture(page, NEW)];
    assert.notEqual(dragged[0], first[0], `${name}: the drag turns the element`);
    assert.notEqual(dragged[1], first[1], `${name}: and the turned one with it`);
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, `${name}: the page does not move`);
    await page.locator(`${CARD} [data-role=cube-reset]`).click();
    assert.deepEqual([await picture(page, OLD), await picture(page, NEW)], first, `${name}: «Vista inicial»`);
    // The keys, with the focus on a drawing, reached by the keyboard and shown by a ring.
    await page.locator(`${CARD} [data-export=cube-new] button`).first().focus();
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.draw), 'cube-new');
    const focused = await page.evaluate(() => window.scrollY);
    const style = await page.evaluate(() => { const s = getComputedStyle(document.activeElement); return [s.outlineStyle, s.outlineWidth]; });
    assert.notEqual(style[0], 'none', `${name}: a visible focus ring`);
    assert.match(await page.locator(NEW).getAttribute('aria-label'), /flechas del teclado/);
    await page.keyboard.press('ArrowLeft');
    const keyed = await picture(page, NEW);
    assert.notEqual(keyed, first[1], `${name}: ArrowLeft turns the view`);
    await page.keyboard.press('ArrowUp');
    assert.notEqual(await picture(page, NEW), keyed, `${name}: ArrowUp turns it too`);
    assert.equal(await page.evaluate(() => window.scrollY), focused, `${name}: the keys do not scroll the page`);
    await page.keyboard.press('Home');
    assert.deepEqual([await picture(page, OLD), await picture(page, NEW)], first, `${name}: Inicio`);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('on a phone each element takes the card\'s width and its labels are 12 px or more', async () => {
  const session = await openExplorer(PHONE, '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3');
  const { page } = session;
  const sizes = await page.evaluate((card) => {
    const c = document.querySelector(card);
    const inner = c.clientWidth - parseFloat(getComputedStyle(c).paddingLeft) - parseFloat(getComputedStyle(c).paddingRight);
    return Array.from(c.querySelectorAll('svg'), (svg) => {
      const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
      const fonts = Array.from(svg.querySelectorAll('text'), (t) => Number(t.getAttribute('font-size')) * scale);
      return { share: svg.getBoundingClientRect().width / inner, smallest: Math.min(...fonts) };
    });
  }, CARD);
  for (const s of sizes) {
    assert.ok(s.share > 0.95, `the drawing takes ${s.share} of the card`);
    assert.ok(s.smallest >= 12, `a label of ${s.smallest} px`);
  }
  await h.screenshotOf(page.locator(CARD), 'element-phone.png');
  await session.context.close();
});

// ---- No label over another, nor over an arrowhead.

function randomCases(n) {
  const r = h.seeded(26);
  const decimal = (v, digits) => String(Number(v.toPrecision(digits)));
  const angle = () => (r() < 0.2 ? String(90 * (Math.floor(r() * 9) - 4)) : decimal(r() * 720 - 360, 1 + Math.floor(r() * 5)));
  const out = [];
  for (let k = 0; k < n; ++k) {
    const magnitude = Math.floor(r() * 13) - 6;
    const parts = Array.from({ length: 6 }, () => (r() < 0.2 ? '0' : decimal((r() * 2 - 1) * 10 ** magnitude, 1 + Math.floor(r() * 6))));
    out.push(`#caso=${r() < 0.5 ? 2 : 3};${angle()},${angle()},${angle()};${parts.join(',')}`);
  }
  return out;
}

const EDGES = [
  '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3',  // BETA = 90
  '#caso=3;0.001,0,0;0.001,0.002,0.003,0.0002,0.0003,0.0004',  // TETA = 0.001, strain
  '#caso=2;30,-90,60;100,50,-20,10,5,1',  // BETA = -90
  '#caso=2;90,0,0;100,0,0,0,0,0',  // the residues of a quarter turn
  '#caso=2;10,20,30;1e6,-1e-6,1e6,1e-6,-1e6,2.5e-6',  // 1e±6 components
  '#caso=2;0,0,0;1e-6,1e-6,1e-6,1e-6,1e-6,1e-6',
  '#caso=2;30,45,60;0,0,0,0,0,0',  // all zero
  '#caso=2;45,45,45;-50,-50,-50,0,0,0',
  '#caso=3;30,45,60;1e-6,-2e-6,3e-6,4e-6,-5e-6,6e-6',
];

// The views the keys reach from the first: each entry the keys pressed before measuring.
const VIEWS = [[], ['ArrowLeft', 'ArrowLeft', 'ArrowLeft'], ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp'],
               Array(13).fill('ArrowDown'), Array(9).fill('ArrowRight')];

// Labels of the element's drawings over an arrowhead, or outside the drawing.
function misplaced(page) {
  return page.evaluate((card) => {
    const found = [];
    const over = (a, b) => Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x) > 1 &&
                           Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y) > 1;
    for (const svg of document.querySelectorAll(card + ' svg')) {
      const view = svg.viewBox.baseVal;
      const heads = Array.from(svg.querySelectorAll('[data-head]'), (p) => p.getBBox());
      for (const t of svg.querySelectorAll('text')) {
        const b = t.getBBox();
        if (heads.some((hb) => over(b, hb))) found.push(`${t.textContent} on an arrowhead`);
        if (b.x < -1 || b.y < -1 || b.x + b.width > view.width + 1 || b.y + b.height > view.height + 1) {
          found.push(`${t.textContent} outside the drawing`);
        }
      }
    }
    return found;
  }, CARD);
}

test('no label of the element overlaps another or an arrowhead, in any case, step and view', async (t) => {
  const links = EDGES.concat(randomCases(30));
  const found = [];
  for (const [name, options] of [['laptop', LAPTOP], ['phone', PHONE]]) {
    const session = await openExplorer(options);
    const { page } = session;
    let measured = 0;
    let legends = 0;
    const before = found.length;
    for (const link of links) {
      await setLink(page, link);
      for (let k = 0; k <= 3; ++k) {
        await setStep(page, k);
        await page.locator(NEW).focus();
        await page.keyboard.press('Home');
        for (const keys of VIEWS) {
          for (const key of keys) await page.keyboard.press(key);
          const texts = await page.locator(`${CARD} svg text`).count();
          assert.ok(texts >= 4, `${link}: the drawings have their labels`);
          for (const pair of await h.overlappingLabels(page, `${CARD} svg`, 1)) found.push(`${name} ${link} ${k} ${keys}: ${pair}`);
          for (const fault of await misplaced(page)) found.push(`${name} ${link} ${k} ${keys}: ${fault}`);
          measured += 1;
          legends += await page.evaluate((card) => Array.from(document.querySelectorAll(card + ' svg'))
            .filter((svg) => svg.viewBox.baseVal.height > svg.viewBox.baseVal.width).length, CARD);
        }
      }
    }
    t.diagnostic(`${name}: ${links.length} cases, ${measured} pictures measured, ${found.length - before} faults; ` +
                 `${legends} of ${2 * measured} drawings with labels in their legend`);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
  assert.deepEqual(found, []);
});
