// Tables on the page: the class, the key as printed, the results and the reports apart.

import { TYPE_NAMES } from './cases.js';

/**
 * A table from rows, the first the header.
 * @param {string[][]} rows
 * @param {string} caption
 * @param {(row: string[], tr: HTMLTableRowElement) => void} [mark]
 * @returns {HTMLTableElement}
 */
export function tableOf(rows, caption, mark) {
  const table = document.createElement('table');
  table.createCaption().textContent = caption;
  const head = table.createTHead().insertRow();
  for (const h of rows[0]) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = h;
    head.append(th);
  }
  const body = table.createTBody();
  for (const row of rows.slice(1)) {
    const tr = body.insertRow();
    row.forEach((v, i) => {
      const cell = i === 0 ? document.createElement('th') : document.createElement('td');
      if (i === 0) cell.setAttribute('scope', 'row');
      cell.textContent = v;
      tr.append(cell);
    });
    if (mark) mark(row, tr);
  }
  return table;
}

/**
 * The class on the page: name, quantity, the case as typed, the link.
 * @param {import('./classset.js').Entry[]} entries
 * @returns {HTMLTableElement}
 */
export function classTable(entries) {
  const rows = [['nombre', 'cantidad', 'TETA', 'BETA', 'PSI', 'componentes', 'enlace']];
  for (const e of entries) {
    rows.push([e.student.name, TYPE_NAMES[e.case.itype], ...e.case.angles, e.case.parts.join('  '), '']);
  }
  const table = tableOf(rows, 'Los casos (' + entries.length + ' estudiantes)');
  table.querySelectorAll('tbody tr').forEach((tr, i) => {
    tr.children[5].classList.add('parts');
    const a = document.createElement('a');
    a.href = entries[i].link;
    a.textContent = 'abrir en el explorador';
    a.setAttribute('aria-label', 'Abrir en el explorador el caso de ' + entries[i].student.name);
    /** @type {HTMLElement} */ (tr.lastElementChild).append(a);
  });
  return table;
}

/**
 * One student's printed fields laid out as the report lays them: matrices row by row.
 * @param {import('./classset.js').Entry} e
 * @returns {string}
 */
function keyText(e) {
  const p = e.printed;
  const t = e.case.itype;
  const row = (/** @type {string[]} */ v) => v.map((x) => x.padStart(13)).join('');
  const matrix = (/** @type {string} */ title, /** @type {string[]} */ m) =>
    [title, row(m.slice(0, 3)), row(m.slice(3, 6)), row(m.slice(6, 9))];
  const lines = ['TETA, BETA, PSI', row(p.angles), ...matrix('Cosenos directores', p.dcm),
                 ...matrix('Ángulos entre los ejes (grados)', p.axang)];
  if (t === 1) {
    lines.push('Fuerza transformada Fx", Fy", Fz"', row(p.fvecn), 'Módulo', row(p.fmag));
  } else {
    lines.push(...matrix(t === 3 ? 'Tensor transformado (γ/2)' : 'Tensor transformado', p.tensn));
    if (t === 3) lines.push(...matrix('Tensor transformado (γ ingenieriles)', p.tensnEngineering));
    lines.push('Invariantes', row(p.tinv));
  }
  return lines.join('\n');
}

/**
 * The key for print: one block per student, the fields as the report prints them.
 * @param {import('./classset.js').Entry[]} entries
 * @returns {HTMLElement}
 */
export function printedKey(entries) {
  const out = document.createElement('section');
  out.className = 'key';
  const title = document.createElement('h2');
  title.textContent = 'Clave: los números que imprime el programa';
  out.append(title);
  for (const e of entries) {
    const block = document.createElement('div');
    block.className = 'key-entry';
    const h = document.createElement('h3');
    h.textContent = e.student.name + ' (' + TYPE_NAMES[e.case.itype].toLowerCase() + ': ' +
                    e.case.angles.join(', ') + '; ' + e.case.parts.join(', ') + ')';
    const pre = document.createElement('pre');
    pre.textContent = keyText(e);
    block.append(h, pre);
    out.append(block);
  }
  return out;
}

/**
 * The results, each row marked by its verdict, and the files apart.
 * @param {import('./check.js').Checked} checked
 * @returns {{table: HTMLTableElement, apart: HTMLElement}}
 */
export function resultsView(checked) {
  const rows = [['nombre', 'veredicto', 'detalle']].concat(checked.results.map((r) => [r.name, r.verdict, r.detail]));
  const counts = { bien: 0, mal: 0, 'sin entrega': 0 };
  for (const r of checked.results) counts[r.verdict] += 1;
  const table = tableOf(rows, 'Resultados: ' + counts.bien + ' bien, ' + counts.mal + ' mal, ' +
                        counts['sin entrega'] + ' sin entrega',
                        (row, tr) => { tr.dataset.verdict = row[1]; });
  const apart = document.createElement('div');
  if (checked.apart.length) {
    const h = document.createElement('h3');
    h.textContent = 'Aparte: ' + checked.apart.length + ' archivo(s) sin estudiante o que no son informes';
    const list = document.createElement('ul');
    for (const a of checked.apart) {
      const li = document.createElement('li');
      li.textContent = a.path + ': ' + a.reason;
      list.append(li);
    }
    apart.append(h, list);
  }
  return { table, apart };
}
