// What the browser tests share: headless Chromium on the page served from a
// loopback address, typing into its terminal, reading what the program
// wrote, and the native build run on the same input for comparison.
//
//   VIRAXIAL_PAGE_URL     the served page (http://127.0.0.1:PORT/)
//   VIRAXIAL_NATIVE       the native executable (build/viraxial)
//   VIRAXIAL_SCREENSHOTS  where screenshots go (created when missing)
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

export const pageUrl = process.env.VIRAXIAL_PAGE_URL;
export const native = process.env.VIRAXIAL_NATIVE;
export const screenshots = process.env.VIRAXIAL_SCREENSHOTS ||
    path.resolve(import.meta.dirname ?? path.dirname(new URL(import.meta.url).pathname),
                 '../../build-web/screenshots');

export function checkSetting() {
  if (!pageUrl || !/^http:\/\/(127\.\d+\.\d+\.\d+|localhost|\[::1\])(:\d+)?\//.test(pageUrl)) {
    throw new Error('VIRAXIAL_PAGE_URL must name the page on a loopback address (web/ci.sh sets it)');
  }
  if (!native || !fs.existsSync(native)) {
    throw new Error('VIRAXIAL_NATIVE must name the native viraxial executable (web/ci.sh sets it)');
  }
}

// Generous deadlines: the machine may be loaded.
export const DEADLINE = 60000;

// Debian's Chromium, headless, in a new empty profile (Playwright makes one),
// with nothing of its own going to the network; its sandbox only where it can
// run (not as root). `extra` adds flags.
export async function launch(extra = []) {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: !root,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           ...extra],
    timeout: DEADLINE,
  });
}

// The one browser of a test file: launched before its tests (with the flags
// `flags` gives, once the setting is checked) and closed after them. What
// is returned stands for the browser.
export function sharedBrowser(flags = async () => []) {
  let real = null;
  before(async () => {
    checkSetting();
    real = await launch(await flags());
  });
  after(async () => {
    await real?.close();
  });
  return new Proxy({}, {
    get(_, key) {
      if (!real) throw new Error('the browser is not launched yet');
      const value = real[key];
      return typeof value === 'function' ? value.bind(real) : value;
    },
  });
}

// A free TCP port on the loopback address (for Chromium's debugging port,
// which Lighthouse drives).
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// axe-core's script, added to a page to measure it.
export const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// The violations axe-core finds on the page, as "rule: targets" lines.
export async function axe(page) {
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.addScriptTag({ path: AXE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// A page of its own (its own storage), with every request it makes recorded.
export async function openPage(browser, options = {}) {
  const context = await browser.newContext({
    viewport: { width: 1366, height: 900 }, acceptDownloads: true, ...options });
  const page = await context.newPage();
  page.setDefaultTimeout(DEADLINE);
  const requests = [];
  const problems = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => problems.push(String(error)));
  return { context, page, requests, problems };
}

// Loads the page and waits for the first question; the requests made until
// then are the page's files, from the page's own server; afterwards none.
export async function load(session, reload = false) {
  const { page, requests } = session;
  requests.length = 0;
  const started = Date.now();
  if (reload) await page.reload(); else await page.goto(pageUrl);
  await waitForWait(page, 1);
  const elapsed = Date.now() - started;
  const inPage = await page.evaluate(() => window.viraxial.firstWait);
  const loaded = requests.splice(0);
  for (const url of loaded) {
    if (!url.startsWith(pageUrl) && !/^(data|blob):/.test(url)) {
      throw new Error('the page asked for ' + url);
    }
  }
  return { elapsed, inPage, loaded };
}

// Requests made since the page loaded, other than local blob: and data: URLs.
export function networkSinceLoad(session) {
  return session.requests.filter((url) => !/^(data|blob):/.test(url));
}

// Waits until the program has begun its nth read of the keyboard and waits.
export async function waitForWait(page, n) {
  await page.waitForFunction((count) => window.viraxial.waits >= count && window.viraxial.waiting,
                             n, { timeout: DEADLINE });
}

export async function waits(page) {
  return page.evaluate(() => window.viraxial.waits);
}

// Types each line key by key and presses Enter, waiting after each line for
// the program to wait again (or to end, after the last).
export async function typeLines(page, lines) {
  await page.locator('#terminal').click();
  for (const line of lines) {
    const before = await waits(page);
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.waitForFunction(
        (count) => window.viraxial.status !== null || (window.viraxial.waits > count &&
                                                      window.viraxial.waiting),
        before, { timeout: DEADLINE });
  }
}

export async function waitForEnd(page) {
  await page.waitForFunction(() => window.viraxial.status !== null, null, { timeout: DEADLINE });
  return page.evaluate(() => window.viraxial.status);
}

export async function written(page) {
  const [out, err] = await page.evaluate(() => [window.viraxial.output, window.viraxial.errors]);
  return { out: Buffer.from(out), err: Buffer.from(err) };
}

// The rows the terminal shows, as the page's DOM holds them, and the rows of
// its screen-reader tree.
export async function screenRows(page) {
  return page.evaluate(() => ({
    rows: Array.from(document.querySelectorAll('.xterm-rows > div'), (d) => d.textContent),
    reader: Array.from(document.querySelectorAll('.xterm-accessibility-tree > div'),
                       (d) => d.textContent),
  }));
}

// Waits until the terminal shows a row that is `text` (blanks after it not
// counted) or, with `part`, holds it; in the screen-reader tree with `reader`.
// The terminal draws on the next animation frame, so the DOM lags a write.
export async function waitForRow(page, text, { part = false, reader = false } = {}) {
  await page.waitForFunction(([wanted, inside, tree]) => {
    const selector = tree ? '.xterm-accessibility-tree > div' : '.xterm-rows > div';
    return Array.from(document.querySelectorAll(selector), (d) => d.textContent.trimEnd())
        .some((row) => (inside ? row.includes(wanted) : row === wanted));
  }, [text, part, reader], { timeout: DEADLINE });
}

// What the page's storage holds for each name, as bytes: Emscripten's IDBFS
// keeps the folder /viraxial in the IndexedDB database of that name.
export async function storedFiles(page) {
  const entries = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/viraxial');
    open.onupgradeneeded = () => { open.transaction.abort(); };
    open.onerror = () => reject(new Error('no IndexedDB database /viraxial: ' + open.error));
    open.onsuccess = () => {
      const db = open.result;
      try {
        const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = () => {
          db.close();
          resolve(keys.result.map((key, i) => [String(key), values.result[i].contents
            ? Array.from(values.result[i].contents) : null]));
        };
        values.onerror = () => reject(values.error);
      } catch (error) {
        reject(error);
      }
    };
  }));
  return Object.fromEntries(entries.map(([name, bytes]) => [name, bytes && Buffer.from(bytes)]));
}

// The names the page's storage holds, in order.
export async function storedNames(page) {
  return Object.keys(await storedFiles(page)).sort();
}

export async function download(page, name) {
  const [file] = await Promise.all([
    page.waitForEvent('download', { timeout: DEADLINE }),
    page.click(`[data-download="${name}"]`),
  ]);
  return fs.readFileSync(await file.path());
}

export async function screenshot(page, name) {
  fs.mkdirSync(screenshots, { recursive: true });
  const file = path.join(screenshots, name);
  await page.screenshot({ path: file });
  return file;
}

// A screenshot of one part of the page (a locator).
export async function screenshotOf(locator, name) {
  fs.mkdirSync(screenshots, { recursive: true });
  const file = path.join(screenshots, name);
  await locator.screenshot({ path: file });
  return file;
}

// Texts of the SVGs matching `selector` whose boxes overlap by more than
// `tolerance` pixels both ways, as "one / other".
export async function overlappingLabels(page, selector, tolerance = 2) {
  return page.evaluate(([sel, tol]) => {
    const found = [];
    for (const svg of document.querySelectorAll(sel)) {
      const boxes = Array.from(svg.querySelectorAll('text'), (t) => ({ t: t.textContent,
                                                                       b: t.getBBox() }));
      for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
          const a = boxes[i].b;
          const b = boxes[j].b;
          const w = Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);
          const hh = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
          if (w > tol && hh > tol) found.push(`${boxes[i].t} / ${boxes[j].t}`);
        }
      }
    }
    return found;
  }, [selector, tolerance]);
}

// A sequence of numbers in [0, 1) fixed by the seed (mulberry32), so that a
// test's random cases are the same in every run.
export function seeded(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// ---- The native build.

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'viraxial-web-'));
}

// Runs the native program in `dir` with the lines as its standard input.
export function runNative(dir, lines) {
  const input = lines.map((l) => l + '\n').join('');
  const result = spawnSync(native, [], { cwd: dir, input, timeout: DEADLINE });
  if (result.error) throw result.error;
  return { out: result.stdout, err: result.stderr, status: result.status };
}

// Runs the native program, types the lines, and once standard output holds
// `until` sends it SIGINT, as Ctrl+C at a terminal does.
export function interruptNative(dir, lines, until) {
  return new Promise((resolve, reject) => {
    const child = spawn(native, [], { cwd: dir, stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    let sent = false;
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('native run hung')); },
                             DEADLINE);
    child.stdout.on('data', (chunk) => {
      out.push(chunk);
      if (!sent && Buffer.concat(out).includes(until)) {
        sent = true;
        child.kill('SIGINT');
      }
    });
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', reject);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolve({ out: Buffer.concat(out), err: Buffer.concat(err), code, signal });
    });
    child.stdin.write(lines.map((l) => l + '\n').join(''));
  });
}

// The answer.txt the native program writes in a folder of its own for the
// lines typed at its keyboard (it must end with status 0).
export function nativeAnswer(lines) {
  return new Promise((resolve, reject) => {
    const dir = tempDir();
    const child = spawn(native, [], { cwd: dir, stdio: ['pipe', 'ignore', 'pipe'] });
    const timer = setTimeout(() => child.kill('SIGKILL'), DEADLINE);
    child.on('error', reject);
    child.on('close', (code) => {
      clearTimeout(timer);
      try {
        if (code !== 0) throw new Error(`the native program ended with ${code} for ${lines.join('|')}`);
        resolve(fs.readFileSync(path.join(dir, 'answer.txt')));
      } catch (error) {
        reject(error);
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
    child.stdin.end(lines.map((l) => l + '\n').join(''));
  });
}

// Runs `work` on each item, `jobs` at a time; the results in the items' order.
export async function pool(items, jobs, work) {
  const results = new Array(items.length);
  let next = 0;
  await Promise.all(Array.from({ length: jobs }, async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i]);
    }
  }));
  return results;
}

export function readFile(dir, name) {
  return fs.readFileSync(path.join(dir, name));
}

// The first offset at which two byte strings differ, for a readable failure.
export function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : n;
}

export function explain(actual, expected) {
  const at = firstDifference(actual, expected);
  if (at < 0) return 'identical';
  const show = (b) => JSON.stringify(b.subarray(Math.max(0, at - 40), at + 40).toString('latin1'));
  return `${actual.length} bytes against ${expected.length}; first difference at byte ${at}:\n` +
         `  page:   ${show(actual)}\n  native: ${show(expected)}`;
}

// ---- A page folder of a test's own, served on a loopback port of its own.

// Serves `dir` (web/tests/serve.mjs) and resolves to { url, stop }.
export function servePage(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(import.meta.dirname, 'serve.mjs'), dir],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    const timer = setTimeout(() => { server.kill(); reject(new Error('the server did not start')); },
                             DEADLINE);
    server.on('error', reject);
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = / port (\d+)/.exec(said);
      if (!port) return;
      clearTimeout(timer);
      resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
    });
  });
}
