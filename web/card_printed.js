// The card "Lo que imprime el programa": the case's report as the program
// prints it, every number from the module's own forms.

const AXIS = ['x', 'y', 'z'];

/**
 * The printed lines.
 * @param {string[]} t the printed texts
 * @param {Record<string, number>} T their layout
 * @param {'force' | 'stress' | 'strain'} kind
 */
export function printedText(t, T, kind) {
  /** @param {number} at */
  const row = (at) => '    ' + t[at] + '  ' + t[at + 1] + '  ' + t[at + 2];
  /** @param {number} at */
  const matrix = (at) => [row(at), row(at + 3), row(at + 6)].join('\n');
  const lines = [];
  lines.push(`TETA = ${t[T.angles]}  BETA = ${t[T.angles + 1]}  PSI = ${t[T.angles + 2]} GRADOS`);
  lines.push('', 'COSENOS DIRECTORES (DCM):', matrix(T.dcm), '', 'ÁNGULOS ENTRE LOS EJES (GRADOS):');
  for (let i = 0; i < 3; ++i) {
    lines.push(`  ${AXIS[i]}''': ` + [0, 1, 2].map((j) => `${AXIS[j]} ${t[T.axang + 3 * i + j]}`).join('   '));
  }
  lines.push('');
  if (kind === 'force') {
    lines.push('FUERZA TRANSFORMADA:');
    for (let i = 0; i < 3; ++i) lines.push(`    F${AXIS[i]}" = ${t[T.fvecn + i]}`);
    lines.push('', 'MODULO DE ESTE VECTOR FUERZA = ' + t[T.fmag]);
  } else if (kind === 'stress') {
    lines.push('EL TENSOR DE TENSIONES TRANSFORMADO ES:', matrix(T.tensn));
  } else {
    lines.push('TRANSFORMADO, DEFORMACIONES ANGULARES TENSORIALES:', matrix(T.tensn), '',
               'TRANSFORMADO, DEFORMACIONES ANGULARES INGENIERILES:', matrix(T.tensnEngineering));
  }
  if (kind !== 'force') {
    lines.push('', `PRIMER INVARIANTE = ${t[T.tinv]}`, `SEGUNDO INVARIANTE = ${t[T.tinv + 1]}`,
               `TERCER INVARIANTE = ${t[T.tinv + 2]}`);
  }
  const stars = [0, 1, 2].filter((i) => t[T.angles + i].includes('*'));
  if (stars.length) lines.push('', STARS);
  return lines.join('\n');
}

/** Why the report shows ***** for an angle. */
export const STARS = '*****: el campo del informe para un ángulo tiene 5 caracteres, y los valores ≤ −100 ' +
  'o ≥ 1000 no caben en él. El programa usa el valor completo en sus cálculos.';
