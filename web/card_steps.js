// The card "Paso a paso": R1, R2, R3 and their products, and the quantity
// after each rotation (aids, in double precision with the program's sine and
// cosine), beside what the program prints (the DCM and the last step).
import { rows } from './explorer_draw.js';
import { aid } from './numbers.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

// Each block is a table of cells, so that no number can touch its neighbour,
// however wide (−3.64503e−8 beside 2.41259e−8, 1 beside 1.74533e−5).
/** @param {number[][]} m @returns {string[][]} a matrix of aids */
const m3 = (m) => m.map((r) => r.map((x) => aid(x)));
const AFTER = ['después de TETA', 'después de BETA', 'después de PSI'];
const NAMES = ['R1 (TETA alrededor de z)', "R2 (BETA alrededor de x')", "R3 (PSI alrededor de y'')"];

/**
 * The blocks: title, body, and who computes it.
 * @param {string[]} t
 * @param {Record<string, number>} T
 * @param {CaseNumbers} d
 * @param {'force' | 'stress' | 'strain'} kind
 * @returns {[string, string[][], string][]}
 */
function blocksOf(t, T, d, kind) {
  const L = d.L;
  /** @type {[string, string[][], string][]} */
  const blocks = [];
  ['r1', 'r2', 'r3'].forEach((key, i) => blocks.push([NAMES[i], m3(rows(d.n, L[key])), 'ayuda']));
  blocks.push(['R2·R1 (ejes x″-y″-z″)', m3(rows(d.n, L.r21)), 'ayuda']);
  blocks.push(['R3·R2·R1', m3(rows(d.n, L.product)), 'ayuda']);
  /** @param {number} at */
  const printed = (at) => [0, 3, 6].map((k) => [0, 1, 2].map((j) => t[at + k + j].trim()));
  blocks.push(['Cosenos directores (DCM)', printed(T.dcm), 'programa']);
  for (let k = 0; k < 3; ++k) {
    if (kind === 'force') {
      const f = d.n.slice(L.stepForce + 3 * k, L.stepForce + 3 * k + 3);
      blocks.push(['F ' + AFTER[k], [f.map((x) => aid(x))], 'ayuda']);
    } else {
      blocks.push([(kind === 'strain' ? 'ε ' : 'σ ') + AFTER[k] + (kind === 'strain' ? ' (γ/2)' : ''),
                   m3(rows(d.n, L.stepTensor + 9 * k)), 'ayuda']);
    }
  }
  if (kind === 'force') {
    blocks.push(["F en x'''-y'''-z'''", [[0, 1, 2].map((i) => t[T.fvecn + i].trim())], 'programa']);
  } else {
    blocks.push([kind === 'strain' ? "El tensor en x'''-y'''-z''' (γ/2)" : "El tensor en x'''-y'''-z'''",
                 printed(T.tensn), 'programa']);
  }
  return blocks;
}

/**
 * Fills the card.
 * @param {HTMLElement} box the card's [data-role=steps]
 * @param {string[]} t
 * @param {Record<string, number>} T
 * @param {CaseNumbers} d
 * @param {'force' | 'stress' | 'strain'} kind
 */
export function showSteps(box, t, T, d, kind) {
  const blocks = blocksOf(t, T, d, kind);
  // The same blocks as before (a slider moved): only the numbers change,
  // cell by cell, so that a drag redoes no markup.
  const shape = blocks.map(([title, cells]) => title + ':' + cells.map((r) => r.length).join(',')).join('|');
  if (box.dataset.shape !== shape) {
    box.dataset.shape = shape;
    box.innerHTML = blocks.map(([title, , who]) =>
      `<figure class="x-step x-step-${who === 'ayuda' ? 'aid' : 'program'}" data-step="${title}"><figcaption>${title} <span class="x-${who === 'ayuda' ? 'aid' : 'program'}-tag">${who === 'ayuda' ? 'ayuda' : 'lo imprime el programa'}</span></figcaption><div class="x-matrix-wrap"><table class="x-matrix"></table></div></figure>`).join('');
    box.querySelectorAll('table').forEach((table, i) => {
      for (const cells of blocks[i][1]) {
        const tr = table.insertRow();
        for (let k = 0; k < cells.length; ++k) tr.insertCell();
      }
    });
  }
  box.querySelectorAll('table').forEach((table, i) => {
    blocks[i][1].forEach((cells, r) => cells.forEach((text, k) => {
      const cell = table.rows[r].cells[k];
      if (cell.textContent !== text) cell.textContent = text;
    }));
  });
}
