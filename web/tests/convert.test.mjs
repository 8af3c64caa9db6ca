// The browser's standard library lacks std::from_chars for single precision;
// compat::from_chars stands in for it there. Here the stand-in, built for
// the browser and run under node, meets the native standard library's
// from_chars on the same texts: the nearest floats and the exact midpoints
// between neighbours (rounding and ties to even), the edges of the range
// (overflow, subnormal values, underflow to zero), and random decimal texts
// with and without exponents, leading zeros, trailing characters.
//
//   VIRAXIAL_CONVERT_NATIVE  web/tests/convert.cpp built natively
//   VIRAXIAL_CONVERT_WASM    the same built for the browser (convert_check.js)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { test } from 'node:test';

const nativeProgram = process.env.VIRAXIAL_CONVERT_NATIVE;
const wasmProgram = process.env.VIRAXIAL_CONVERT_WASM;

// A small deterministic generator (xorshift32), so that a failure repeats.
let seed = 0x9e3779b9;
function next() {
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed;
}
const below = (n) => next() % n;
const digits = (n, first = '0123456789') => {
  let s = first[below(first.length)];
  for (let i = 1; i < n; ++i) s += String(below(10));
  return s;
};

// A finite float m * 2^e from its bits.
function parts(bits) {
  const exponent = (bits >>> 23) & 0xff;
  const fraction = bits & 0x7fffff;
  return exponent === 0 ? { m: BigInt(fraction), e: -149 }
                        : { m: BigInt(fraction | 0x800000), e: exponent - 150 };
}

// The exact decimal value of m * 2^e, written "d.ddd...eX".
function exact(m, e) {
  if (m === 0n) return '0';
  let text;
  let scale;
  if (e >= 0) {
    text = (m << BigInt(e)).toString();
    scale = 0;
  } else {
    text = (m * 5n ** BigInt(-e)).toString();
    scale = -e;
  }
  const power = text.length - 1 - scale;
  const body = text.replace(/0+$/, '');
  return body[0] + (body.length > 1 ? '.' + body.slice(1) : '') + 'e' + power;
}

function floatOf(bits) {
  const view = new DataView(new ArrayBuffer(4));
  view.setUint32(0, bits);
  return view.getFloat32(0);
}

function corpus() {
  const texts = [
    '0', '-0', '0.0', '.5', '-.5e3', '5.', '5.e3', '1e', '1e+', '1e-', '1E5', '1e+05', '00012',
    '0x10', '1..2', '-', '', '.', 'e5', '-e5', '+1', ' 1', '1,2', '1 2', '3.4028235e38',
    '3.4028236e38', '1e39', '1e-45', '7e-46', '7.1e-46', '1e-46', '1e-50', '-1e-50', '1.17549435e-38',
    '1.1754942e-38', '0.000000000000000000000000000000000000000000001401298464324817',
    '340282356779733661637539395458142568448', '340282356779733661637539395458142568447',
    '100000000000000000000000000000000000000000', '0.' + '0'.repeat(60) + '1e60',
    '1' + '0'.repeat(200) + 'e-200', '9'.repeat(300) + 'e-290',
  ];
  const special = [0x00000001, 0x00000002, 0x007fffff, 0x00800000, 0x00800001, 0x3f800000,
                   0x3f7fffff, 0x4b800000, 0x4b7fffff, 0x7f7fffff, 0x7f7ffffe, 0x0b000000];
  const floats = special.slice();
  for (let i = 0; i < 3000; ++i) {
    let bits = next() & 0x7fffffff;
    if ((bits >>> 23) === 0xff) continue;
    floats.push(bits);
  }
  for (const bits of floats) {
    const sign = below(4) === 0 ? '-' : '';
    const value = floatOf(bits);
    texts.push(sign + value.toPrecision(9));
    // Midway to the next float up: exactly, just above, just below.
    const { m, e } = parts(bits);
    const mid = exact(2n * m + 1n, e - 1);
    texts.push(sign + mid);
    const [mantissa, power] = mid.split('e');
    const withPoint = mantissa.includes('.') ? mantissa : mantissa + '.';
    texts.push(sign + withPoint + '0001e' + power);
    const last = withPoint.length - 1;
    if (withPoint[last] !== '.' && withPoint[last] !== '0') {
      const lower = withPoint.slice(0, last) + String(Number(withPoint[last]) - 1) + '9999';
      texts.push(sign + lower + 'e' + power);
    }
  }
  // Random decimal texts.
  const tails = ['', '', '', '', 'x', ',', ' 7', 'e', 'e+', 'E-', '.', 'd0'];
  for (let i = 0; i < 6000; ++i) {
    let t = below(5) === 0 ? '-' : '';
    const whole = below(26);
    if (whole > 0) t += digits(whole, below(3) === 0 ? '0' : '0123456789');
    const point = whole === 0 || below(2) === 0;
    if (point) t += '.' + (whole === 0 ? digits(1 + below(25)) : below(2) ? digits(below(25)) : '');
    if (below(2)) t += (below(2) ? 'e' : 'E') + ['', '+', '-'][below(3)] + String(below(61));
    t += tails[below(tails.length)];
    texts.push(t);
  }
  return texts;
}

function convert(program, args, input) {
  const run = spawnSync(program, args, { input, maxBuffer: 64 << 20, timeout: 120000 });
  if (run.error) throw run.error;
  assert.equal(run.status, 0, `${program}: ${run.stderr}`);
  return run.stdout.toString().split('\n').slice(0, -1);
}

test('the stand-in for from_chars converts as the standard library does', (t) => {
  assert.ok(nativeProgram && fs.existsSync(nativeProgram), 'VIRAXIAL_CONVERT_NATIVE (web/ci.sh)');
  assert.ok(wasmProgram && fs.existsSync(wasmProgram), 'VIRAXIAL_CONVERT_WASM (web/ci.sh)');
  const texts = corpus();
  const input = texts.join('\n') + '\n';
  const expected = convert(nativeProgram, [], input);
  const actual = convert(process.execPath, ['--no-experimental-fetch', wasmProgram], input);
  assert.equal(expected.length, texts.length);
  assert.equal(actual.length, texts.length);
  const differ = [];
  for (let i = 0; i < texts.length; ++i) {
    if (actual[i] !== expected[i]) differ.push(`${JSON.stringify(texts[i])}: ${actual[i]} against ${expected[i]}`);
  }
  assert.deepEqual(differ.slice(0, 20), [], `${differ.length} of ${texts.length} differ`);
  // The corpus reaches what it is meant to reach.
  const count = (pattern) => expected.filter((line) => pattern.test(line)).length;
  const subnormal = expected.filter((line) => {
    const [, outcome, bits] = line.split(' ');
    const b = parseInt(bits, 16) & 0x7fffffff;
    return outcome === 'ok' && b !== 0 && b < 0x00800000;
  }).length;
  t.diagnostic(`${texts.length} texts: ${count(/ range /)} out of range, ${subnormal} subnormal, ` +
               `${count(/ invalid /)} invalid`);
  assert.ok(count(/ range /) >= 10 && subnormal >= 10 && count(/ invalid /) >= 5);
});
