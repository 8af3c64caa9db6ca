// The card "Giro plano": one rotation about one axis, by the program with
// that angle and the other two at zero, beside the circle's formula (an aid).
import { htmlTable } from './explorer_draw.js';
import { aid } from './numbers.js';

/** @typedef {import('./explorer_numbers.js').CaseNumbers} CaseNumbers */

/**
 * @param {(selector: string) => HTMLElement} q the explorer's query
 * @param {CaseNumbers} d
 * @param {'stress' | 'strain'} kind
 */
export function showPlane(q, d, kind) {
  const p = d.plane;
  const axis = Number(/** @type {HTMLSelectElement} */ (q('[data-role=plane-axis]')).value);
  const names = [['x′', 'y′'], ['y′', 'z′'], ['z′', 'x′']][axis];
  const s = kind === 'strain' ? 'ε' : 'σ';
  const tau = kind === 'strain' ? 'ε' : 'τ';
  q('[data-role=plane-angle-out]').textContent =
    /** @type {HTMLInputElement} */ (q('[data-role=plane-angle]')).value + '°';
  q('[data-role=plane-out]').innerHTML = htmlTable(['componente', 'el programa (precisión simple)', 'fórmula del círculo (ayuda)'], [
    [s + names[0], aid(p[0]), aid(p[5])], [s + names[1], aid(p[1]), aid(2 * p[3] - p[5])],
    [tau + names[0] + names[1], aid(p[2]), aid(p[6])]]) +
    `<p>Círculo del plano: centro ${aid(p[3])}, radio ${aid(p[4])} <span class="x-aid">ayuda</span>. ` +
    'En el diagrama de Mohr, el cuadrado verde es el punto (' + s + names[0] + ', ' + tau + names[0] + names[1] + ') y gira 2·ángulo.</p>';
}
