// The page as a student first meets it: the question whole on a phone, the
// explorer one step from the first screen, a shared link that shows its case
// and what the program prints for it, and typing after a run has ended.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const browser = h.sharedBrowser();

const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
const LAPTOP = { viewport: { width: 1366, height: 768 } };
// The case: BETA = 90, a stress tensor.
const BETA_90 = '#caso=2;-123.5,90,47.25;250,-75,10,0,-12.5,33.3';

/** Whether the element is wholly inside the window, as the page stands now. */
async function inView(page, selector) {
  return page.evaluate((sel) => {
    const node = document.querySelector(sel);
    if (!node) return false;
    const r = node.getBoundingClientRect();
    return r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight + 0.5 &&
      r.right <= innerWidth + 0.5;
  }, selector);
}

/** Whether the text of the element is shown whole: no line cut at its right. */
async function wholeText(page, selector) {
  return page.evaluate((sel) => {
    const node = document.querySelector(sel);
    return !!node && node.scrollWidth <= node.clientWidth + 1 && node.getBoundingClientRect().right <= innerWidth;
  }, selector);
}

test('on a phone the question of now is shown whole, with S and N buttons where it asks (S/N)', async () => {
  const session = await h.openPage(browser, PHONE);
  const { page } = session;
  await h.load(session);
  await h.waitForRow(page, ' LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)');
  // The terminal cuts its 132 columns, and says it scrolls sideways.
  assert.ok(await page.evaluate(() => {
    const t = document.getElementById('terminal');
    return t.scrollWidth > t.clientWidth;
  }), 'the terminal is wider than a phone');
  assert.ok(await page.locator('.question-cue').isVisible(), 'the cue that the console scrolls');
  assert.match(await page.locator('#question-text').innerText(),
               /LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO\? \(S\/N\)$/);
  assert.ok(await wholeText(page, '#question-text'));
  // N by its button, then the angles and the type by the input line.
  const yes = page.locator('#question-answers [data-answer=N]');
  assert.ok(await yes.isVisible() && await yes.isEnabled(), 'N answers a (S/N) question');
  let before = await h.waits(page);
  await yes.tap();
  await page.waitForFunction((n) => window.viraxial.waits > n && window.viraxial.waiting, before);
  assert.match(await page.locator('#question-text').innerText(), /INTRODUZCA EL ANGULO TETA \(EN GRADOS\)$/);
  assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById('question-answers')).visibility) === 'hidden',
            'no S and N for an angle');
  for (const line of ['30', '45', '60', 'S', 'N', '2', '10 20 30']) {
    before = await h.waits(page);
    await page.fill('#phone-input', line);
    await page.click('#phone-line button[type=submit]');
    await page.waitForFunction((n) => window.viraxial.waits > n && window.viraxial.waiting, before);
  }
  // The shear question whole: the order xy, xz, yz is in view.
  assert.match(await page.locator('#question-text').innerText(),
               /INTRODUZCA LAS TRES TENSIONES CORTANTES TAUxy, TAUxz, Y TAUyz$/);
  assert.ok(await wholeText(page, '#question-text'));
  assert.ok(await inView(page, '#question-text'), 'the question is on the phone screen');
  await h.screenshot(page, 'question-phone.png');
  // The confirmation shows the tensor's rows with its question.
  before = await h.waits(page);
  await page.fill('#phone-input', '2 3 4');
  await page.click('#phone-line button[type=submit]');
  await page.waitForFunction((n) => window.viraxial.waits > n && window.viraxial.waiting, before);
  const confirmation = await page.locator('#question-text').innerText();
  assert.match(confirmation, /COMPONENTES\?:\n0\.10000E\+02 +0\.20000E\+01 +0\.30000E\+01\n/);
  assert.match(confirmation, /SON CORRECTOS ESTOS DATOS\? \(S\/N\)$/);
  assert.ok(await wholeText(page, '#question-text'));
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('the first screen names the explorer and leads to its fields', async () => {
  for (const options of [LAPTOP, PHONE, { viewport: { width: 1920, height: 1080 } }]) {
    const session = await h.openPage(browser, options);
    const { page } = session;
    await h.load(session);
    const what = `${options.viewport.width}x${options.viewport.height}`;
    assert.ok(await inView(page, '.sections a[href="#explorer"]'), `${what}: the link to the explorer`);
    assert.ok(await inView(page, '.sections a[href^="guia.html"]'), `${what}: the link to the guide`);
    await page.click('.sections a[href="#explorer"]');
    await page.waitForFunction(() => document.querySelector('#explorer [data-field=a0]') &&
      document.querySelector('#explorer [data-field=a0]').getBoundingClientRect().top < innerHeight);
    assert.ok(await inView(page, '#explorer [data-field=a0]'), `${what}: TETA's field in view`);
    // The section's link is no case: the explorer keeps the typical run.
    assert.equal(await page.inputValue('#explorer [data-field=a0]'), '30', what);
    assert.equal(await page.locator('#explorer [data-role=link-offer]').isVisible(), false, what);
    await h.screenshot(page, `first-screen-${what}.png`);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('a shared link opens with its case and what the program prints for it in view, and the focus', async () => {
  for (const options of [LAPTOP, PHONE]) {
    const session = await h.openPage(browser, options);
    const { page } = session;
    await page.goto(h.pageUrl + BETA_90);
    await h.waitForWait(page, 1);
    await page.waitForFunction(() => document.activeElement &&
      document.activeElement.matches('#explorer [data-role=link-offer]'));
    const what = `${options.viewport.width}x${options.viewport.height}`;
    const offer = await page.locator('#explorer [data-role=link-offer]').innerText();
    assert.match(offer, /un tensor de tensiones con TETA = -123\.5, BETA = 90, PSI = 47\.25 grados/, what);
    assert.match(offer, /σx = 250, σy = -75, σz = 10, τxy = 0, τxz = -12\.5, τyz = 33\.3/, what);
    // The direction cosines the program prints, in view at once.
    assert.match(offer, /COSENOS DIRECTORES \(DCM\):\n +-?0?\.\d{6}E[+-]\d\d/, what);
    const dcm = await page.evaluate(() => {
      const pre = document.querySelector('#explorer [data-role=link-offer] pre');
      const r = pre.getBoundingClientRect();
      const line = parseFloat(getComputedStyle(pre).lineHeight) || 16;
      // The first six lines: the angles, the title and the three rows of the DCM.
      return { top: r.top, bottom: r.top + 6 * line + 8, height: innerHeight };
    });
    assert.ok(dcm.top >= 0 && dcm.bottom <= dcm.height, `${what}: the DCM in view (${JSON.stringify(dcm)})`);
    assert.ok(await page.locator('#explorer [data-role=link-offer] button').isVisible(), what);
    await h.screenshot(page, `link-beta-90-${what}.png`);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  }
});

test('typing after a run has ended says how to start again and focuses that button', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await h.load(session);
  await h.typeLines(page, ['N', '30', '45', '60', 'S', 'N', '1', '1 2 3', 'S', '']);
  assert.equal(await h.waitForEnd(page), 0);
  await page.locator('#terminal').click();
  await page.keyboard.type('N');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'run-again');
  assert.match(await page.locator('#status').textContent(), /La ejecución ya terminó.*«Ejecutar de nuevo»/);
  assert.equal(await page.evaluate(() => window.viraxial.status), 0, 'no new run started by typing');
  assert.deepEqual(session.problems, []);
  await session.context.close();
});

test('the first screen links to the guide\'s section on the page, which names each of its parts', async () => {
  const session = await h.openPage(browser, LAPTOP);
  const { page } = session;
  await h.load(session);
  const href = await page.getAttribute('.sections a[href^="guia.html"]', 'href');
  const [file, fragment] = href.split('#');
  assert.equal(file, 'guia.html');
  await page.goto(h.pageUrl + href);
  const section = await page.evaluate((id) => {
    const heading = document.getElementById(decodeURIComponent(id));
    if (!heading) return null;
    let text = heading.textContent + '\n';
    for (let n = heading.nextElementSibling; n && n.tagName !== 'H2'; n = n.nextElementSibling) text += n.textContent + '\n';
    return { text, top: heading.getBoundingClientRect().top };
  }, fragment);
  assert.ok(section, `the guide has the section #${fragment}`);
  await page.waitForFunction((id) => { const r = document.getElementById(decodeURIComponent(id)).getBoundingClientRect(); return r.top > -2 && r.top < innerHeight; }, fragment);
  for (const part of ['La página en el navegador', 'consola', 'explorador', '¿Dónde me equivoqué?', '#caso=',
                      'Sin conexión', 'Imprimir', '*****']) {
    assert.ok(section.text.includes(part), `the section names ${part}`);
  }
  await session.context.close();
});
