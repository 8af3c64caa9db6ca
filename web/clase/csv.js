// Tables as Spanish spreadsheets open them: UTF-8 with a byte-order mark, values
// separated by semicolons, lines ended by CR LF, a header row first.
//
//   csvText([['nombre', 'veredicto'], ['Ana; B', 'bien']])
//     -> '\uFEFFnombre;veredicto\r\n"Ana; B";bien\r\n'

/**
 * One value, quoted when it holds a semicolon, a quote or a line end. A value that
 * a spreadsheet would take for a formula (=, +, -, @ first, but not a number) gets a
 * leading apostrophe, so that a name pasted into the list cannot run as one.
 * @param {string} value
 * @returns {string}
 */
export function csvValue(value) {
  let v = String(value);
  if (/^[=+\-@\t\r]/.test(v) && !/^[+-]?(\d|\.\d)/.test(v)) v = "'" + v;
  return /[;"\r\n]/.test(v) ? '"' + v.replace(/"/g, '""') + '"' : v;
}

/**
 * @param {string[][]} rows  the header row first
 * @returns {string}
 */
export function csvText(rows) {
  return '\uFEFF' + rows.map((r) => r.map(csvValue).join(';') + '\r\n').join('');
}
