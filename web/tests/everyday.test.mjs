// The page as a student uses it every day, in headless Chromium: one interface
// between the page and the module, the keyboard, copying, phones and zoom, a
// failure explained, uploads checked by the program's own reader, the decimal
// comma, offline, dark, print.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import * as h from './harness.mjs';

const STRESS = ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];
// The stress run up to the pause (its report complete, Enter not yet pressed).
const STRESS_TO_PAUSE = STRESS.slice(0, -1);

const browser = h.sharedBrowser();

test('one interface: layouts by name from the module, the report told by the host, the ' +
     'drawings in the root they are given', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  // The layouts of web/abi.h, as its comments give them.
  const layout = await page.evaluate(() => window.viraxial.layout);
  assert.deepEqual(layout.lastRun, { angles: 0, force: 3, tensor: 6, size: 15 });
  assert.equal(layout.principal.size, 39);
  assert.equal(layout.principal.circles, 17);
  assert.equal(layout.principal.newPoints, 29);
  assert.equal(layout.principal.angles, 35);
  assert.deepEqual(layout.frames, { frame: 9, dcm: 36, size: 45 });
  assert.deepEqual(layout.force, { old: 0, new: 3, magnitude: 6, size: 7 });

  assert.equal(await page.evaluate(() => window.viraxial.reports), 0);
  await h.typeLines(page, STRESS_TO_PAUSE);
  // At the pause: the host said once that the report is complete, and the
  // drawings are there.
  assert.equal(await page.evaluate(() => window.viraxial.reports), 1);
  assert.equal(await page.locator('#drawings').isHidden(), false);

  // A second panel in a root of its own draws there, and only there.
  const drawn = await page.evaluate(() => {
    const original = document.getElementById('drawings');
    const copy = original.cloneNode(true);
    copy.querySelector('#axes-view').removeAttribute('data-dcm');
    copy.hidden = true;
    document.body.appendChild(copy);
    const panel = window.viraxial.panels.drawings.create(copy, null);
    const before = original.querySelector('#axes-view').dataset.dcm;
    const shown = panel.reportComplete(window.viraxial.module);
    const result = { shown, hidden: copy.hidden, copied: copy.querySelector('#axes-view').dataset.dcm,
                     original: original.querySelector('#axes-view').dataset.dcm, before };
    panel.dispose();
    copy.remove();
    return result;
  });
  assert.equal(drawn.shown, true);
  assert.equal(drawn.hidden, false, 'the copy is shown');
  assert.ok(drawn.copied, 'the copy holds the drawn axes');
  assert.equal(drawn.copied, drawn.original);
  assert.equal(drawn.original, drawn.before, 'the page\'s own panel is untouched');

  await h.typeLines(page, ['']);
  assert.equal(await h.waitForEnd(page), 0);
  assert.equal(await page.evaluate(() => window.viraxial.reports), 1);
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

const inTerminal = (page) => page.evaluate(
    () => document.getElementById('terminal').contains(document.activeElement));
// The focused element's outline as drawn: style and width in pixels.
const focusRing = (page, selector) => page.evaluate((sel) => {
  const node = sel ? document.querySelector(sel) : document.activeElement;
  const style = getComputedStyle(node);
  return { style: style.outlineStyle, width: parseFloat(style.outlineWidth), tag: node.tagName,
           text: node.textContent.trim().slice(0, 40) };
}, selector);

test('keyboard: Tab and Shift+Tab move the focus out of the terminal and back, no tab reaches ' +
     'the program, the focus is always visible', async () => {
  const dir = h.tempDir();
  const lines = ['N', '30.5', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];
  const native = h.runNative(dir, lines);
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  await page.locator('#terminal').click();
  assert.equal(await inTerminal(page), true);
  const terminalRing = await focusRing(page, '#terminal');
  assert.notEqual(terminalRing.style, 'none', 'the terminal shows it has the focus');
  assert.ok(terminalRing.width >= 2);

  await h.typeLines(page, ['N']);
  // "30", Tab away and Shift+Tab back, ".5": the program reads 30.5.
  await page.keyboard.type('30');
  await page.keyboard.press('Tab');
  assert.equal(await inTerminal(page), false, 'Tab leaves the terminal');
  const ring = await focusRing(page);
  assert.notEqual(ring.style, 'none', `the focused ${ring.tag} "${ring.text}" shows it`);
  assert.ok(ring.width >= 2);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await inTerminal(page), true, 'Shift+Tab comes back');
  const before = await h.waits(page);
  await page.keyboard.type('.5');
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => window.viraxial.waits > n && window.viraxial.waiting, before);
  await h.typeLines(page, lines.slice(2));
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  assert.ok(run.out.equals(native.out), h.explain(run.out, native.out));
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('copy: Ctrl+C with a selection copies it and the run goes on; without one it is the ' +
     'control-C event; a button copies the whole report', async () => {
  const dir = h.tempDir();
  const native = h.runNative(dir, STRESS);
  const answer = h.readFile(dir, 'answer.txt').toString('latin1').replace(/\r\n/g, '\n');
  const session = await h.openPage(browser, { permissions: ['clipboard-read', 'clipboard-write'] });
  const { page } = session;
  await h.load(session);
  await h.typeLines(page, STRESS_TO_PAUSE);
  const row = 'TRABAJO TERMINADO CON NORMALIDAD';
  await h.waitForRow(page, row, { part: true });
  const box = await page.evaluate((wanted) => {
    const node = Array.from(document.querySelectorAll('.xterm-rows > div'))
        .find((d) => d.textContent.includes(wanted));
    const r = node.getBoundingClientRect();
    return { x: r.left, y: r.top + r.height / 2, width: r.width };
  }, row);
  await page.mouse.move(box.x + 2, box.y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.3, box.y, { steps: 5 });
  await page.mouse.up();
  const selected = await page.evaluate(() => window.viraxial.terminal.getSelection());
  assert.match(selected, /TRABAJO TERMINADO/);

  await page.keyboard.press('Control+c');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'Se copió la selección.');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), selected);
  assert.equal(await page.evaluate(() => window.viraxial.terminal.hasSelection()), false,
               'the selection is cleared');
  assert.equal(await page.evaluate(() => window.viraxial.status), null, 'the run goes on');
  assert.equal((await h.written(page)).err.length, 0, 'no report 200');

  // The whole report, as answer.txt holds it.
  await page.click('#copy-report');
  await page.waitForFunction(() => /Se copió el informe/.test(document.getElementById('status').textContent));
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), answer);

  // Without a selection: the control-C event, as at a console.
  await page.locator('#terminal').click();
  await page.evaluate(() => window.viraxial.terminal.clearSelection());
  await page.keyboard.press('Control+c');
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  assert.ok(run.err.length > 0, 'report 200 on standard error');
  assert.ok(run.out.equals(native.out.subarray(0, run.out.length)));
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// Runs the lines through the input line under the terminal, as on a phone.
async function answerOnPhone(page, lines) {
  for (const line of lines) {
    const before = await h.waits(page);
    await page.fill('#phone-input', line);
    await page.click('#phone-line button[type=submit]');
    await page.waitForFunction(
        (n) => window.viraxial.status !== null || (window.viraxial.waits > n && window.viraxial.waiting),
        before);
  }
}

// What a reader cannot read: every visible text under 12 px as shown (an SVG's
// text at its drawn scale), the page wider than the window, a table wider
// than its box, the terminal's last column out of reach.
async function legibility(page) {
  return page.evaluate(() => {
    const small = [];
    const visible = (node) => node.getClientRects().length > 0 &&
                              getComputedStyle(node).visibility !== 'hidden';
    for (const node of document.querySelectorAll('body *')) {
      if (node.closest('.xterm-accessibility, .xterm-helpers, .xterm-char-measure-element, ' +
                       'script, style, [hidden]')) continue;
      const own = Array.from(node.childNodes).some((c) => c.nodeType === 3 && c.textContent.trim());
      if (!own || !visible(node)) continue;
      let size = parseFloat(getComputedStyle(node).fontSize);
      const svg = node.ownerSVGElement;
      if (svg) {
        const box = svg.viewBox.baseVal;
        size *= svg.getBoundingClientRect().width / box.width;
      }
      if (size < 11.95) small.push(`${node.tagName} "${node.textContent.trim().slice(0, 30)}" ${size.toFixed(1)} px`);
    }
    const terminal = document.getElementById('terminal');
    const screen = terminal.querySelector('.xterm-screen');
    terminal.scrollLeft = terminal.scrollWidth;
    const reach = screen.getBoundingClientRect().right - terminal.getBoundingClientRect().right;
    terminal.scrollLeft = 0;
    const tables = Array.from(document.querySelectorAll('.table-wrap'))
        .filter((w) => w.querySelector('table') && visible(w))
        .filter((w) => w.querySelector('table').getBoundingClientRect().width > w.clientWidth + 0.5)
        .map((w) => w.id);
    return { small, font: window.viraxial.terminal.options.fontSize, ratio: devicePixelRatio,
             pageWider: document.documentElement.scrollWidth > innerWidth,
             terminalWider: terminal.getBoundingClientRect().right > innerWidth + 0.5,
             reach, tables };
  });
}

test('phones and zoom: 12 px text or more everywhere, growing with the zoom; the 132 columns ' +
     'scroll inside the terminal, every table whole', async () => {
  const views = [
    { name: 'a 390x844 phone', options: { viewport: { width: 390, height: 844 }, isMobile: true,
                                          hasTouch: true, deviceScaleFactor: 3 } },
    // 1366x768 at 200%: half the CSS pixels, each of two device pixels.
    { name: '200% zoom', options: { viewport: { width: 683, height: 384 }, deviceScaleFactor: 2 } },
    { name: '1366x768', options: { viewport: { width: 1366, height: 768 } } },
  ];
  const fonts = {};
  for (const view of views) {
    const session = await h.openPage(browser, view.options);
    const { page } = session;
    await h.load(session);
    if (view.options.hasTouch) await answerOnPhone(page, STRESS_TO_PAUSE);
    else await h.typeLines(page, STRESS_TO_PAUSE);
    await page.waitForFunction(() => !document.getElementById('drawings').hidden);
    const seen = await legibility(page);
    assert.deepEqual(seen.small, [], `${view.name}: text under 12 px`);
    assert.ok(seen.font >= 12, `${view.name}: the terminal's font is ${seen.font} px`);
    assert.equal(seen.pageWider, false, `${view.name}: the page is no wider than the window`);
    assert.equal(seen.terminalWider, false, `${view.name}: the terminal's box is in the window`);
    assert.ok(seen.reach <= 0.5, `${view.name}: the last column scrolls into the box (${seen.reach})`);
    assert.deepEqual(seen.tables, [], `${view.name}: tables wider than their box`);
    fonts[view.name] = seen.font * seen.ratio;
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
  assert.ok(fonts['200% zoom'] > fonts['1366x768'],
            `the terminal's text grows with the zoom: ${JSON.stringify(fonts)} device pixels`);
});

// The guide's table of failure reports, from docs/guia.md itself: number,
// message, what happened and what to do, as plain text.
function guideFailures() {
  const guide = fs.readFileSync(new URL('../../docs/guia.md', import.meta.url), 'utf8');
  const section = guide.slice(guide.indexOf('## Si algo sale mal'));
  const plain = (cell) => cell.replace(/\*\*|`/g, '').replace(/(^|\s)\*([^*]+)\*/g, '$1$2')
      .replace(/\s+/g, ' ').trim();
  const rows = new Map();
  for (const line of section.split('\n')) {
    const cells = line.split('|').slice(1, -1).map(plain);
    if (cells.length === 4 && /^\d+$/.test(cells[0])) {
      rows.set(cells[0], { message: cells[1], what: cells[2], todo: cells[3] });
    }
    if (rows.size && line.trim() === '') break;
  }
  return rows;
}

test('a failure explained: the status line gives the guide\'s words for the report and links ' +
     'to its section, served with the page', async () => {
  const rows = guideFailures();
  assert.ok(rows.size >= 10, 'the guide\'s table of failure reports');
  const cases = [
    { name: 'letters for an angle', lines: ['N', 'abc'], number: '59', unit: 'unidad 5: el teclado' },
    { name: 'a read-only Angles.txt', lines: ['N', '30', '45', '60', 'S'], number: '47',
      unit: 'unidad 10: Angles.txt',
      before: async (page) => page.evaluate(async () => {
        const FS = window.viraxial.module.FS;
        FS.writeFile('/viraxial/Angles.txt', '1 2 3\r\n');
        FS.chmod('/viraxial/Angles.txt', 0o444);
        await new Promise((resolve) => FS.syncfs(false, resolve));
      }) },
    { name: 'Tensor.txt ends early', lines: ['N', '30', '45', '60', 'S', 'S'], number: '24',
      unit: 'unidad 10: Tensor.txt',
      before: async (page) => page.setInputFiles('[data-upload="Tensor.txt"]',
          { name: 'Tensor.txt', mimeType: 'text/plain', buffer: Buffer.from('2\n10 2 3\n') }) },
  ];
  for (const c of cases) {
    const session = await h.openPage(browser);
    const { page } = session;
    await h.load(session);
    if (c.before) {
      await c.before(page);
      if (c.number === '24') {
        await page.waitForFunction(() => /Tensor\.txt/.test(document.getElementById('status').textContent));
      }
    }
    await h.typeLines(page, c.lines);
    await h.waitForEnd(page);
    const row = rows.get(c.number);
    await page.waitForFunction((n) => document.getElementById('status').textContent.includes(
        `Informe de fallo ${n}`), c.number);
    const status = await page.evaluate(() => {
      const line = document.getElementById('status');
      const link = line.querySelector('a');
      return { text: line.textContent.replace(/\s+/g, ' '), href: link && link.getAttribute('href') };
    });
    assert.ok(status.text.includes(`«${row.message}»`), `${c.name}: ${status.text}`);
    assert.ok(status.text.includes(c.unit), `${c.name}: ${status.text}`);
    assert.ok(status.text.includes(row.what), `${c.name}: the guide's "qué pasó": ${status.text}`);
    assert.ok(status.text.includes(row.todo), `${c.name}: the guide's "qué hacer": ${status.text}`);
    assert.equal(status.href, 'guia.html#si-algo-sale-mal');
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
  // The guide is served with the page, its figure inside it, the section there.
  const session = await h.openPage(browser);
  const { page } = session;
  const guide = await page.goto(new URL('guia.html#si-algo-sale-mal', h.pageUrl).href);
  assert.equal(guide.status(), 200);
  assert.equal(await page.locator('#si-algo-sale-mal').textContent(), 'Si algo sale mal');
  const images = await page.evaluate(() => Array.from(document.images, (i) => i.src.slice(0, 30)));
  assert.ok(images.length >= 1 && images.every((src) => src.startsWith('data:')),
            `the figure is embedded: ${images}`);
  assert.ok(await page.evaluate(() => document.images[0].naturalWidth > 0), 'the figure is drawn');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('uploads say the truth: the program\'s own reader tells what a file gives, and the run ' +
     'then does just that', async () => {
  const junk = Buffer.from(Array.from({ length: 300 }, (_, i) => (i * 89 + 7) % 256));
  const cases = [
    { name: 'Angles.txt', bytes: Buffer.from('30 45 60\n'), verdict: /leerá TETA = 30, BETA = 45 y PSI = 60 grados/, read: true },
    { name: 'Angles.txt', bytes: Buffer.from('   30.5,\n45\n-60.25\n'), verdict: /TETA = 30\.5, BETA = 45 y PSI = -60\.25/, read: true },
    { name: 'Angles.txt', bytes: Buffer.alloc(0), verdict: /no lo leerá: se acaba antes de tiempo/, read: false },
    { name: 'Angles.txt', bytes: Buffer.from('1E39 2 3\n'), verdict: /no lo leerá: tiene un número demasiado grande/, read: false },
    { name: 'Angles.txt', bytes: junk, verdict: /no lo leerá/, read: false },
    { name: 'Angles.txt', bytes: Buffer.from([0, 0, 0, 10]), verdict: /no lo leerá/, read: false },
    { name: 'Tensor.txt', bytes: Buffer.from('2\n10 2 3\n2 20 4\n3 4 30\n'),
      verdict: /leerá un tensor de tensiones \(tipo 2\) fila 1: 10, 2, 3; fila 2: 2, 20, 4; fila 3: 3, 4, 30/, read: true },
    { name: 'Tensor.txt', bytes: Buffer.from('1\n100 0 -50\n'), verdict: /leerá un vector fuerza \(tipo 1\) \(100, 0, -50\)/, read: true },
    { name: 'Tensor.txt', bytes: Buffer.from('abc\n'), verdict: /no lo leerá: tiene algo que no es un número/, read: false },
    { name: 'Tensor.txt', bytes: Buffer.from('2\n10 2 3\n'), verdict: /tipo 2, pero sus componentes no: se acaba antes de tiempo.*informe de fallo 24/, report: 24 },
  ];
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  for (const c of cases) {
    const label = `${c.name} ${JSON.stringify(c.bytes.toString('latin1').slice(0, 20))}`;
    await page.setInputFiles(`[data-upload="${c.name}"]`,
                             { name: 'x.txt', mimeType: 'text/plain', buffer: c.bytes });
    await page.waitForFunction(() => /^Se subió/.test(document.getElementById('status').textContent));
    const said = await page.locator('#status').textContent();
    assert.match(said, c.verdict, label);
    // The run, told to read the file, does what was said.
    const lines = c.name === 'Angles.txt' ? ['S'] : ['N', '30', '45', '60', 'S', 'S'];
    const from = (await h.written(page)).out.length;
    await h.typeLines(page, lines);
    const out = (await h.written(page)).out.subarray(from).toString('latin1');
    if (c.report) {
      assert.equal(await h.waitForEnd(page) >>> 0, (0xC0000000 + c.report) >>> 0, label);
      assert.match((await h.written(page)).err.toString('latin1'), new RegExp(`severe \\(${c.report}\\)`));
    } else {
      assert.equal(out.includes('***LO SIENTO!!***'), !c.read, `${label}: the run agrees`);
      await page.keyboard.press('Control+c');
      await h.waitForEnd(page);
    }
    await page.click('#run-again');
    await h.waitForRow(page, ' LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)');
    await page.waitForFunction(() => window.viraxial.waiting);
  }
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('the decimal comma: an answer with a comma between digits is pointed out before the ' +
     'confirmation; the program gets the same bytes', async () => {
  const lines = ['N', '30,5', '45', '60', 'S', 'N', '2', '1,5 2 3', '2 3 4', 'S', ''];
  const native = h.runNative(h.tempDir(), lines);
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  const status = () => page.locator('#status').textContent();
  await h.typeLines(page, lines.slice(0, 2));
  assert.match(await status(), /En «30,5» la coma separa valores: .*30 y 5.*marca decimal es el punto: 30\.5/);
  await h.typeLines(page, lines.slice(2, 4));
  await h.waitForRow(page, '    SON CORRECTOS ESTOS DATOS? (S/N)', { part: true });
  assert.match(await status(), /«30,5»/, 'still said at the confirmation');
  await h.typeLines(page, lines.slice(4, 8));
  assert.match(await status(), /En «1,5» la coma separa valores: .*1 y 5.*: 1\.5/);
  await h.typeLines(page, lines.slice(8));
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  assert.ok(run.out.equals(native.out), h.explain(run.out, native.out));
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

const overlaps = (page, selector) => h.overlappingLabels(page, selector, 1);

test('degenerate states draw: a zero and a hydrostatic tensor give their point, every label ' +
     'once and apart, and no error', async () => {
  for (const [name, normal] of [['zero', '0 0 0'], ['hydrostatic', '5 5 5'], ['two equal', '5 5 9']]) {
    const session = await h.openPage(browser);
    const { page } = session;
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await h.load(session);
    await h.typeLines(page, ['N', '30', '45', '60', 'S', 'N', '2', normal, '0 0 0', 'S']);
    await page.waitForFunction(() => !document.getElementById('drawings').hidden);
    const drawn = await page.evaluate(() => {
      const svg = document.getElementById('mohr-view');
      const numbers = Array.from(svg.querySelectorAll('*')).flatMap((node) =>
          ['x', 'y', 'cx', 'cy', 'r', 'x1', 'y1', 'x2', 'y2'].filter((a) => node.hasAttribute(a))
              .map((a) => node.getAttribute(a)));
      const points = Array.from(svg.querySelectorAll('polygon, polyline'), (p) => p.getAttribute('points'));
      return { numbers, points, texts: Array.from(svg.querySelectorAll('text'), (t) => t.textContent),
               circles: svg.querySelectorAll('circle').length };
    });
    assert.deepEqual(errors, [], `${name}: console errors`);
    assert.ok(drawn.numbers.every((n) => Number.isFinite(Number(n))), `${name}: every coordinate a number`);
    assert.ok(drawn.points.every((p) => !/NaN|Infinity/.test(p)), `${name}: every polygon drawn`);
    const names = drawn.texts.flatMap((t) => t.split(/ = |, /));
    for (const wanted of ['σ1', 'σ2', 'σ3', 'τmáx', 'x', 'y', 'z', "x'''", "y'''", "z'''"]) {
      assert.equal(names.filter((n) => n === wanted).length, 1, `${name}: the label ${wanted} once in ${drawn.texts}`);
    }
    assert.ok(drawn.circles >= 3 + 3 + 6, `${name}: the circles (as points) and the planes' points`);
    assert.deepEqual(await overlaps(page, '#mohr-view'), [], `${name}: labels over labels`);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('"Ejecutar con estos ángulos" brings the new run into view with the focus; disabled, it ' +
     'says why beside it', async () => {
  const session = await h.openPage(browser, { viewport: { width: 1366, height: 768 } });
  const { page } = session;
  await h.load(session);
  await h.typeLines(page, STRESS_TO_PAUSE);
  await page.waitForFunction(() => !document.getElementById('drawings').hidden);
  const paused = await page.evaluate(() => {
    const button = document.getElementById('principal-run');
    const why = document.getElementById(button.getAttribute('aria-describedby'));
    const a = button.getBoundingClientRect();
    const b = why.getBoundingClientRect();
    return { disabled: button.disabled, why: why.textContent, visible: b.width > 0 && b.height > 0,
             beside: Math.abs(b.top - a.top) < 40 || Math.abs(b.top - a.bottom) < 40 };
  });
  assert.equal(paused.disabled, true);
  assert.match(paused.why, /terminar la ejecución en curso/);
  assert.ok(paused.visible && paused.beside, 'the reason stands beside the button');
  await h.typeLines(page, ['']);
  await h.waitForEnd(page);
  assert.equal(await page.locator('#principal-run-why').textContent(), '');
  await page.locator('#principal-run').scrollIntoViewIfNeeded();
  await page.click('#principal-run');
  await page.waitForFunction(() => window.viraxial.status === null && window.viraxial.waiting);
  const view = await page.evaluate(() => {
    const box = document.getElementById('terminal').getBoundingClientRect();
    return { top: box.top, bottom: box.bottom, height: innerHeight,
             focused: document.getElementById('terminal').contains(document.activeElement) };
  });
  assert.ok(view.top >= -1 && view.top < view.height / 2, `the terminal in view: ${JSON.stringify(view)}`);
  assert.equal(view.focused, true, 'the terminal has the focus');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('Spanish everywhere: xterm\'s own words for screen readers, the console\'s label on a ' +
     'region', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  // The report's many lines after the last answer: too many to read aloud.
  await h.typeLines(page, STRESS_TO_PAUSE);
  await page.waitForFunction(() => /Demasiada salida/.test(
      document.querySelector('#terminal .live-region').textContent));
  const seen = await page.evaluate(() => {
    const terminal = document.getElementById('terminal');
    return { role: terminal.getAttribute('role'), label: terminal.getAttribute('aria-label'),
             input: terminal.querySelector('textarea').getAttribute('aria-label'),
             live: terminal.querySelector('.live-region').textContent,
             english: /Terminal input|Too much output/.test(document.body.innerHTML) };
  });
  assert.equal(seen.role, 'region');
  assert.equal(seen.label, 'Consola de VIRAXIAL');
  assert.equal(seen.input, 'Entrada de la consola de VIRAXIAL');
  assert.match(seen.live, /Demasiada salida para leerla en voz alta/, 'the many lines of the report');
  assert.equal(seen.english, false, 'no English left');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('offline and installable: after one visit the page loads and runs without network, from ' +
     'a cache named by its files\' contents; a manifest with icons', async () => {
  const dir = h.tempDir();
  const native = h.runNative(dir, STRESS);
  const session = await h.openPage(browser);
  const { page, context } = session;
  await h.load(session);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
  });
  // The cache is named by the contents of every file of the page's folder.
  const folder = process.env.VIRAXIAL_PAGE_DIR;
  const caches = await page.evaluate(async () => {
    const names = await caches.keys();
    const kept = await Promise.all(names.map(async (n) =>
        (await (await caches.open(n)).keys()).map((r) =>
          new URL(r.url).pathname.slice(new URL('./', location.href).pathname.length))));
    return { names, kept };
  });
  assert.equal(caches.names.length, 1, `one cache: ${caches.names}`);
  if (folder) {
    // Every file, in the page's folders too (clase/), by its path from the page's folder.
    const files = fs.readdirSync(folder, { recursive: true })
      .filter((n) => n !== 'sw.js' && fs.statSync(path.join(folder, n)).isFile()).sort();
    assert.deepEqual(caches.kept[0].slice().sort(), files, 'every file of the page is kept');
    const sw = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
    const listed = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1].replace(/'/g, '"'));
    const digest = crypto.createHash('sha256').update(listed.map((n) =>
        `${n} ${crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, n))).digest('hex')}\n`)
        .join('')).digest('hex').slice(0, 16);
    assert.equal(caches.names[0], `viraxial-${digest}`, 'named by the files\' contents');
  }

  await context.setOffline(true);
  await h.load(session, true);
  await h.typeLines(page, STRESS);
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  assert.ok(run.out.equals(native.out), h.explain(run.out, native.out));
  // The guide too.
  const guide = await page.evaluate(async () => (await fetch('guia.html')).status);
  assert.equal(guide, 200);
  await context.setOffline(false);

  // Installable: the manifest, with its icons at their sizes.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const data = await (await fetch(link.href)).json();
    const icons = await Promise.all(data.icons.filter((i) => i.type === 'image/png').map(async (i) => {
      const bytes = new Uint8Array(await (await fetch(i.src)).arrayBuffer());
      const view = new DataView(bytes.buffer);
      return { sizes: i.sizes, width: view.getUint32(16), height: view.getUint32(20) };
    }));
    return { data, icons };
  });
  assert.equal(manifest.data.lang, 'es');
  assert.equal(manifest.data.display, 'standalone');
  assert.ok(manifest.data.start_url);
  assert.ok(manifest.icons.some((i) => i.width === 192) && manifest.icons.some((i) => i.width === 512));
  for (const i of manifest.icons) assert.equal(i.sizes, `${i.width}x${i.height}`);
  assert.deepEqual(session.problems, []);
  await context.close();
});

test('print: the whole run from its first line to its end, then the drawings and tables, on A4 ' +
     'with the date', async (t) => {
  const native = h.runNative(h.tempDir(), STRESS);
  const session = await h.openPage(browser, { viewport: { width: 1366, height: 768 } });
  const { page } = session;
  await h.load(session);
  await h.typeLines(page, STRESS);
  await h.waitForEnd(page);
  assert.equal(await page.locator('#print').isVisible(), true, 'an "Imprimir" button');
  await page.emulateMedia({ media: 'print' });
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  const printed = await page.evaluate(() => ({
    text: document.querySelector('#print-run pre').textContent,
    date: document.querySelector('#print-run .print-date').textContent,
    visible: Object.fromEntries(['#print-run', '#terminal', '#drawings', '#mohr', '#copy-report',
                                 '#files', '#principal-run', '#step-next'].map((sel) => {
      const node = document.querySelector(sel);
      return [sel, node.getClientRects().length > 0 && getComputedStyle(node).visibility !== 'hidden'];
    })),
  }));
  // Every line the program wrote, in order, and the lines typed.
  const lines = native.out.toString('latin1').replace(/\r\n/g, '\n').split('\n');
  let at = 0;
  for (const line of lines) {
    const found = printed.text.indexOf(line, at);
    assert.ok(found >= 0, `the printed run holds ${JSON.stringify(line)} after offset ${at}`);
    at = found + line.length;
  }
  for (const typed of ['10 20 30', '2 3 4']) assert.ok(printed.text.includes(typed + '\n'));
  assert.match(printed.date, new RegExp(`VIRAXIAL, ejecución impresa el .*${new Date().getFullYear()}`));
  assert.deepEqual(printed.visible, { '#print-run': true, '#terminal': false, '#drawings': true,
                                      '#mohr': true, '#copy-report': false, '#files': false,
                                      '#principal-run': false, '#step-next': false });
  // On A4 paper: a PDF of several pages, each an A4 sheet across.
  const file = path.join(h.screenshots, 'web-print.pdf');
  fs.mkdirSync(h.screenshots, { recursive: true });
  await page.pdf({ path: file, preferCSSPageSize: true, printBackground: true });
  const info = spawnSync('pdfinfo', [file], { encoding: 'utf8' });
  if (info.error) {
    t.skip('pdfinfo and pdftoppm (poppler-utils) are not installed: the PDF is not measured');
  } else {
    const pages = Number(info.stdout.match(/Pages:\s+(\d+)/)[1]);
    const [w, hgt] = info.stdout.match(/Page size:\s+([\d.]+) x ([\d.]+)/).slice(1).map(Number);
    assert.ok(pages >= 2, `${pages} pages`);
    assert.ok(Math.abs(w - 842) < 2 && Math.abs(hgt - 595) < 2, `A4 across: ${w} x ${hgt} pt`);
    spawnSync('pdftoppm', ['-png', '-r', '90', file, path.join(h.screenshots, 'web-print')]);
  }
  await page.emulateMedia({ media: 'screen' });
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

// Labels drawn over a line, an arrowhead or an arc of their own picture (the
// pale band of the rotation axis and the chart's faint grid aside).
async function labelsOnLines(page, selector) {
  return page.evaluate((sel) => {
    const found = [];
    for (const svg of document.querySelectorAll(sel)) {
      const texts = Array.from(svg.querySelectorAll('text'), (t) => ({ t: t.textContent, b: t.getBBox() }));
      const segments = [];
      for (const line of svg.querySelectorAll('line')) {
        if (Number(line.getAttribute('opacity') || 1) < 0.3 || line.getAttribute('stroke') === '#e3e7ee') continue;
        segments.push([['x1', 'y1'], ['x2', 'y2']].map((p) => p.map((a) => Number(line.getAttribute(a)))));
      }
      for (const shape of svg.querySelectorAll('polygon, polyline')) {
        const pts = shape.getAttribute('points').trim().split(/\s+/).map((p) => p.split(',').map(Number));
        for (let i = 1; i < pts.length; ++i) segments.push([pts[i - 1], pts[i]]);
        if (shape.tagName === 'polygon') segments.push([pts[pts.length - 1], pts[0]]);
      }
      for (const { t, b } of texts) {
        const inside = (x, y) => x > b.x + 1 && x < b.x + b.width - 1 && y > b.y + 1.5 && y < b.y + b.height - 1.5;
        for (const [[x1, y1], [x2, y2]] of segments) {
          const n = Math.ceil(Math.hypot(x2 - x1, y2 - y1));
          let hit = false;
          for (let i = 0; i <= n && !hit; ++i) hit = inside(x1 + ((x2 - x1) * i) / n, y1 + ((y2 - y1) * i) / n);
          if (hit) {
            found.push(`${t} over (${x1},${y1})-(${x2},${y2})`);
            break;
          }
        }
      }
    }
    return found;
  }, selector);
}

test('drawings for a slide: labels off lines and arrowheads, ticks with values on Mohr\'s ' +
     'chart, plain decimals in captions and labels, the tables in the report\'s form', async () => {
  const runs = [
    { name: 'stress', lines: ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S'] },
    { name: 'force', lines: ['N', '30', '45', '60', 'S', 'N', '1', '100 0 -50', 'S'] },
  ];
  for (const run of runs) {
    const session = await h.openPage(browser);
    const { page } = session;
    await h.load(session);
    await h.typeLines(page, run.lines);
    await page.waitForFunction(() => !document.getElementById('drawings').hidden);
    const selectors = ['#axes-view', '#steps-view svg'].concat(run.name === 'stress' ? ['#mohr-view'] : []);
    for (const s of [0, 1, 2, 3]) {
      await page.locator('#step-slider').fill(String(s));
      for (const sel of selectors) {
        assert.deepEqual(await labelsOnLines(page, sel), [], `${run.name}, step ${s}: labels on lines in ${sel}`);
        assert.deepEqual(await overlaps(page, sel), [], `${run.name}, step ${s}: labels on labels in ${sel}`);
      }
    }
    const caption = await page.locator('#step-caption').textContent();
    assert.match(caption, /^Paso 3: giro PSI = 60° alrededor del eje y''/);
    const strip = await page.locator('#steps-view figcaption').allTextContents();
    assert.deepEqual(strip.slice(1), ["1. TETA = 30° alrededor de z", "2. BETA = 45° alrededor de x'",
                                      "3. PSI = 60° alrededor de y''"]);
    assert.match(await page.locator('#dcm-table').textContent(), /0\.126826E\+00/, 'the report\'s form');
    if (run.name === 'stress') {
      const texts = await page.locator('#mohr-view text').allTextContents();
      // σ1 = 31.96, σ2 = 18.68, σ3 = 9.36 to four digits (the docs' figures), τmáx = (σ1 − σ3)/2.
      for (const wanted of ['σ1 = 31.96', 'σ2 = 18.68', 'σ3 = 9.36', 'τmáx = 11.3']) {
        assert.ok(texts.includes(wanted), `${wanted} in ${texts}`);
      }
      const values = texts.filter((t) => /^-?\d+(\.\d+)?$/.test(t)).map(Number);
      assert.ok(values.includes(0) && values.includes(10) && values.includes(20) && values.includes(30),
                `ticks with values on the σ axis: ${values}`);
      assert.match(await page.locator('#mohr-table').textContent(), /0\.100000E\+02/);
    }
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('screenshots: a laptop, a large screen, a phone, 200% zoom, at the pause of the stress run',
     async (t) => {
  const views = [
    ['web-1366x768.png', { viewport: { width: 1366, height: 768 } }],
    ['web-1920x1080.png', { viewport: { width: 1920, height: 1080 } }],
    ['web-phone.png', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                        deviceScaleFactor: 2 }],
    ['web-zoom-200.png', { viewport: { width: 683, height: 384 }, deviceScaleFactor: 2 }],
  ];
  for (const [name, options] of views) {
    const session = await h.openPage(browser, options);
    const { page } = session;
    await h.load(session);
    if (options.hasTouch) await answerOnPhone(page, STRESS_TO_PAUSE);
    else await h.typeLines(page, STRESS_TO_PAUSE);
    await page.waitForFunction(() => !document.getElementById('drawings').hidden);
    await page.evaluate(() => window.scrollTo(0, 0));
    t.diagnostic(`screenshot: ${await h.screenshot(page, name)}`);
    await page.screenshot({ path: path.join(h.screenshots, name.replace('.png', '-full.png')), fullPage: true });
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('the panels are let go when the page is hidden for good, not when the browser keeps it',
     async () => {
       const session = await h.openPage(browser);
       const { page } = session;
       await h.load(session);
       await page.waitForFunction(() => window.viraxial.explorerPanel?.state.api);
       const hide = (persisted) => page.evaluate((p) => {
         window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: p }));
         return { fields: document.querySelectorAll('#explorer [data-field]').length,
                  panel: window.viraxial.explorerPanel !== null };
       }, persisted);
       assert.deepEqual(await hide(true), { fields: 12, panel: true }, 'kept for the way back');
       assert.deepEqual(await hide(false), { fields: 0, panel: false }, 'let go');
       assert.deepEqual(session.problems, []);
       await session.context.close();
     });
