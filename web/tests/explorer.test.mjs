// The explorer beside the console, in headless Chromium: its printed fields
// against the native program's report for the same typed values over many
// random cases, byte for byte; the case by link; "Ejecutar en la consola"; the
// check of a hand calculation; the cube, traction and yield against closed
// forms; the time of an update; screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import * as h from './harness.mjs';

const CASES = Number(process.env.VIRAXIAL_EXPLORER_CASES || 1200);

const browser = h.sharedBrowser();

async function openExplorer(hash = '', options = {}) {
  const session = await h.openPage(browser, options);
  await session.page.goto(h.pageUrl + hash);
  await h.waitForWait(session.page, 1);
  await session.page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.api);
  return session;
}

// The window's view with the element at its top.
async function viewportAt(page, selector, name) {
  await page.evaluate((s) => document.querySelector(s).scrollIntoView({ block: 'start' }), selector);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return h.screenshot(page, name);
}

// ---- Random cases, as a student would type them.

function cases(n) {
  const r = h.seeded(21);
  const pick = (list) => list[Math.floor(r() * list.length)];
  const decimal = (v, digits) => String(Number(v.toPrecision(digits)));
  const angle = () => {
    if (r() < 0.15) return String(90 * (Math.floor(r() * 17) - 8));
    return decimal(r() * 1440 - 720, 1 + Math.floor(r() * 7));
  };
  const component = (magnitude) => {
    if (r() < 0.12) return '0';
    return decimal((r() * 2 - 1) * 10 ** magnitude, 1 + Math.floor(r() * 8));
  };
  const out = [];
  for (let k = 0; k < n; ++k) {
    const itype = pick([1, 2, 2, 3, 3]);
    const angles = [angle(), angle(), angle()];
    if (r() < 0.2) angles[1] = pick(['90', '-90', '270', '-270']);  // the quarter turn
    const magnitude = Math.floor(r() * 13) - 6;
    let parts;
    if (itype === 1) {
      parts = [component(magnitude), component(magnitude), component(magnitude)];
    } else {
      const shape = r();
      const p = component(magnitude);
      if (shape < 0.08) parts = ['0', '0', '0', '0', '0', '0'];
      else if (shape < 0.2) parts = [p, p, p, '0', '0', '0'];  // hydrostatic: three equal values
      else if (shape < 0.3) parts = [p, p, component(magnitude), '0', '0', '0'];  // two equal
      else if (shape < 0.38) parts = ['0', '0', '0', p, '0', '0'];  // pure shear: a zero value
      else parts = Array.from({ length: 6 }, () => component(magnitude));
    }
    out.push({ itype, angles, parts });
  }
  return out;
}

// The dialogue that types the case at the native program's keyboard.
function dialogue(c) {
  const lines = ['N', ...c.angles, 'S', 'N', String(c.itype)];
  if (c.itype === 1) lines.push(c.parts.join(' '));
  else lines.push(c.parts.slice(0, 3).join(' '), c.parts.slice(3).join(' '));
  return lines.concat(['S', '']);
}

// The printed fields of a report (answer.txt), in the order of the explorer's texts.
const E12 = /^(0|-)\.\d{6}E[+-]\d{2}$/;
function reportFields(bytes, itype) {
  const lines = bytes.toString('latin1').split('\r\n');
  const one = (re) => {
    const found = lines.map((l) => re.exec(l)).filter(Boolean);
    return found.map((m) => m[1]);
  };
  const angles = [/\(a\) GIRANDO (.{5}) GRADOS/, /\(b\) UN GIRO DE (.{5}) GRADOS/, /\(c\) UN GIRO DE (.{5}) GRADOS/]
    .map((re) => one(re)[0]);
  const rows = lines.map((l) => /^ {4}(.{12}) {2}(.{12}) {2}(.{12})$/.exec(l))
    .filter((m) => m && m.slice(1).every((f) => E12.test(f))).map((m) => m.slice(1));
  const axang = one(/EJES [xyz] : (.{5}) G(?:RA|AR)DOS$/);
  const fields = { angles, axang };
  const flat = (from, to) => rows.slice(from, to).flat();
  if (itype === 1) {
    fields.dcm = flat(0, 3);
    fields.fvec = one(/ {4}F[xyz] = (.{12})$/);
    fields.fvecn = one(/ {4}F[xyz]" = (.{12})$/);
    fields.fmag = one(/FUERZA = (.{12})$/);
  } else if (itype === 2) {
    fields.tens = flat(0, 3);
    fields.dcm = flat(3, 6);
    fields.tensn = flat(6, 9);
    fields.tinv = one(/INVARIANTE = (.{12})$/);
  } else {
    fields.tens = flat(0, 3);
    fields.tensEngineering = flat(3, 6);
    fields.dcm = flat(6, 9);
    fields.tensn = flat(9, 12);
    fields.tensnEngineering = flat(12, 15);
    fields.tinv = one(/INVARIANTE = (.{12})$/);
  }
  return fields;
}
const COUNT = { angles: 3, axang: 9, dcm: 9, fvec: 3, fvecn: 3, fmag: 1, tens: 9, tensEngineering: 9, tensn: 9,
                tensnEngineering: 9, tinv: 3 };

test('every printed field of the explorer is the native report\'s, byte for byte, over many random cases',
     { timeout: 600000 }, async () => {
  const all = cases(CASES);
  const session = await openExplorer();
  const { page } = session;
  const started = Date.now();
  const mine = await page.evaluate((list) => {
    const panel = window.viraxial.explorerPanel;
    const times = [];
    const texts = list.map((c) => {
      const t = panel.setCase(c.itype, c.angles, c.parts);
      times.push(window.viraxial.explorer.ms);
      return t;
    });
    return { texts, times, layout: panel.state.api.L.texts };
  }, all);
  const browserTime = Date.now() - started;
  const natives = await h.pool(all, 6, (c) => h.nativeAnswer(dialogue(c)));
  let fields = 0;
  const quarter = all.filter((c) => ['90', '-90', '270', '-270'].includes(c.angles[1])).length;
  all.forEach((c, k) => {
    const t = mine.texts[k];
    assert.ok(t, `the explorer computed case ${k}: ${JSON.stringify(c)}`);
    const report = reportFields(natives[k], c.itype);
    for (const [name, values] of Object.entries(report)) {
      assert.equal(values.length, COUNT[name], `the report of case ${k} has ${COUNT[name]} ${name}`);
      const at = mine.layout[name];
      values.forEach((v, i) => {
        assert.equal(t[at + i], v, `case ${k} ${JSON.stringify(c)}: ${name}[${i}]`);
        fields += 1;
      });
    }
  });
  const sorted = mine.times.slice().sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log(`figure: explorer against the native program: ${all.length} cases (${quarter} with BETA a ` +
              `quarter turn), ${fields} printed fields, all equal; ${browserTime} ms in the browser`);
  console.log(`figure: explorer update (fields read, computed, every table and drawing redrawn): median ` +
              `${median.toFixed(2)} ms, 95th percentile ${sorted[Math.floor(sorted.length * 0.95)].toFixed(2)} ms, ` +
              `max ${sorted[sorted.length - 1].toFixed(2)} ms over ${sorted.length} updates`);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('a slider moved: the next frame shows the new digits; the time of the update', { timeout: 120000 }, async () => {
  const session = await openExplorer();
  const { page } = session;
  const times = await page.evaluate(async () => {
    const slider = document.querySelector('#explorer [data-slider=a0]');
    const printed = document.querySelector('#explorer [data-role=printed]');
    const out = [];
    for (let k = 0; k < 60; ++k) {
      const before = printed.textContent;
      await new Promise((resolve) => requestAnimationFrame(() => resolve()));
      const started = performance.now();
      slider.value = String(-180 + 6 * k + 1);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      // The update and the page's style and layout of it, as the next frame needs them.
      document.querySelector('#explorer').getBoundingClientRect();
      const ms = performance.now() - started;
      await new Promise((resolve) => requestAnimationFrame(() => resolve()));
      out.push({ ms, changed: printed.textContent !== before,
                 field: document.querySelector('#explorer [data-field=a0]').value });
    }
    return out;
  });
  for (const t of times) assert.ok(t.changed, 'each move changes what is printed');
  assert.equal(times[times.length - 1].field, String(-180 + 6 * 59 + 1));
  const ms = times.map((t) => t.ms).sort((a, b) => a - b);
  console.log(`figure: slider move, its update with the page's style and layout: median ${ms[30].toFixed(2)} ms, max ` +
              `${ms[ms.length - 1].toFixed(2)} ms over ${ms.length} moves`);
  // A frame is 16.7 ms: the figure shows the median well within one on the development
  // machine. Asserted only against a gross slowdown, since the machine running the
  // tests may be loaded or slower.
  assert.ok(ms[30] < 50, `median ${ms[30]} ms`);
  await session.context.close();
});

// ---- The case by link.

test('a case round-trips through the link exactly, and opening it offers to run it', async () => {
  const session = await openExplorer();
  const { page } = session;
  const texts = await page.evaluate(() => window.viraxial.explorerPanel.setCase(
      3, ['33.333333', '-90', '1e-3'], ['0.1', '-2.5e-7', '1234567', '0.3', '7e-8', '-0.0004']));
  await page.click('#explorer [data-action=link]');
  const url = await page.inputValue('#explorer [data-role=link-text]');
  assert.match(url, /#caso=3;/);
  const other = await openExplorer(url.slice(url.indexOf('#')));
  const opened = await other.page.evaluate(() => ({
    texts: window.viraxial.explorer.texts,
    offer: document.querySelector('#explorer [data-role=link-offer]').textContent,
    kind: document.querySelector('#explorer input[name=x-kind]:checked').value,
  }));
  assert.deepEqual(opened.texts, texts);
  assert.equal(opened.kind, '3');
  assert.match(opened.offer, /Este enlace trae un caso/);
  await viewportAt(other.page, '#explorer', 'explorer-link.png');
  assert.deepEqual(other.problems, []);
  assert.deepEqual(h.networkSinceLoad(other).filter((u) => !u.startsWith(h.pageUrl)), []);
  await other.context.close();
  await session.context.close();
});

test('a malformed link gives a Spanish message and an empty explorer', async () => {
  const links = ['#caso=', '#caso=4;1,2,3;1,2,3', '#caso=2;1,2;1,2,3,4,5,6', '#caso=2;a,b,c;1,2,3,4,5,6',
                 '#caso=2;1,2,3;1e39,0,0,0,0,0', '#caso=1;1,2,3;1,2,3,4', '#%E0%A4%A', '#caso=2;1,2,3;1,2,3,4,5,6;9',
                 '#caso=2;' + '9'.repeat(200) + ',0,0;1,2,3,4,5,6'];
  const session = await openExplorer(links[0]);
  for (const link of links) {
    await session.page.goto(h.pageUrl + link);
    await session.page.reload();
    await h.waitForWait(session.page, 1);
    await session.page.waitForFunction(() => window.viraxial.explorerPanel && window.viraxial.explorerPanel.state.api);
    const seen = await session.page.evaluate(() => ({
      offer: document.querySelector('#explorer [data-role=link-offer]').textContent,
      fields: Array.from(document.querySelectorAll('#explorer [data-field]'), (i) => i.value),
      printed: window.viraxial.explorer.texts,
    }));
    assert.match(seen.offer, /No se pudo abrir el caso del enlace/, link);
    assert.deepEqual(seen.fields.filter(Boolean), [], link);
    assert.equal(seen.printed, null, link);
  }
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// ---- "Ejecutar en la consola".

test('"Ejecutar en la consola" writes both files exactly and the run reads them: the native report', async () => {
  const session = await openExplorer();
  const { page } = session;
  const c = { itype: 3, angles: ['390', '-90', '0.1'], parts: ['0.1', '1e-7', '33.333333', '0.3', '-0.7', '1e-45'] };
  await page.evaluate((x) => window.viraxial.explorerPanel.setCase(x.itype, x.angles, x.parts), c);
  await page.click('#explorer [data-action=run]');
  await page.waitForFunction(() => window.viraxial.output.length > 0 &&
      String.fromCharCode(...window.viraxial.output).includes('TERCER INVARIANTE'));
  // The terminal in view, with the focus.
  const seen = await page.evaluate(() => {
    const top = document.getElementById('terminal').getBoundingClientRect().top;
    return { top, height: innerHeight, focused: document.getElementById('terminal').contains(document.activeElement) };
  });
  assert.ok(seen.top >= -1 && seen.top < seen.height / 2, JSON.stringify(seen));
  assert.ok(seen.focused, 'the terminal has the focus');
  await h.waitForWait(page, 5);
  const answer = await h.download(page, 'answer.txt');
  const expected = await h.nativeAnswer(dialogue(c));
  assert.equal(h.explain(answer, expected), 'identical');
  // At the pause, again: the run ends and another reads the files.
  await page.evaluate(() => window.viraxial.explorerPanel.setCase(1, ['30', '0', '0'], ['10', '0', '0']));
  await page.click('#explorer [data-action=run]');
  await page.waitForFunction(() => String.fromCharCode(...window.viraxial.output).includes('MODULO DE ESTE VECTOR'));
  const tensor = await h.download(page, 'Tensor.txt');
  assert.match(tensor.toString('latin1'), /^ {11}1\r\n/);
  const out = Buffer.from(await page.evaluate(() => window.viraxial.output)).toString('latin1');
  assert.match(out, /Fx" = 0\.866025E\+01/);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('"Ejecutar en la consola" leaves a run part-way through its dialogue alone, and says so beside it', async () => {
  const session = await openExplorer();
  const { page } = session;
  await h.typeLines(page, ['N', '12']);
  const before = await page.evaluate(() => window.viraxial.output.length);
  await page.click('#explorer [data-action=run]');
  await page.waitForFunction(() => /ejecución a medias/.test(
      document.querySelector('#explorer [data-role=message]').textContent));
  assert.equal(await page.evaluate(() => window.viraxial.waiting), true);
  assert.equal(await page.evaluate(() => window.viraxial.output.length), before, 'nothing typed into the run');
  await session.context.close();
});

// ---- The check of a hand calculation, through the page.

test('"¿Dónde me equivoqué?" names a transposed matrix and marks a right one right', async () => {
  const session = await openExplorer();
  const { page } = session;
  await page.evaluate(() => window.viraxial.explorerPanel.setCase(2, ['30', '0', '0'], ['10', '20', '30', '2', '3', '4']));
  await page.selectOption('#explorer [data-role=check-step]', '0');
  const c = Math.cos(30 * Math.PI / 180).toFixed(4);
  const fill = async (values) => {
    const inputs = page.locator('#explorer [data-role=check-grid] input');
    for (let k = 0; k < 9; ++k) await inputs.nth(k).fill(values[k]);
    await page.click('#explorer [data-action=check]');
    return page.evaluate(() => {
      const p = document.querySelector('#explorer [data-role=check-out]');
      return { text: p.textContent, right: p.dataset.right,
               wrong: document.querySelectorAll('#explorer [data-role=check-grid] input.x-wrong').length };
    });
  };
  const transposed = await fill([c, '-0.5', '0', '0.5', c, '0', '0', '0', '1']);
  assert.match(transposed.text, /traspuesta/);
  assert.match(transposed.text, /sentido contrario/);
  assert.equal(transposed.wrong, 2);
  const right = await fill([c, '0.5', '0', '-0.5', c, '0', '0', '0', '1']);
  assert.equal(right.right, '1');
  assert.match(right.text, /^Bien/);
  await session.context.close();
});

// ---- Cube, traction and yield against closed forms.

test('the cube, the traction and the yield measures of closed-form states', async () => {
  const session = await openExplorer();
  const { page } = session;
  // Pure shear tau xy = 50 turned 45 degrees about z: sigma x''' = 50, sigma y''' = -50, no shear.
  await page.evaluate(() => window.viraxial.explorerPanel.setCase(2, ['45', '0', '0'], ['0', '0', '0', '50', '0', '0']));
  const arrows = (which) => page.evaluate((w) => Object.fromEntries(Array.from(
      document.querySelectorAll(`#explorer [data-draw=${w}] [data-arrow]`),
      (t) => [t.dataset.arrow, Number(t.dataset.value)])), which);
  const old = await arrows('cube-old');
  assert.deepEqual(Object.keys(old).sort(), ['τxy', 'τyx']);
  assert.equal(old['τxy'], 50);
  const turned = await arrows('cube-new');
  assert.deepEqual(Object.keys(turned).sort(), ["σx'''", "σy'''"]);
  assert.ok(Math.abs(turned["σx'''"] - 50) < 1e-4 && Math.abs(turned["σy'''"] + 50) < 1e-4, JSON.stringify(turned));
  await h.screenshotOf(page.locator('#explorer [data-role=cube-card]'), 'explorer-cube.png');
  // The cube turning with the axes: before the turn as in x-y-z; after TETA (the only turn) as at the end.
  const step = async (k) => {
    await page.fill('#explorer [data-role=cube-step]', String(k));
    return arrows('cube-new');
  };
  assert.deepEqual(await step(0), old);
  const first = await step(1);
  assert.deepEqual(Object.keys(first).sort(), ["σx'", "σy'"]);
  assert.ok(Math.abs(first["σx'"] - 50) < 1e-4 && Math.abs(first["σy'"] + 50) < 1e-4, JSON.stringify(first));
  await step(3);

  // Uniaxial 100: on the plane at 45 degrees, sigma n = 50 and |tau| = 50; Tresca and
  // von Mises 100, safety factors 2.5 with a yield stress of 250.
  await page.evaluate(() => window.viraxial.explorerPanel.setCase(2, ['0', '0', '0'], ['100', '0', '0', '0', '0', '0']));
  for (const [i, v] of [['0', '1'], ['1', '1'], ['2', '0']]) await page.fill(`#explorer [data-normal="${i}"]`, v);
  await page.fill('#explorer [data-role=yield]', '250');
  const shown = await page.evaluate(() => ({
    traction: document.querySelector('#explorer [data-role=traction]').textContent,
    yieldOut: document.querySelector('#explorer [data-role=yield-out]').textContent,
    plane: document.querySelector('#explorer [data-draw=plane] [data-plane]').dataset.plane,
    mark: !!document.querySelector('#explorer [data-draw=mohr] [data-mark=n]'),
  }));
  assert.match(shown.traction, /σn = n·t50/);
  assert.match(shown.traction, /\|τ\|50/);
  assert.match(shown.yieldOut, /Tresca \(σ1 − σ3\)1002\.5/);
  assert.match(shown.yieldOut, /von Mises1002\.5/);
  assert.equal(shown.plane, '0.707107 0.707107 0.000000');
  assert.ok(shown.mark, "the plane's point on Mohr's diagram");
  await h.screenshotOf(page.locator('#explorer [data-role=traction-card]'), 'explorer-traction.png');
  await h.screenshotOf(page.locator('#explorer [data-role=mohr-card]'), 'explorer-traction-mohr.png');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// ---- Screenshots: laptop, phone, the steps.

test('the explorer on a laptop and on a phone', async () => {
  const laptop = await openExplorer();
  await viewportAt(laptop.page, '#explorer', 'explorer-laptop.png');
  await h.screenshotOf(laptop.page.locator('#explorer .x-steps'), 'explorer-steps.png');
  await laptop.context.close();
  const phone = await openExplorer('', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                                        deviceScaleFactor: 2 });
  const widths = await phone.page.evaluate(() => ({
    page: document.documentElement.scrollWidth,
    explorer: document.querySelector('#explorer').getBoundingClientRect().right,
    smallest: Math.min(...Array.from(document.querySelectorAll('#explorer input[type=text], #explorer td, #explorer p'),
                                     (e) => parseFloat(getComputedStyle(e).fontSize))),
  }));
  assert.ok(widths.explorer <= 390, `the explorer fits the phone's width (${widths.explorer})`);
  assert.ok(widths.smallest >= 12, `text of at least 12 px (${widths.smallest})`);
  await viewportAt(phone.page, '#explorer', 'explorer-phone.png');
  await viewportAt(phone.page, '#explorer .x-printed', 'explorer-phone-printed.png');
  await phone.context.close();
});

// ---- The explorer follows the console, and starts from the last run's files.

test('the explorer takes the case of a run at its report, and after a reload from Angles.txt and Tensor.txt',
     async () => {
  const session = await openExplorer();
  const { page } = session;
  const STRAIN = ['N', '30', '45', '60', 'S', 'N', '3', '0.001 0.002 0.003', '0.004 0.005 0.006', 'S'];
  await h.typeLines(page, STRAIN);
  await page.waitForFunction(() => document.querySelector('#explorer [data-field=c3]').value === '0.004');
  const fields = () => page.evaluate(() => ({
    kind: document.querySelector('#explorer input[name=x-kind]:checked').value,
    values: Array.from(document.querySelectorAll('#explorer [data-field^=a], #explorer [data-field^=c]'), (i) => i.value),
    texts: window.viraxial.explorer.texts,
  }));
  const seen = await fields();
  assert.equal(seen.kind, '3');
  assert.deepEqual(seen.values, ['30', '45', '60', '0.001', '0.002', '0.003', '0.004', '0.005', '0.006']);
  // Every field the run's report printed, as the explorer prints it.
  const report = reportFields(Buffer.from(await page.evaluate(() => window.viraxial.output)), 3);
  const layout = await page.evaluate(() => window.viraxial.explorerPanel.state.api.L.texts);
  for (const [name, values] of Object.entries(report)) {
    values.forEach((v, i) => assert.equal(seen.texts[layout[name] + i], v, `${name}[${i}]`));
  }
  await h.typeLines(page, ['']);
  await h.waitForEnd(page);
  await h.load(session, true);
  await page.waitForFunction(() => window.viraxial.explorer && window.viraxial.explorer.texts);
  const again = await fields();
  assert.deepEqual(again, seen);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// ---- Export of the drawings.

test('each drawing downloads as SVG and as PNG', async () => {
  const session = await openExplorer();
  const { page } = session;
  for (const name of ['mohr', 'plane', 'cube-old', 'cube-new']) {
    const box = page.locator(`#explorer [data-export="${name}"] button`);
    const [svg] = await Promise.all([page.waitForEvent('download'), box.nth(0).click()]);
    assert.equal(svg.suggestedFilename(), `viraxial-${name}.svg`);
    const text = fs.readFileSync(await svg.path(), 'utf8');
    assert.match(text, /^<svg [^>]*xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
    assert.match(text, /<\/svg>$/);
    const [png] = await Promise.all([page.waitForEvent('download'), box.nth(1).click()]);
    assert.equal(png.suggestedFilename(), `viraxial-${name}.png`);
    const bytes = fs.readFileSync(await png.path());
    assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const width = Number(/^<svg [^>]*width="(\d+)"/.exec(text)[1]);
    assert.equal(bytes.readUInt32BE(16), 2 * width, 'drawn at twice its size');
  }
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// ---- Hostile fields: no error, a message, the rest still computed.

test('huge, not-a-number and overlong fields give messages, never an error', async () => {
  const session = await openExplorer();
  const { page } = session;
  const consoleErrors = [];
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  const huge = await page.evaluate(() => window.viraxial.explorerPanel.setCase(
      2, ['30', '45', '60'], ['3e38', '3e38', '3e38', '3e38', '3e38', '3e38']));
  const layout = await page.evaluate(() => window.viraxial.explorerPanel.state.api.L.texts);
  assert.match(huge[layout.tinv + 2], /Infinity|NaN/);
  for (const text of ['nan', 'inf', '1'.repeat(5000), '\u0000', '1e39', '٣']) {
    await page.fill('#explorer [data-field=c0]', text);
    const seen = await page.evaluate(() => ({
      message: document.querySelector('#explorer [data-role=message]').textContent,
      bad: document.querySelector('#explorer [data-field=c0]').classList.contains('x-bad'),
      printed: document.querySelector('#explorer [data-role=printed]').textContent,
    }));
    assert.ok(seen.bad, `«${text.slice(0, 10)}» is marked`);
    assert.match(seen.message, /σx: /);
    assert.match(seen.printed, /Corrija los campos marcados/);
  }
  await page.fill('#explorer [data-field=c0]', '10');
  await page.selectOption('#explorer [data-role=check-step]', '5');
  for (const k of [0, 1, 2]) await page.fill(`#explorer [data-check="${k}"]`, ['abc', '1e39', ''][k]);
  await page.click('#explorer [data-action=check]');
  // Neither can be read: each is named beside its entry, neither counted as a wrong calculation.
  assert.match(await page.textContent('#explorer [data-role=check-out]'), /2 números no se pueden leer/);
  assert.match(await page.textContent('#explorer [data-why="0"]'), /No se puede leer «abc»/);
  assert.match(await page.textContent('#explorer [data-why="1"]'), /No se puede leer «1e39»/);
  assert.deepEqual(session.problems, []);
  assert.deepEqual(consoleErrors, [], 'no error in the console (no NaN in a drawing)');
  await session.context.close();
});

test('the slips and the orders of the product are the module\'s, each slip with its words', async () => {
  const session = await openExplorer();
  const { page } = session;
  const seen = await page.evaluate(async () => {
    const { slipWords } = await import('./card_check.js');
    const L = window.viraxial.explorerPanel.state.api.L;
    return {
      slips: L.slips, orders: L.orders,
      words: Object.fromEntries(Object.entries(L.slips).map(([name, bit]) => [name, slipWords(L, bit, 0)])),
      otherOrder: slipWords(L, L.slips.otherOrder, (1 << L.orders['R2 R3 R1']) | (1 << L.orders['R2 R1 R3'])),
      two: slipWords(L, L.slips.transposed | L.slips.degreesAsRadians, 0),
    };
  });
  assert.deepEqual(Object.keys(seen.slips), ['transposed', 'oppositeSense', 'fixedAxes', 'otherOrder',
    'degreesAsRadians', 'forgotTranspose', 'engineeringInTensor', 'engineeringOut', 'secondInvariantSign']);
  assert.deepEqual(Object.values(seen.slips), [1, 2, 4, 8, 16, 32, 64, 128, 256], 'one bit each');
  assert.deepEqual(Object.keys(seen.orders), ['R2 R3 R1', 'R3 R1 R2', 'R1 R3 R2', 'R2 R1 R3']);
  for (const [name, words] of Object.entries(seen.words)) {
    assert.equal(words.length, 1, name);
    assert.notEqual(words[0], name, `${name} has its words`);
  }
  assert.deepEqual(seen.otherOrder,
                   ['las matrices multiplicadas en otro orden (R2·R3·R1, R2·R1·R3 en lugar de R3·R2·R1)']);
  assert.deepEqual(seen.two, ['la matriz traspuesta (filas por columnas)', 'los grados tomados como radianes']);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});
