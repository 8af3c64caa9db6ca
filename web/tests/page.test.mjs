// The page in headless Chromium against the native build of the same
// program: the same bytes for the same typed lines, the same files, the files
// kept across a reload, Ctrl+C, line editing, the pause, uploads and the
// input line for on-screen keyboards.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

// The stress run: angles 30, 45, 60 typed and confirmed; a stress tensor with
// normal stresses 10 20 30 and shear stresses 2 3 4, confirmed; Enter at the
// pause.
const STRESS = ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];
// Both inputs read back from their files and confirmed; Enter at the pause.
const FROM_FILES = ['S', 'S', 'S', 'S', ''];

const APOLOGY = '***LO SIENTO!!***';
const QUESTION = ' LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)';
// The banner's record 7, its longest line (123 characters).
const BANNER_7 = " A OTRO SISTEMA CARTESIANO: x'''-y'''-z''' DEFINIDO POR TRES GIROS CONSECUTIVOS " +
                 '(VER PROBLEMA 2 PARA CASA EN EL CAPITULO 2)';

const browser = h.sharedBrowser();

function sameBytes(actual, expected, what) {
  assert.ok(actual.equals(expected), `${what}: ${h.explain(actual, expected)}`);
}

async function exitShown(page) {
  return page.locator('#exit-status').textContent();
}

test('the stress run typed key by key: the native bytes and files; a reload reads them back',
     async (t) => {
       const dir = h.tempDir();
       const first = h.runNative(dir, STRESS);
       assert.equal(first.status, 0);
       const nativeFiles = Object.fromEntries(
           ['answer.txt', 'Angles.txt', 'Tensor.txt'].map((n) => [n, h.readFile(dir, n)]));
       const second = h.runNative(dir, FROM_FILES);
       assert.equal(second.status, 0);

       const session = await h.openPage(browser);
       const { page } = session;
       const loaded = await h.load(session);
       t.diagnostic(`figure: first question ${loaded.elapsed} ms after navigation ` +
                    `(${loaded.inPage.toFixed(0)} ms by the page's own clock), ` +
                    `${loaded.loaded.length} requests to load`);
       await h.waitForRow(page, QUESTION);

       await h.typeLines(page, STRESS);
       assert.equal(await h.waitForEnd(page), 0);
       const run = await h.written(page);
       sameBytes(run.out, first.out, 'standard output');
       assert.equal(run.err.length, 0, 'nothing on standard error');
       assert.match(await exitShown(page), /estado de salida 0\./);
       await h.screenshot(page, 'web-run.png');

       // Each file as saved, in the storage itself: what a reload will find.
       const stored = await h.storedFiles(page);
       for (const [name, bytes] of Object.entries(nativeFiles)) {
         assert.ok(stored['/viraxial/' + name], `${name} is stored`);
         sameBytes(stored['/viraxial/' + name], bytes, `${name} in the storage`);
       }
       for (const [name, bytes] of Object.entries(nativeFiles)) {
         sameBytes(await h.download(page, name), bytes, name);
       }
       assert.deepEqual(h.networkSinceLoad(session), [], 'no network request while it runs');

       // Another visit: the files come back from the browser's storage.
       await h.load(session, true);
       await h.typeLines(page, FROM_FILES.slice(0, 1));
       const echo = second.out.toString('latin1').split('\r\n').filter((l) => / = .*GRADOS/.test(l));
       assert.equal(echo.length, 3);
       for (const line of echo) await h.waitForRow(page, line);
       await h.typeLines(page, FROM_FILES.slice(1));
       assert.equal(await h.waitForEnd(page), 0);
       const again = await h.written(page);
       sameBytes(again.out, second.out, 'standard output of the run from the files');
       assert.ok(!again.out.includes(APOLOGY), 'both files were read');
       // Rewritten in place of the old ones, and nothing else kept.
       for (const name of ['answer.txt', 'Angles.txt', 'Tensor.txt']) {
         sameBytes(await h.download(page, name), h.readFile(dir, name), `${name} rewritten`);
       }
       assert.deepEqual(await h.storedNames(page),
                        ['/viraxial/Angles.txt', '/viraxial/Tensor.txt', '/viraxial/answer.txt']);
       assert.deepEqual(h.networkSinceLoad(session), [], 'no network request while it runs');
       await session.context.close();
       fs.rmSync(dir, { recursive: true, force: true });
     });

test('Ctrl+C at a question: report 200, as natively, and the run ends with status 0', async () => {
  const dir = h.tempDir();
  const prompt = '   INTRODUZCA EL ANGULO TETA (EN GRADOS)\r\n';
  const nativeRun = await h.interruptNative(dir, ['N'], prompt);
  assert.equal(nativeRun.signal, 'SIGINT');
  assert.match(nativeRun.err.toString('latin1'),
               /^[a-z-]+: error \(200\): program aborting due to control-C event\n$/);

  // A small laptop screen: the banner's longest line still fits one row.
  const session = await h.openPage(browser, { viewport: { width: 1280, height: 720 } });
  const { page } = session;
  await h.load(session);
  await h.waitForRow(page, BANNER_7);
  assert.ok(await page.evaluate(() => {
    const terminal = document.getElementById('terminal');
    return terminal.scrollWidth <= terminal.clientWidth &&
           document.documentElement.scrollWidth <= window.innerWidth;
  }), 'no sideways scrolling');
  await h.typeLines(page, ['N']);
  await h.waitForWait(page, 2);
  await page.keyboard.press('Control+C');
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  sameBytes(run.err, nativeRun.err, 'standard error');
  sameBytes(run.out, nativeRun.out, 'standard output');
  assert.match(await exitShown(page), /estado de salida 0\./);
  await h.waitForRow(page, 'program aborting due to control-C event', { part: true });
  await h.screenshot(page, 'web-control-c.png');

  // Keys pressed after the end go nowhere; another run starts afresh, and
  // nothing was saved by the interrupted one.
  await page.keyboard.type('N');
  await page.click('#run-again');
  await h.waitForWait(page, 1);
  const freshDir = h.tempDir();
  const fresh = h.runNative(freshDir, STRESS);
  await h.typeLines(page, STRESS);
  assert.equal(await h.waitForEnd(page), 0);
  const again = await h.written(page);
  sameBytes(again.out, fresh.out, 'standard output of the next run');
  assert.equal(again.err.length, 0);
  assert.deepEqual(h.networkSinceLoad(session), [], 'no network request while it runs');
  await session.context.close();
  fs.rmSync(dir, { recursive: true, force: true });
  fs.rmSync(freshDir, { recursive: true, force: true });
});

test('Backspace edits the typed line; a command at the pause is not run, the prompt comes again',
     async () => {
       const dir = h.tempDir();
       const nativeRun = h.runNative(dir, STRESS);
       const nativeOut = nativeRun.out.toString('latin1');
       const prompt = nativeOut.slice(nativeOut.lastIndexOf('\r\n') + 2);
       assert.match(prompt, /^[a-z]+ Pause - Enter command<CR> or <CR> to continue\.\n$/);

       const session = await h.openPage(browser);
       const { page } = session;
       await h.load(session);
       await page.locator('#terminal').click();
       // "x", erased, then "N"; "35", the 5 erased, then "0".
       await page.keyboard.type('x');
       await page.keyboard.press('Backspace');
       await h.typeLines(page, ['N']);
       await page.keyboard.type('35');
       await page.keyboard.press('Backspace');
       await page.keyboard.type('0');
       await h.waitForRow(page, '30');
       const shown = (await h.screenRows(page)).rows.map((r) => r.trimEnd());
       assert.ok(!shown.includes('35') && !shown.includes('x'), 'the erased keys are gone');
       assert.ok(shown.includes('N'), 'the answer N as typed after the erased x');
       await h.typeLines(page, ['']);
       await h.typeLines(page, STRESS.slice(2, -1));
       await h.typeLines(page, ['dir']);
       assert.match(await page.locator('#status').textContent(),
                    /no se pueden ejecutar órdenes/);
       await h.typeLines(page, ['']);
       assert.equal(await h.waitForEnd(page), 0);
       const run = await h.written(page);
       sameBytes(run.out, Buffer.concat([nativeRun.out, Buffer.from(prompt, 'latin1')]),
                 'standard output');
       sameBytes(await h.download(page, 'Angles.txt'), h.readFile(dir, 'Angles.txt'),
                 'Angles.txt');
       await session.context.close();
       fs.rmSync(dir, { recursive: true, force: true });
     });

test('a strain tensor: the byte C1 goes out as it is and the terminal shows Á', async () => {
  const STRAIN = ['N', '30', '45', '60', 'S', 'N', '3', '0.001 0.002 0.003', '0.004 0.005 0.006',
                  'S', ''];
  const dir = h.tempDir();
  const nativeRun = h.runNative(dir, STRAIN);
  assert.equal(nativeRun.out.filter((b) => b === 0xc1).length, 1);

  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  await h.typeLines(page, STRAIN.slice(0, -2));
  const note = ' (NOTA: LAS COMPONENTES TENSORIALES SE MUESTRAN MÁS ABAJO)';
  await h.waitForRow(page, note);
  await h.waitForRow(page, 'MÁS ABAJO', { part: true, reader: true });
  await h.typeLines(page, STRAIN.slice(-2));
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  sameBytes(run.out, nativeRun.out, 'standard output');
  assert.ok(!run.out.includes(Buffer.from('Á', 'utf8')), 'no UTF-8 in the bytes written');
  sameBytes(await h.download(page, 'Tensor.txt'), h.readFile(dir, 'Tensor.txt'), 'Tensor.txt');
  sameBytes(await h.download(page, 'answer.txt'), h.readFile(dir, 'answer.txt'), 'answer.txt');
  await session.context.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

test('uploaded Angles.txt and Tensor.txt are what the program reads', async () => {
  // Hand-written files: angles on three lines, a force with an exponent.
  const files = { 'Angles.txt': '10\r\n20\r\n-35.5\r\n', 'Tensor.txt': '1\n1.5e2, 0, -50\n' };
  const dir = h.tempDir();
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
  const nativeRun = h.runNative(dir, FROM_FILES);

  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  for (const [name, text] of Object.entries(files)) {
    await page.setInputFiles(`[data-upload="${name}"]`,
                             { name: 'any name.txt', mimeType: 'text/plain',
                               buffer: Buffer.from(text, 'latin1') });
    await page.waitForFunction((n) => document.getElementById('status').textContent
                                   .startsWith('Se subió ' + n), name, { timeout: h.DEADLINE });
    sameBytes(await h.download(page, name), Buffer.from(text, 'latin1'), `${name} as uploaded`);
  }
  await h.typeLines(page, FROM_FILES);
  assert.equal(await h.waitForEnd(page), 0);
  const run = await h.written(page);
  sameBytes(run.out, nativeRun.out, 'standard output');
  for (const name of ['answer.txt', 'Angles.txt', 'Tensor.txt']) {
    sameBytes(await h.download(page, name), h.readFile(dir, name), `${name} after the run`);
  }
  await session.context.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a phone: the input line under the terminal runs the dialogue', async () => {
  const dir = h.tempDir();
  const nativeRun = h.runNative(dir, STRESS);
  const session = await h.openPage(browser, {
    viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const { page } = session;
  await h.load(session);
  const input = page.locator('#phone-input');
  assert.ok(await input.isVisible(), 'the input line is shown');
  for (const line of STRESS) {
    const before = await h.waits(page);
    await input.fill(line);
    await input.press('Enter');
    await page.waitForFunction(
        (count) => window.viraxial.status !== null || window.viraxial.waits > count, before,
        { timeout: h.DEADLINE });
  }
  assert.equal(await h.waitForEnd(page), 0);
  sameBytes((await h.written(page)).out, nativeRun.out, 'standard output');
  await h.screenshot(page, 'web-phone.png');
  assert.deepEqual(h.networkSinceLoad(session), [], 'no network request while it runs');
  await session.context.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a browser that keeps no files: the page says so, the run and the downloads still work',
     async () => {
       const dir = h.tempDir();
       const nativeRun = h.runNative(dir, STRESS);
       const session = await h.openPage(browser);
       const { page } = session;
       await page.addInitScript(() => {
         Object.defineProperty(window, 'indexedDB', { get: () => undefined });
       });
       await h.load(session);
       assert.match(await page.locator('#status').textContent(),
                    /no deja guardar los archivos: se perderán al cerrar la página/);
       await h.typeLines(page, STRESS);
       assert.equal(await h.waitForEnd(page), 0);
       sameBytes((await h.written(page)).out, nativeRun.out, 'standard output');
       sameBytes(await h.download(page, 'answer.txt'), h.readFile(dir, 'answer.txt'), 'answer.txt');
       assert.match(await page.locator('#status').textContent(), /no deja guardar/);
       await session.context.close();
       fs.rmSync(dir, { recursive: true, force: true });
     });

test('letters for an angle: the failure report as natively, and the status C000003B in full',
     async () => {
       const dir = h.tempDir();
       const nativeRun = h.runNative(dir, ['N', 'abc']);
       assert.equal(nativeRun.status, 0x3b, 'natively the parent sees the low 8 bits');
       assert.match(nativeRun.err.toString('latin1'),
                    /: severe \(59\): list-directed I\/O syntax error, unit 5, file CONIN\$\n/);
       const session = await h.openPage(browser);
       const { page } = session;
       await h.load(session);
       await h.typeLines(page, ['N', 'abc']);
       assert.equal(await h.waitForEnd(page), 0xc000003b);
       const run = await h.written(page);
       sameBytes(run.err, nativeRun.err, 'standard error');
       sameBytes(run.out, nativeRun.out, 'standard output');
       assert.match(await exitShown(page), /estado de salida C000003B \(hexadecimal\)\./);
       await session.context.close();
       fs.rmSync(dir, { recursive: true, force: true });
     });
