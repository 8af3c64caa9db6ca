// The card "Valores principales y medidas" (aids): the principal values and
// axes, the largest shear, von Mises and the octahedral stresses, and for a
// stress the yield criteria with their safety factors.
import { htmlTable } from './explorer_draw.js';
import { aid } from './numbers.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

/**
 * @param {(selector: string) => HTMLElement} q the explorer's query
 * @param {CaseNumbers} d
 * @param {'stress' | 'strain'} kind
 */
export function showMeasures(q, d, kind) {
  const L = d.L;
  const n = d.n;
  const strain = kind === 'strain';
  const s = strain ? 'ε' : 'σ';
  const body = [0, 1, 2].map((k) => [s + (k + 1), aid(d.principal[k]), 'n' + (k + 1) + ' = (' + d.axes[k].map(aid).join(', ') + ')']);
  let html = htmlTable(['valor', strain ? 'deformación principal' : 'tensión principal', 'eje principal'], body);
  const measures = strain
    ? [['γmáx = ε1 − ε3', aid(n[L.gammaMax])]]
    : [['τmáx = (σ1 − σ3)/2', aid(n[L.maxShear])], ['von Mises', aid(n[L.vonMises])],
       ['σ octaédrica', aid(n[L.octahedralNormal])], ['τ octaédrica', aid(n[L.octahedralShear])]];
  html += htmlTable(['medida', 'valor'], measures);
  q('[data-role=measures]').innerHTML = html;
  const out = q('[data-role=yield-out]');
  /** @type {HTMLElement} */ (/** @type {HTMLElement} */ (out.parentElement).querySelector('h4')).hidden = strain;
  /** @type {HTMLElement} */ (q('[data-role=yield]').parentElement).hidden = strain;
  if (strain) { out.innerHTML = ''; return; }
  /** @param {number} x */
  const factor = (x) => (Number.isNaN(x) ? 'escriba σy' : aid(x));
  out.innerHTML = htmlTable(['criterio', 'tensión equivalente', 'factor de seguridad σy / equivalente'], [
    ['Tresca (σ1 − σ3)', aid(n[L.tresca]), factor(n[L.trescaFactor])],
    ['von Mises', aid(n[L.vonMises]), factor(n[L.vonMisesFactor])]]);
}
