// The tables of the drawings: the direction cosines, the force in both
// systems, the principal values and axes, the measures, the angles to the
// principal axes and Mohr's points, every number in the report's form.
import { ANGLE, axisName } from './scenes.js';

/** @typedef {import('./drawings_data.js').DrawingData} DrawingData */

/**
 * A table of rows, the first cell of each a heading.
 * @param {string[][]} rows
 * @param {string[]} [head]
 */
export function table(rows, head) {
  const t = document.createElement('table');
  if (head) {
    const tr = t.createTHead().insertRow();
    for (const h of head) {
      const th = document.createElement('th');
      th.textContent = h;
      tr.appendChild(th);
    }
  }
  const body = t.createTBody();
  for (const row of rows) {
    const tr = body.insertRow();
    row.forEach((cell, i) => {
      const c = document.createElement(i === 0 ? 'th' : 'td');
      c.textContent = cell;
      if (i > 0) c.className = 'number';
      tr.appendChild(c);
    });
  }
  return t;
}

/**
 * The force's table and magnitude.
 * @param {(id: string) => HTMLElement} find
 * @param {Record<string, any>} t the numbers' texts
 */
function fillForce(find, t) {
  find('force-table').replaceChildren(table([
    ['Fx', t.force.old[0], t.force.new[0]],
    ['Fy', t.force.old[1], t.force.new[1]],
    ['Fz', t.force.old[2], t.force.new[2]],
  ], ['componente', 'en x-y-z (Fx, Fy, Fz)', "en x'''-y'''-z''' (Fx''', Fy''', Fz''')"]));
  find('force-magnitude').textContent =
      `Magnitud |F| = ${t.force.magnitude.trim()} (la del informe, de las componentes en x'''-y'''-z''').`;
}

/**
 * What Mohr's diagram of a run draws, in words.
 * @param {boolean} strain
 */
export function mohrCaption(strain) {
  return (strain
    ? 'Puntos azules: las deformaciones principales ε1, ε2, ε3; la línea de puntos, γmáx/2 en lo alto del ' +
      'círculo mayor. '
    : 'Puntos azules: las tensiones principales σ1, σ2, σ3; la línea de puntos, τmáx en lo alto del ' +
      'círculo mayor. ') +
    "Puntos negros: los planos normales a x, y, z; anillos naranjas: los planos normales a x''', y''', z'''. " +
    'Un nombre apartado de su punto va unido a él por una línea fina. ' +
    (strain ? 'En vertical, γ/2: la magnitud de la deformación cortante (tensorial) del plano.'
            : 'En vertical, la magnitud del vector cortante del plano.');
}

/**
 * The principal values, axes, measures and angles; Mohr's points.
 * @param {(id: string) => HTMLElement} find
 * @param {DrawingData} data
 */
function fillPrincipal(find, data) {
  const strain = data.kind === 'strain';
  const q = /** @type {import('./drawings_data.js').Principal} */ (data.principal);
  const p = data.text.principal;
  const sym = strain ? 'ε' : 'σ';
  find('principal-title').textContent =
      strain ? 'Deformaciones y ejes principales' : 'Tensiones y ejes principales';
  find('principal-note').textContent = strain
      ? 'Con las componentes tensoriales del tensor de deformaciones: ε = γ/2 fuera de la diagonal.'
      : '';
  find('principal-table').replaceChildren(table(
      [0, 1, 2].map((k) => [`${sym}${k + 1}`, p.values[k]]),
      [strain ? 'deformación' : 'tensión', 'valor principal']));
  find('principal-axes-table').replaceChildren(table(
      [0, 1, 2].map((k) => [`n${k + 1}`].concat(p.axes[k])), ['eje', 'x', 'y', 'z']));
  const measures = strain
      ? [['γmáx = ε1 − ε3 (distorsión angular máxima)', p.gammaMax]]
      : [['τmáx = (σ1 − σ3)/2 (tensión cortante máxima)', p.maxShear],
         ['σVM (tensión equivalente de von Mises)', p.vonMises],
         ['σoct (tensión normal octaédrica)', p.octNormal],
         ['τoct (tensión cortante octaédrica)', p.octShear]];
  find('measures-table').replaceChildren(table(measures));
  find('principal-angles').replaceChildren(table(
      ANGLE.map((name, i) => [name, p.angles[i]]), ['ángulo', 'grados']));
  find('quarter-turn').textContent = q.quarterTurn
      ? 'Aquí BETA = ±90: se aplicó esa regla (PSI = 0).' : '';
  const principal = find('principal');
  principal.dataset.values = JSON.stringify(q.values);
  principal.dataset.axes = JSON.stringify(q.axes);
  principal.dataset.angles = JSON.stringify(q.angles);
  find('mohr-title').textContent = strain
      ? 'Círculos de Mohr de las deformaciones (ε, γ/2)' : 'Círculos de Mohr (σ, τ)';
  /** @type {HTMLElement} */ (find('mohr').querySelector('.hint')).textContent = mohrCaption(strain);
  const mohrView = find('mohr-view');
  mohrView.dataset.circles = JSON.stringify(q.circles);
  mohrView.dataset.points = JSON.stringify({ old: q.oldPoints, new: q.newPoints });
  /** @param {string} name */
  const plane = (name) => `plano normal a ${name}`;
  find('mohr-table').replaceChildren(table(
      [0, 1, 2].map((i) => [plane(axisName(i, 0))].concat(p.oldPoints[i]))
          .concat([0, 1, 2].map((i) => [plane(axisName(i, 3))].concat(p.newPoints[i]))),
      ['plano', strain ? 'ε (normal)' : 'σ (normal)', strain ? 'γ/2 (cortante)' : 'τ (cortante)']));
}

/**
 * Every table of the run's drawings, and which cards show.
 * @param {(id: string) => HTMLElement} find
 * @param {DrawingData} data
 */
export function fillTables(find, data) {
  const t = data.text;
  find('dcm-table').replaceChildren(table(
      t.dcm.map((/** @type {string[]} */ row, /** @type {number} */ i) => [axisName(i, 3)].concat(row)),
      ['eje', 'x', 'y', 'z']));
  const force = data.kind === 'force';
  find('force').hidden = !force;
  find('principal').hidden = force;
  find('mohr').hidden = force;
  /** @type {HTMLElement} */ (find('show-principal').parentElement).hidden = force;
  if (force) fillForce(find, t);
  else fillPrincipal(find, data);
}
