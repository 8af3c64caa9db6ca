// A report (answer.txt) read back into its printed fields, by the lines that hold
// them, so that a field edited by hand is still found where the program wrote it.
//
//   readReport(bytes) -> { itype, printed } or { error } in Spanish

import { GROUPS } from './fields.js';

/** @type {[number, RegExp][]} */
const TITLES = [
  [1, /^ ?\* EL SIGUIENTE VECTOR FUERZA PASA/],
  [2, /^\* EL SIGUIENTE TENSOR DE TENSIONES PASA/],
  [3, /^\* EL SIGUIENTE TENSOR DE DEFORMACIONES PASA/],
];

/**
 * The three numbers of the first row lines after the line matching a title.
 * @param {string[]} lines
 * @param {RegExp} title
 * @param {number} skip  lines to pass over after the title before the rows
 * @returns {string[]}
 */
function rowsAfter(lines, title, skip = 0) {
  const at = lines.findIndex((l) => title.test(l));
  if (at < 0) return [];
  const out = [];
  let row = 0;
  for (let i = at + 1 + skip; i < lines.length && row < 3; ++i) {
    const line = lines[i].trim();
    if (!line) {
      if (row > 0) break;
      continue;
    }
    const tokens = line.split(/\s+/);
    if (tokens.length !== 3) break;
    out.push(...tokens);
    row += 1;
  }
  return out;
}

/**
 * The one field of each line matching one of the patterns, in their order.
 * @param {string[]} lines
 * @param {RegExp[]} patterns  each with the field as its first group
 * @returns {string[]}
 */
function fieldsOf(lines, patterns) {
  const out = [];
  for (const re of patterns) {
    for (const line of lines) {
      const m = re.exec(line);
      if (m) {
        out.push(m[1]);
        break;
      }
    }
  }
  return out;
}

const AXES = ['x', 'y', 'z'];
const AXIS_ANGLE = AXES.flatMap((n) => AXES.map((o) =>
  new RegExp('ANGULO ENTRE ' + n + "'''- Y LOS EJES " + o + ' :\\s*(\\S+)\\s+G')));

/**
 * The fields of the report's lines of one type.
 * @param {string[]} lines
 * @param {number} itype
 * @returns {import('./fields.js').Printed}
 */
function fieldsOfType(lines, itype) {
  /** @type {import('./fields.js').Printed} */
  const p = {
    angles: fieldsOf(lines, [/\(a\) GIRANDO\s*(\S+)\s+GRADOS/, /\(b\) UN GIRO DE\s*(\S+)\s+GRADOS/,
                             /\(c\) UN GIRO DE\s*(\S+)\s+GRADOS/]),
    dcm: rowsAfter(lines, /^\* LOS COSENOS DIRECTORES SON:/),
    axang: fieldsOf(lines, AXIS_ANGLE),
  };
  if (itype === 1) {
    p.fvec = fieldsOf(lines, AXES.map((a) => new RegExp('^\\s*F' + a + ' = \\s*(\\S+)\\s*$')));
    p.fvecn = fieldsOf(lines, AXES.map((a) => new RegExp('^\\s*F' + a + '" = \\s*(\\S+)\\s*$')));
    p.fmag = fieldsOf(lines, [/MODULO DE ESTE VECTOR FUERZA =\s*(\S+)/]);
    return p;
  }
  p.tens = rowsAfter(lines, TITLES[itype - 1][1], 1);
  p.tensn = rowsAfter(lines, /^\* EL TENSOR DE (?:TENSIONES|DEFORMACIONES) TRANSFORMADO ES:/,
                      itype === 3 ? 1 : 0);
  p.tinv = fieldsOf(lines, [/PRIMER INVARIANTE =\s*(\S+)/, /SEGUNDO INVARIANTE =\s*(\S+)/,
                            /TERCER INVARIANTE =\s*(\S+)/]);
  if (itype === 3) {
    p.tensEngineering = rowsAfter(lines, /^\* POR LO QUE LAS NUEVAS COMPONENTES/, 1);
    p.tensnEngineering = rowsAfter(lines, /^\* POR LO QUE LAS DEFORMACIONES TRANSFORMADAS/, 1);
  }
  return p;
}

/**
 * Reads a report.
 * @param {Uint8Array} bytes
 * @returns {{itype: number, printed: import('./fields.js').Printed} | {error: string}}
 */
export function readReport(bytes) {
  if (bytes.length > 1 << 20) return { error: 'no es un informe: pasa de 1 MB' };
  const text = new TextDecoder('latin1').decode(bytes).replace(/^\u00ef\u00bb\u00bf/, '');
  if (text.includes('\u0000')) return { error: 'no es un informe de VIRAXIAL (es un archivo binario)' };
  const lines = text.split(/\r\n|\r|\n/);
  const found = TITLES.filter(([, re]) => lines.some((l) => re.test(l))).map(([t]) => t);
  if (found.length !== 1) {
    return { error: found.length ? 'no es un informe: mezcla informes de varios tipos'
                                 : 'no es un informe de VIRAXIAL (no tiene la cantidad transformada)' };
  }
  const itype = found[0];
  const printed = fieldsOfType(lines, itype);
  const missing = GROUPS[itype].filter((g) => !printed[g.name] || printed[g.name].length !== g.count);
  if (missing.length) {
    return { error: 'el informe está incompleto: falta ' + missing.map((g) => g.label).join(', ') };
  }
  return { itype, printed };
}
