// Numbers that follow a text: the same seed and the same student's line always give
// the same sequence, whatever else is on the list.
//
//   const next = sequence('2027', 'Ana Pérez');  next() -> a number in [0, 1)

/**
 * FNV-1a over the UTF-8 bytes of a text: a 32-bit unsigned hash.
 * @param {string} text
 * @returns {number}
 */
export function hash(text) {
  let h = 0x811c9dc5;
  for (const byte of new TextEncoder().encode(text)) {
    h ^= byte;
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h >>> 0;
}

/**
 * A sequence of numbers in [0, 1) fixed by the seed and the student's key
 * (mulberry32 from the hash of both, the seed first).
 * @param {string} seed
 * @param {string} key
 * @returns {() => number}
 */
export function sequence(seed, key) {
  let a = hash(seed + '\u0000' + key);
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/**
 * An integer from lo to hi, both included.
 * @param {() => number} next
 * @param {number} lo
 * @param {number} hi
 * @returns {number}
 */
export function integer(next, lo, hi) {
  return lo + Math.floor(next() * (hi - lo + 1));
}
