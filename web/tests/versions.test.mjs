// Versions never mix: with the page open, a new version of its files on the
// server waits (the page says "Hay una versión nueva: recargar"), a second
// page opened meanwhile is still the old version, and the reload on the
// student's word brings the new one whole. Each version's copy of the page
// marks which files ran (a line appended to two of its modules).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();
const here = import.meta.dirname;
const MARKED = ['main.js', 'status.js'];

// The page's folder as version `name`: the marked modules (`marked`, the
// student's page's by default) say so when they run, and the service worker is written again for the files as they are.
function makeVersion(folder, built, name, marked = MARKED) {
  for (const file of marked) {
    const text = fs.readFileSync(path.join(built, file), 'utf8') +
        `\nglobalThis.viraxialRan = (globalThis.viraxialRan || []).concat('${file} ${name}');\n`;
    fs.writeFileSync(path.join(folder, file), text);
  }
  const sw = fs.readFileSync(path.join(built, 'sw.js'), 'utf8');
  const names = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1].replace(/'/g, '"'));
  const made = spawnSync('cmake', [`-DPAGE=${folder}`, `-DTEMPLATE=${path.join(here, '../sw.js.in')}`,
                                   `-DNAMES=${names.join('|')}`, '-P',
                                   path.join(here, '../service_worker.cmake')], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
}

const ran = (page) => page.evaluate(() => globalThis.viraxialRan);
const served = (page, file) => page.evaluate(async (f) => (await fetch(f)).text(), file);

test('a new version waits for the open page, which offers to reload, and never mixes with it',
     async (t) => {
       const built = process.env.VIRAXIAL_PAGE_DIR;
       if (!built) { t.skip('VIRAXIAL_PAGE_DIR names no built page (web/ci.sh sets it)'); return; }
       const folder = h.tempDir();
       fs.cpSync(built, folder, { recursive: true });
       makeVersion(folder, built, 'A');
       const server = await h.servePage(folder);
       t.after(() => server.stop());
       const session = await h.openPage(browser);
       const { page, context } = session;
       await page.goto(server.url);
       await h.waitForWait(page, 1);
       await page.evaluate(async () => {
         await navigator.serviceWorker.ready;
         if (!navigator.serviceWorker.controller) {
           await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
         }
       });
       await page.reload();
       await h.waitForWait(page, 1);
       assert.deepEqual(await ran(page), ['status.js A', 'main.js A']);
       assert.equal(await page.locator('#new-version').isVisible(), false, 'no new version yet');

       makeVersion(folder, built, 'B');
       await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
       await page.locator('#new-version').waitFor({ state: 'visible', timeout: h.DEADLINE });
       assert.equal((await page.locator('#new-version').textContent()).replace(/\s+/g, ' ').trim(),
                    'Hay una versión nueva: recargar');
       // The open page still runs and is served the files of its own version only.
       assert.deepEqual(await ran(page), ['status.js A', 'main.js A']);
       assert.match(await served(page, 'status.js'), /'status\.js A'/);
       await h.typeLines(page, ['N', '30', '45', '60', 'S']);
       // A page opened meanwhile is the old version too: the new one waits.
       const second = await context.newPage();
       await second.goto(server.url);
       await h.waitForWait(second, 1);
       assert.deepEqual(await ran(second), ['status.js A', 'main.js A']);
       await second.close();

       // On the student's word the page reloads, as the new version whole.
       await Promise.all([page.waitForEvent('load', { timeout: h.DEADLINE }),
                          page.locator('#new-version button').click()]);
       await h.waitForWait(page, 1);
       assert.deepEqual(await ran(page), ['status.js B', 'main.js B']);
       assert.match(await served(page, 'status.js'), /'status\.js B'/);
       assert.equal(await page.locator('#new-version').isVisible(), false);
       const caches = await page.evaluate(async () => (await caches.keys()).length);
       assert.equal(caches, 1, 'the old version\'s cache is gone');
       assert.deepEqual(session.problems, []);
       await context.close();
     });

test('the teacher\'s page open while a new version arrives runs and is served its own version only',
     async (t) => {
       const built = process.env.VIRAXIAL_PAGE_DIR;
       if (!built) { t.skip('VIRAXIAL_PAGE_DIR names no built page (web/ci.sh sets it)'); return; }
       const marked = ['clase/main.js', 'clase/module.js'];
       const folder = h.tempDir();
       fs.cpSync(built, folder, { recursive: true });
       makeVersion(folder, built, 'A', marked);
       const server = await h.servePage(folder);
       t.after(() => server.stop());
       const session = await h.openPage(browser);
       const { page, context } = session;
       const kit = new URL('clase.html', server.url).href;
       const ready = (p) => p.waitForFunction(() => document.body.dataset.ready === '1', null,
                                              { timeout: h.DEADLINE });
       await page.goto(kit);
       await ready(page);
       await page.evaluate(async () => {
         await navigator.serviceWorker.ready;
         if (!navigator.serviceWorker.controller) {
           await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
         }
       });
       await page.reload();
       await ready(page);
       assert.deepEqual(await ran(page), ['clase/module.js A', 'clase/main.js A']);

       makeVersion(folder, built, 'B', marked);
       await page.evaluate(async () => {
         const registration = await navigator.serviceWorker.getRegistration();
         await registration.update();
         const installed = () => registration.waiting !== null;
         if (installed()) return;
         await new Promise((resolve) => {
           registration.installing?.addEventListener('statechange', () => { if (installed()) resolve(); });
         });
       });
       // The new version waits: the open page and one opened meanwhile are the old one.
       assert.match(await served(page, 'clase/module.js'), /'clase\/module\.js A'/);
       const second = await context.newPage();
       await second.goto(kit);
       await ready(second);
       assert.deepEqual(await ran(second), ['clase/module.js A', 'clase/main.js A']);

       // Handed over (as the student's page does on its "recargar"), a reload is the new version whole.
       await second.evaluate(async () => {
         const registration = await navigator.serviceWorker.getRegistration();
         const changed = new Promise((resolve) =>
           navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
         registration.waiting.postMessage('take over');
         await changed;
       });
       await second.reload();
       await ready(second);
       assert.deepEqual(await ran(second), ['clase/module.js B', 'clase/main.js B']);
       assert.match(await served(second, 'clase/module.js'), /'clase\/module\.js B'/);
       assert.deepEqual(session.problems, []);
       await context.close();
     });
