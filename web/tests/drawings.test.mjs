// The drawings beside the dialogue, in headless Chromium: what the page draws
// against what the program printed in the same run (the report's bytes as the
// platform layer received them) and against values worked out here from the
// typed data and the rotation definitions.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as h from './harness.mjs';

// The typical stress run: angles 30, 45, 60; stresses 10 20 30, 2 3 4.
const STRESS = ['N', '30', '45', '60', 'S', 'N', '2', '10 20 30', '2 3 4', 'S', ''];
const STRESS_TENSOR = [[10, 2, 3], [2, 20, 4], [3, 4, 30]];
const STRAIN = ['N', '30', '45', '60', 'S', 'N', '3', '0.001 0.002 0.003', '0.004 0.005 0.006',
                'S', ''];
// The tensor the strain run holds: single-precision values typed, the
// engineering shears (xy, xz, yz) halved.
const f32 = Math.fround;
const HALF = [f32(0.004) / 2, f32(0.005) / 2, f32(0.006) / 2];
const STRAIN_TENSOR = [[f32(0.001), HALF[0], HALF[1]], [HALF[0], f32(0.002), HALF[2]],
                       [HALF[1], HALF[2], f32(0.003)]];
const FROM_FILES = ['S', 'S', 'S', 'S', ''];
const DEG = Math.PI / 180;

const browser = h.sharedBrowser();

// ---- The report as printed.

function reportLines(bytes) {
  return Buffer.from(bytes).toString('latin1').split('\r\n');
}
const FIELD = /-?\d*\.\d{6}E[+-]\d{2}/g;
// The `rows` lines of fields that follow the line `header`.
function fieldsAfter(lines, header, rows) {
  const at = lines.findIndex((l) => l.trim() === header);
  assert.ok(at >= 0, `the report has "${header}"`);
  const found = [];
  for (let i = at + 1; i < lines.length && found.length < rows; ++i) {
    const fields = lines[i].match(FIELD);
    if (fields) found.push(fields);
  }
  assert.equal(found.length, rows, `${rows} lines of numbers after "${header}"`);
  return found;
}
function invariants(lines) {
  return ['PRIMER', 'SEGUNDO', 'TERCER'].map((word) => {
    const line = lines.find((l) => l.includes(`${word} INVARIANTE = `));
    assert.ok(line, `the report prints the ${word.toLowerCase()} invariant`);
    return line.match(FIELD)[0];
  });
}
// Half a unit in the sixth digit of a field as printed ("0.126826E+00").
function halfUnit(field) {
  return 0.5 * 10 ** (Number(field.slice(-3)) - 6);
}
// Within the printed digits: no farther from the field than its rounding.
function withinPrinted(actual, field, what, slack = 0) {
  const limit = halfUnit(field) + slack;
  assert.ok(Math.abs(actual - Number(field)) <= limit,
            `${what}: ${actual} against the printed ${field} (at most ${limit} apart)`);
}

// The report's exponent form, from its rules: the single-precision value
// rounded to six digits, "0.dddddd" or "-.dddddd", an exponent of two digits.
function e12(x) {
  const f = Math.fround(x);
  if (f === 0) return '0.000000E+00';
  const [mantissa, exponent] = Math.abs(f).toExponential(5).split('e');
  const e = Number(exponent) + 1;
  return (f < 0 ? '-' : '0') + '.' + mantissa.replace('.', '') + 'E' + (e < 0 ? '-' : '+') +
         String(Math.abs(e)).padStart(2, '0');
}

// ---- Vectors.

const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]];
const times = (T, n) => T.map((row) => dot(row, n));
const close = (a, b, tol, what) => {
  for (let i = 0; i < a.length; ++i) {
    assert.ok(Math.abs(a[i] - b[i]) <= tol, `${what}[${i}]: ${a[i]} against ${b[i]}`);
  }
};

// The axes after each rotation, from the definitions: TETA about z turns x
// toward y, BETA about x' turns y' toward z', PSI about y'' turns z'' toward
// x''.
function definedFrames([teta, beta, psi]) {
  const [t, b, p] = [teta * DEG, beta * DEG, psi * DEG];
  const f0 = [[1, 0, 0], [0, 1, 0], [0, 0, 1]];
  const turn = (u, v, a) => [u.map((x, i) => Math.cos(a) * x + Math.sin(a) * v[i]),
                             v.map((x, i) => -Math.sin(a) * u[i] + Math.cos(a) * x)];
  const [x1, y1] = turn(f0[0], f0[1], t);
  const f1 = [x1, y1, f0[2]];
  const [y2, z2] = turn(f1[1], f1[2], b);
  const f2 = [f1[0], y2, z2];
  const [z3, x3] = turn(f2[2], f2[0], p);
  return [f0, f1, f2, [x3, f2[1], z3]];
}

// ---- The page.

async function runOnPage(session, lines) {
  await h.load(session);
  await h.typeLines(session.page, lines);
  assert.equal(await h.waitForEnd(session.page), 0);
  await session.page.waitForSelector('#drawings:not([hidden])');
}

async function pageData(page) {
  return page.evaluate(() => {
    const axes = document.getElementById('axes-view');
    const principal = document.getElementById('principal');
    const mohr = document.getElementById('mohr-view');
    const cells = (id) => Array.from(document.querySelectorAll(`#${id} tbody tr`),
                                     (tr) => Array.from(tr.querySelectorAll('td'),
                                                        (td) => td.textContent));
    const parse = (text) => (text ? JSON.parse(text) : null);
    return {
      dcm: parse(axes.dataset.dcm),
      step: axes.dataset.step,
      values: parse(principal.dataset.values),
      axes: parse(principal.dataset.axes),
      angles: parse(principal.dataset.angles),
      circles: parse(mohr.dataset.circles),
      points: parse(mohr.dataset.points),
      dcmTable: cells('dcm-table'),
      principalTable: cells('principal-table'),
      measures: Array.from(document.querySelectorAll('#measures-table tr'),
                           (tr) => [tr.querySelector('th').textContent,
                                    tr.querySelector('td').textContent]),
      angleTable: cells('principal-angles'),
      forceTable: cells('force-table'),
      frames: window.viraxial.drawings.frames,
      quarter: document.getElementById('quarter-turn').textContent,
      title: document.getElementById('drawings-title').textContent,
    };
  });
}

const overlappingLabels = (page, selector) => h.overlappingLabels(page, selector, 2);

function checkPrincipal(data, T, what) {
  const [s1, s2, s3] = data.values;
  assert.ok(s1 >= s2 && s2 >= s3, `${what}: sigma1 >= sigma2 >= sigma3`);
  const size = Math.max(...T.flat().map(Math.abs));
  data.axes.forEach((n, k) => {
    assert.ok(Math.abs(dot(n, n) - 1) < 1e-12, `${what}: n${k + 1} is a unit vector`);
    close(times(T, n), n.map((x) => x * data.values[k]), 1e-9 * size, `${what}: T n${k + 1}`);
  });
  assert.ok(Math.abs(dot(data.axes[0], data.axes[1])) < 1e-12, `${what}: n1 . n2 = 0`);
  close(cross(data.axes[0], data.axes[1]), data.axes[2], 1e-12, `${what}: n3 = n1 x n2`);
  for (const k of [0, 1]) {
    const n = data.axes[k];
    const largest = n.reduce((a, b) => (Math.abs(b) > Math.abs(a) ? b : a));
    assert.ok(largest > 0, `${what}: the largest component of n${k + 1} is positive`);
  }
}

test('the stress run: the drawn axes are the report\'s DCM, the principal values its ' +
     'invariants; the steps, the animation, Mohr\'s circles', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  // The drawings come with the report, while the pause waits.
  await h.load(session);
  await h.typeLines(page, STRESS.slice(0, -1));
  await page.waitForSelector('#drawings:not([hidden])');
  assert.equal(await page.evaluate(() => window.viraxial.status), null, 'the run waits at the pause');
  assert.match(await page.locator('#status').textContent(), /Pulse Intro en la consola/);
  assert.ok(await page.locator('#principal-run').isDisabled(), 'no new run before this one ends');
  await h.typeLines(page, ['']);
  assert.equal(await h.waitForEnd(page), 0);
  assert.equal(await page.locator('#status').textContent(),
               'Los dibujos de lo que calculó esta ejecución están en «Dibujos de esta ejecución».');
  const lines = reportLines((await h.written(page)).out);
  const data = await pageData(page);

  // The final axes as drawn: the report's direction cosines to the printed
  // digits (beyond the half unit, only the single-precision rounding of the
  // report's cosines, below 6e-8).
  assert.equal(data.step, '3', 'the drawing shows the last step first');
  const printedDcm = fieldsAfter(lines, '* LOS COSENOS DIRECTORES SON:', 3);
  for (let i = 0; i < 3; ++i) {
    for (let j = 0; j < 3; ++j) {
      withinPrinted(data.dcm[i][j], printedDcm[i][j], `drawn DCM(${i + 1},${j + 1})`, 6e-8);
    }
  }
  assert.deepEqual(data.dcmTable, printedDcm, 'the page\'s table of cosines is the report\'s');
  // Every frame as the definitions turn it (a wrong direction of turn shows here).
  const defined = definedFrames([30, 45, 60]);
  for (let s = 0; s < 4; ++s) {
    for (let a = 0; a < 3; ++a) close(data.frames[s][a], defined[s][a], 2e-7, `frame ${s} axis ${a}`);
  }
  close(cross(data.dcm[0], data.dcm[1]), data.dcm[2], 1e-7, 'x\'\'\' x y\'\'\' = z\'\'\'');

  // The principal values and axes of the tensor typed, and the invariants
  // the report printed.
  checkPrincipal(data, STRESS_TENSOR, 'stress');
  const [s1, s2, s3] = data.values;
  const [i1, i2, i3] = invariants(lines);
  withinPrinted(s1 + s2 + s3, i1, 'I1 = s1 + s2 + s3', 1e-9 * 60);
  withinPrinted(s1 * s2 + s2 * s3 + s3 * s1, i2, 'I2 = s1 s2 + s2 s3 + s3 s1', 1e-9 * 1071);
  withinPrinted(s1 * s2 * s3, i3, 'I3 = s1 s2 s3', 1e-9 * 5588);
  assert.deepEqual(data.principalTable.map((row) => row[0]), data.values.map(e12),
                   'the principal values shown in the report\'s form');
  const measures = Object.fromEntries(data.measures.map(([name, value]) => [name.split(' ')[0], value]));
  const d = [s1 - s2, s2 - s3, s3 - s1].map((x) => x * x).reduce((a, b) => a + b);
  assert.equal(measures['τmáx'], e12((s1 - s3) / 2));
  assert.equal(measures['σVM'], e12(Math.sqrt(d / 2)));
  assert.equal(measures['σoct'], e12((s1 + s2 + s3) / 3));
  assert.equal(measures['τoct'], e12(Math.sqrt(d) / 3));

  // Mohr's circles through the principal values; the points of the planes
  // normal to x, y, z from the tensor typed, and of those normal to x''',
  // y''', z''' from the transformed tensor the report printed.
  close([data.circles[0].centre, data.circles[0].radius], [(s1 + s2) / 2, (s1 - s2) / 2], 1e-12, 'c12');
  close([data.circles[1].centre, data.circles[1].radius], [(s2 + s3) / 2, (s2 - s3) / 2], 1e-12, 'c23');
  close([data.circles[2].centre, data.circles[2].radius], [(s1 + s3) / 2, (s1 - s3) / 2], 1e-12, 'c13');
  const oldExpected = [[10, Math.sqrt(13)], [20, Math.sqrt(20)], [30, 5]];
  data.points.old.forEach((pt, i) => close([pt.normal, pt.shear], oldExpected[i], 1e-12, `point ${i}`));
  const tensn = fieldsAfter(lines, '* EL TENSOR DE TENSIONES TRANSFORMADO ES:', 3);
  data.points.new.forEach((pt, i) => {
    withinPrinted(pt.normal, tensn[i][i], `normal stress on the plane normal to axis ${i}'''`, 2e-6);
    const others = [0, 1, 2].filter((j) => j !== i).map((j) => Number(tensn[i][j]));
    const shear = Math.hypot(...others);
    assert.ok(Math.abs(pt.shear - shear) <= 1e-5 * shear, `shear on the plane normal to axis ${i}'''`);
  });

  // The angles to the principal axes turn x-y-z onto n1, n2, n3.
  const turned = definedFrames(data.angles)[3];
  turned.forEach((axis, k) => close(axis, data.axes[k], 1e-12, `turned axis ${k} onto n${k + 1}`));
  assert.equal(data.quarter, '', 'no quarter turn here');

  assert.deepEqual(await overlappingLabels(page, '#axes-view, #steps-view svg, #mohr-view'), [],
                   'no label over another');
  await h.screenshotOf(page.locator('#axes'), 'web-axes.png');
  await h.screenshotOf(page.locator('#steps'), 'web-steps.png');
  await h.screenshotOf(page.locator('#mohr'), 'web-mohr.png');
  await h.screenshotOf(page.locator('#principal'), 'web-principal.png');

  // The step control: back to BETA, to the start, forward to TETA.
  await page.click('#step-previous');
  await page.waitForFunction(() => document.getElementById('axes-view').dataset.step === '2');
  assert.match(await page.locator('#step-caption').textContent(),
               /^Paso 2: giro BETA = 45° alrededor del eje x' \(un ángulo positivo lleva y' hacia z'\)/);
  const labels = await page.locator('#axes-view text').allTextContents();
  for (const name of ["x' = x''", "y''", "z''", "y'", "z'", 'x', 'y', 'z', 'BETA = 45°']) {
    assert.ok(labels.includes(name), `step 2 labels ${name}: ${labels}`);
  }
  assert.deepEqual(await overlappingLabels(page, '#axes-view'), [], 'no label over another');
  await h.screenshotOf(page.locator('#axes'), 'web-step-2.png');
  await page.locator('#step-slider').fill('0');
  await page.waitForFunction(() => document.getElementById('axes-view').dataset.step === '0');
  assert.ok(await page.locator('#step-previous').isDisabled());
  await page.click('#step-next');
  await page.waitForFunction(() => document.getElementById('axes-view').dataset.step === '1');
  assert.match(await page.locator('#step-caption').textContent(), /TETA = 30° alrededor del eje z/);

  // The animation runs through the three steps and stops at the last.
  await page.click('#step-animate');
  assert.equal(await page.locator('#step-animate').textContent(), 'Detener');
  await page.waitForFunction(() => document.getElementById('axes-view').dataset.step === '2',
                             null, { timeout: h.DEADLINE });
  await page.waitForFunction(() => document.getElementById('axes-view').dataset.step === '3' &&
                                   document.getElementById('step-animate').textContent === 'Animar',
                             null, { timeout: h.DEADLINE });

  // Dragging turns the view, not the axes.
  const drawnBefore = await page.locator('#axes-view').innerHTML();
  const box = await page.locator('#axes-view').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 90, box.y + box.height / 2 + 30, { steps: 5 });
  await page.mouse.up();
  assert.notEqual(await page.locator('#axes-view').innerHTML(), drawnBefore, 'the view turned');
  assert.deepEqual((await pageData(page)).dcm, data.dcm, 'the axes stayed');
  await page.click('#view-reset');
  assert.equal(await page.locator('#axes-view').innerHTML(), drawnBefore, 'the first view again');
  // The principal axes among the others, on request.
  await page.check('#show-principal');
  const withPrincipal = await page.locator('#axes-view text').allTextContents();
  for (const name of ['n1', 'n2', 'n3']) assert.ok(withPrincipal.includes(name), `${name} drawn`);
  assert.deepEqual(await overlappingLabels(page, '#axes-view, #steps-view svg'), [],
                   'no label over another');

  assert.deepEqual(h.networkSinceLoad(session), [], 'no network request while it runs');
  await session.context.close();
});

test('"Ejecutar con estos ángulos": Angles.txt holds the angles to the principal axes, the ' +
     'next run reads it and reports the tensor in the principal axes', async () => {
  const session = await h.openPage(browser);
  const { page } = session;
  await runOnPage(session, STRESS);
  const first = await pageData(page);

  const before = await h.waits(page);
  await page.click('#principal-run');
  await page.waitForFunction((n) => window.viraxial.waits > n && window.viraxial.waiting, before,
                             { timeout: h.DEADLINE });
  assert.match(await page.locator('#status').textContent(),
               /Se guardaron en Angles\.txt .* Responda S a «LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO\?»/);
  assert.equal(await page.locator('#drawings-title').textContent(), 'Dibujos de la ejecución anterior');
  assert.ok(await page.locator('#principal-run').isDisabled(), 'no second run while one runs');
  const angles = (await h.download(page, 'Angles.txt')).toString('latin1');
  assert.match(angles, /\r\n$/);
  const written = angles.trim().split(/\s+/).map(Number);
  assert.deepEqual(written, first.angles.map(Math.fround),
                   'each angle exactly as the single-precision value the program reads');
  const tensorFile = await h.download(page, 'Tensor.txt');

  await h.typeLines(page, FROM_FILES);
  assert.equal(await h.waitForEnd(page), 0);
  const out = (await h.written(page)).out;

  // The same bytes as the native program reading the same two files.
  const dir = h.tempDir();
  fs.writeFileSync(path.join(dir, 'Angles.txt'), angles, 'latin1');
  fs.writeFileSync(path.join(dir, 'Tensor.txt'), tensorFile);
  const nativeRun = h.runNative(dir, FROM_FILES);
  assert.ok(Buffer.from(out).equals(nativeRun.out), h.explain(Buffer.from(out), nativeRun.out));

  // The report: the tensor in the principal axes, sigma1, sigma2, sigma3 on the
  // diagonal and (to single precision) nothing beside it.
  const lines = reportLines(out);
  const tensn = fieldsAfter(lines, '* EL TENSOR DE TENSIONES TRANSFORMADO ES:', 3);
  for (let i = 0; i < 3; ++i) {
    for (let j = 0; j < 3; ++j) {
      if (i === j) withinPrinted(first.values[i], tensn[i][i], `TENSN(${i + 1},${i + 1})`, 2e-5);
      else assert.ok(Math.abs(Number(tensn[i][j])) < 1e-5, `TENSN(${i + 1},${j + 1}) = ${tensn[i][j]}`);
    }
  }
  // The new drawings: x''', y''', z''' along n1, n2, n3; the planes normal to
  // them on the axis of Mohr's plane.
  const second = await pageData(page);
  assert.equal(second.title, 'Dibujos de esta ejecución');
  second.dcm.forEach((axis, k) => close(axis, first.axes[k], 1e-6, `x''' axis ${k} along n${k + 1}`));
  second.points.new.forEach((pt, k) => {
    assert.ok(Math.abs(pt.normal - first.values[k]) < 1e-5 && pt.shear < 1e-5, `point of axis ${k}'''`);
  });
  await h.screenshotOf(page.locator('#mohr'), 'web-mohr-principal.png');
  assert.deepEqual(h.networkSinceLoad(session), [], 'no network request while it runs');
  await session.context.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

test('BETA = 90 to the principal axes: the quarter-turn rule, and the run with those angles',
     async () => {
       // sigma x 10, sigma y -4, sigma z 5, tau xy 24: principal values 28, 5, -22
       // along (0.8, 0.6, 0), (0, 0, 1), (0.6, -0.8, 0).
       const session = await h.openPage(browser);
       const { page } = session;
       await runOnPage(session, ['N', '0', '0', '0', 'S', 'N', '2', '10 -4 5', '24 0 0', 'S', '']);
       const data = await pageData(page);
       close(data.values, [28, 5, -22], 1e-12, 'principal values');
       close(data.axes.flat(), [0.8, 0.6, 0, 0, 0, 1, 0.6, -0.8, 0], 1e-12, 'principal axes');
       close(data.angles, [Math.atan2(3, 4) / DEG, 90, 0], 1e-12, 'TETA, BETA, PSI');
       assert.match(data.quarter, /se aplicó esa regla/);
       assert.deepEqual(data.angleTable, [['0.368699E+02'], ['0.900000E+02'], ['0.000000E+00']]);

       const count = await h.waits(page);
       await page.click('#principal-run');
       await h.waitForWait(page, count + 1);
       await h.typeLines(page, FROM_FILES);
       assert.equal(await h.waitForEnd(page), 0);
       const tensn = fieldsAfter(reportLines((await h.written(page)).out),
                                 '* EL TENSOR DE TENSIONES TRANSFORMADO ES:', 3);
       assert.deepEqual([0, 1, 2].map((i) => tensn[i][i]), ['0.280000E+02', '0.500000E+01', '-.220000E+02']);
       for (const [i, j] of [[0, 1], [0, 2], [1, 2]]) {
         assert.ok(Math.abs(Number(tensn[i][j])) < 1e-5, `TENSN(${i + 1},${j + 1}) = ${tensn[i][j]}`);
       }
       await session.context.close();
     });

test('a strain tensor on a phone: principal strains of the tensorial shears, gamma max, ' +
     'Mohr\'s circles of strain', async () => {
  const session = await h.openPage(browser, {
    viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const { page } = session;
  await h.load(session);
  const input = page.locator('#phone-input');
  for (const line of STRAIN) {
    const count = await h.waits(page);
    await input.fill(line);
    await input.press('Enter');
    await page.waitForFunction((n) => window.viraxial.status !== null || window.viraxial.waits > n,
                               count, { timeout: h.DEADLINE });
  }
  assert.equal(await h.waitForEnd(page), 0);
  await page.waitForSelector('#drawings:not([hidden])');
  const lines = reportLines((await h.written(page)).out);
  const data = await pageData(page);
  checkPrincipal(data, STRAIN_TENSOR, 'strain');
  const [e1, e2, e3] = data.values;
  const [i1, i2, i3] = invariants(lines);
  withinPrinted(e1 + e2 + e3, i1, 'I1', 1e-12);
  withinPrinted(e1 * e2 + e2 * e3 + e3 * e1, i2, 'I2', 1e-12);
  // The determinant is small beside the products it is made of: the report's
  // single-precision value is good to about 1e-7 of 0.006^3.
  withinPrinted(e1 * e2 * e3, i3, 'I3', 1e-7 * 0.006 ** 3);
  assert.deepEqual(data.measures, [['γmáx = ε1 − ε3 (distorsión angular máxima)', e12(e1 - e3)]]);
  assert.match(await page.locator('#mohr-title').textContent(), /ε, γ\/2/);
  assert.equal(await page.locator('#principal-title').textContent(), 'Deformaciones y ejes principales');
  const printedDcm = fieldsAfter(lines, '* LOS COSENOS DIRECTORES SON:', 3);
  assert.deepEqual(data.dcmTable, printedDcm);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
            'no sideways scrolling');
  await h.screenshotOf(page.locator('#mohr'), 'web-mohr-strain-phone.png');
  await session.context.close();
});

test('a force: the vector in both systems as the report prints it, drawn among the axes',
     async () => {
       const session = await h.openPage(browser);
       const { page } = session;
       await runOnPage(session, ['N', '10', '-20.5', '100', 'S', 'N', '1', '100 0 -50', 'S', '']);
       const lines = reportLines((await h.written(page)).out);
       const data = await pageData(page);
       assert.ok(await page.locator('#force').isVisible());
       assert.ok(!(await page.locator('#principal').isVisible()), 'no principal values of a force');
       assert.ok(!(await page.locator('#mohr').isVisible()), 'no Mohr circles of a force');
       const field = (prefix) => lines.find((l) => l.trim().startsWith(prefix)).match(FIELD)[0];
       assert.deepEqual(data.forceTable,
                        [[field('Fx ='), field('Fx" =')], [field('Fy ='), field('Fy" =')],
                         [field('Fz ='), field('Fz" =')]]);
       assert.ok((await page.locator('#force-magnitude').textContent())
                     .includes(`|F| = ${field('* MODULO DE ESTE VECTOR FUERZA =')}`));
       const printedDcm = fieldsAfter(lines, '* LOS COSENOS DIRECTORES SON:', 3);
       for (let i = 0; i < 3; ++i) {
         for (let j = 0; j < 3; ++j) withinPrinted(data.dcm[i][j], printedDcm[i][j], 'DCM', 6e-8);
       }
       assert.ok((await page.locator('#axes-view text').allTextContents()).includes('F'), 'the arrow F');
       await h.screenshotOf(page.locator('#drawings .cards'), 'web-force.png');
       await session.context.close();
     });

test('a run that ends before its report: no drawings, or those of the run before, named so',
     async () => {
       const session = await h.openPage(browser);
       const { page } = session;
       await h.load(session);
       await h.typeLines(page, ['N', 'abc']);
       assert.equal(await h.waitForEnd(page), 0xc000003b);
       assert.ok(await page.locator('#drawings').isHidden(), 'nothing drawn');

       let count = await h.waits(page);
       await page.click('#run-again');
       await h.waitForWait(page, count + 1);
       await h.typeLines(page, STRESS);
       assert.equal(await h.waitForEnd(page), 0);
       await page.waitForSelector('#drawings:not([hidden])');
       const drawn = await pageData(page);
       count = await h.waits(page);
       await page.click('#run-again');
       await h.waitForWait(page, count + 1);
       await page.keyboard.press('Control+C');
       assert.equal(await h.waitForEnd(page), 0);
       const kept = await pageData(page);
       assert.equal(kept.title, 'Dibujos de la ejecución anterior');
       assert.deepEqual(kept.dcm, drawn.dcm);
       assert.ok(!(await page.locator('#principal-run').isDisabled()), 'the button works again');
       await session.context.close();
     });
