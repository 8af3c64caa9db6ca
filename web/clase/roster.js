// The class list as the teacher pastes it: one student a line.
//
//   readRoster('Ana\n\nLuis\nana ') -> students Ana, Luis, Ana (2); notes on the empty
//   line and on the name written twice.

/**
 * @typedef {object} Student
 * @property {string} name  the name as the list writes it (a repeated one with " (2)", ...)
 * @property {string} key   what the case follows: the name, compared without case or accents
 * @property {number} line  its line in the list, from 1
 */

/**
 * A name as names are compared: without accents, case or extra blanks.
 * @param {string} name
 * @returns {string}
 */
export function nameKey(name) {
  return name.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase().replace(/\s+/g, ' ').trim();
}

/**
 * Reads the list. Empty lines are left out; a name written again is kept with its
 * number of occurrence, so that both students get a case of their own, and a note says so.
 * @param {string} text
 * @returns {{students: Student[], notes: string[]}}
 */
export function readRoster(text) {
  /** @type {Student[]} */
  const students = [];
  /** @type {Map<string, number[]>} */
  const seen = new Map();
  let empty = 0;
  const lines = String(text).replace(/^\uFEFF/, '').split(/\r\n|\r|\n/);
  lines.forEach((raw, index) => {
    const name = raw.replace(/[\t;]/g, ' ').replace(/\s+/g, ' ').trim();
    if (!name) {
      if (index < lines.length - 1 || raw !== '') empty += 1;
      return;
    }
    const key = nameKey(name);
    const lineNumbers = seen.get(key) || [];
    lineNumbers.push(index + 1);
    seen.set(key, lineNumbers);
    const n = lineNumbers.length;
    students.push({ name: n === 1 ? name : name + ' (' + n + ')', key: n === 1 ? key : key + ' (' + n + ')',
                    line: index + 1 });
  });
  const notes = [];
  if (empty) notes.push(empty === 1 ? 'Se omitió una línea vacía.' : 'Se omitieron ' + empty + ' líneas vacías.');
  for (const [, numbers] of seen) {
    if (numbers.length < 2) continue;
    const first = students.find((s) => s.line === numbers[0]);
    notes.push('«' + (first ? first.name : '') + '» aparece ' + numbers.length + ' veces (líneas ' +
               numbers.join(', ') + '): cada una tiene su propio caso, numerado «(2)», «(3)»…; ' +
               'escriba los nombres completos para distinguirlos.');
  }
  return { students, notes };
}
