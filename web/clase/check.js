// A whole class's reports checked at once: each report matched to its student (by the
// name its file or folder carries, else by the case it holds) and judged; students with
// none are "sin entrega"; reports of no student listed, and files that are not reports,
// are kept apart with the reason.

import { dataSignature } from './classset.js';
import { judge } from './judge.js';
import { readReport } from './report.js';
import { nameKey } from './roster.js';
import { moodleName } from './submissions.js';

/**
 * @typedef {object} Result
 * @property {string} name
 * @property {'bien'|'mal'|'sin entrega'} verdict
 * @property {string} detail
 * @property {string} path  the report judged, or ''
 */

/**
 * @typedef {object} Checked
 * @property {Result[]} results        one per student, in the list's order
 * @property {{path: string, reason: string}[]} apart  reports of no student, and files not reports
 */

/**
 * @param {import('./module.js').Program} program
 * @param {import('./classset.js').Entry[]} entries
 * @param {import('./submissions.js').Dropped[]} files
 * @returns {Checked}
 */
export function checkClass(program, entries, files) {
  /** @type {Map<string, number>} */
  const byName = new Map();
  /** @type {Map<string, number>} */
  const byCase = new Map();
  entries.forEach((e, i) => {
    byName.set(nameKey(e.student.name), i);
    const sig = dataSignature(e.case.itype, e.printed);
    byCase.set(sig, byCase.has(sig) ? -1 : i);
  });
  /** @type {{path: string, reason: string}[]} */
  const apart = [];
  /** @type {{path: string, report: any, how: string}[][]} */
  const reports = entries.map(() => []);
  for (const file of files) {
    const report = readReport(file.bytes);
    if ('error' in report) {
      const data = /(^|[/_])(angles|tensor)\.txt$/i.test(file.path);
      apart.push({ path: file.path, reason: data ? 'es un archivo de datos del programa (Angles.txt o Tensor.txt), no el informe'
                                                 : report.error });
      continue;
    }
    const named = moodleName(file.path);
    let at = named ? byName.get(nameKey(named)) : undefined;
    let how = 'por el nombre';
    if (at === undefined) {
      const found = byCase.get(dataSignature(report.itype, report.printed));
      if (found !== undefined && found >= 0) {
        at = found;
        how = 'por el caso que contiene';
      }
    }
    if (at === undefined) {
      apart.push({ path: file.path, reason: named ? '«' + named + '» no está en la lista de la clase, y el caso del informe no es el de nadie'
                                                  : 'el caso del informe no es el de nadie de la lista' });
      continue;
    }
    reports[at].push({ path: file.path, report, how });
  }
  const results = entries.map((e, i) => resultOf(program, e, reports[i]));
  return { results, apart };
}

/**
 * One student's result: the verdict on the report (the one named answer.txt first,
 * when there are several; the others are named in the detail).
 * @param {import('./module.js').Program} program
 * @param {import('./classset.js').Entry} entry
 * @param {{path: string, report: any, how: string}[]} reports
 * @returns {Result}
 */
function resultOf(program, entry, reports) {
  const name = entry.student.name;
  if (!reports.length) return { name, verdict: 'sin entrega', detail: '', path: '' };
  reports.sort((a, b) => Number(!/(^|[/_])answer\.txt$/i.test(a.path)) - Number(!/(^|[/_])answer\.txt$/i.test(b.path)));
  const chosen = reports[0];
  const v = judge(program, chosen.report, { itype: entry.case.itype, values: entry.values, angles: entry.case.angles,
                                            parts: entry.case.parts });
  let detail = v.detail;
  if (chosen.how !== 'por el nombre') detail += ' (reconocido ' + chosen.how + ': ' + chosen.path + ')';
  if (reports.length > 1) {
    detail += '; además entregó ' + (reports.length - 1) + ' informe(s) más, no juzgado(s): ' +
              reports.slice(1).map((r) => r.path).join(', ');
  }
  return { name, verdict: v.verdict, detail, path: chosen.path };
}

/**
 * The results as a table: nombre;veredicto;detalle, then the reports apart.
 * @param {Checked} checked
 * @returns {string[][]}
 */
export function resultRows(checked) {
  const rows = [['nombre', 'veredicto', 'detalle']];
  for (const r of checked.results) rows.push([r.name, r.verdict, r.detail]);
  for (const a of checked.apart) rows.push(['', 'aparte', a.path + ': ' + a.reason]);
  return rows;
}
