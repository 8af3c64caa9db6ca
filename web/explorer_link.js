// A case in a link: #caso=T;TETA,BETA,PSI;components (each value the
// shortest decimal of its single-precision value; components as the
// dialogue asks for them), written, copied, and read back.

/** @typedef {import('./explorer_calls.js').ExplorerCalls} ExplorerCalls */

/** A number as a link writes it: the point as decimal mark, an optional exponent. */
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/**
 * The link's fragment of a case, without "#".
 * @param {ExplorerCalls} api
 * @param {number} itype
 * @param {number[]} values
 */
export function linkOf(api, itype, values) {
  /** @param {number} x */
  const s = (x) => api.shortest(x);
  const angles = values.slice(0, 3).map(s).join(',');
  const parts = itype === 1 ? values.slice(3, 6) : values.slice(6, 12);
  return 'caso=' + itype + ';' + angles + ';' + parts.map(s).join(',');
}

/**
 * The case of a link's fragment: the fields' texts, null when the fragment
 * holds no case, or the reason in Spanish.
 * @param {ExplorerCalls} api
 * @param {string} hash
 * @returns {{ itype: number, angles: string[], parts: string[] } | { error: string } | null}
 */
export function parseLink(api, hash) {
  const fragment = String(hash || '').replace(/^#/, '');
  // Another fragment (a section of the page, "#explorer") holds no case.
  if (!fragment || !/^(caso|%)/i.test(fragment)) return null;
  let text;
  try {
    text = decodeURIComponent(fragment);
  } catch {
    return { error: 'El enlace está dañado (tiene caracteres que no se pueden leer).' };
  }
  const m = /^caso=([^;]*);([^;]*);([^;]*)$/.exec(text);
  if (!m) return { error: 'El enlace no describe un caso: se espera «#caso=tipo;TETA,BETA,PSI;componentes».' };
  const itype = /** @type {Record<string, number>} */ ({ 1: 1, 2: 2, 3: 3 })[m[1]];
  if (!itype) return { error: 'El tipo del enlace debe ser 1 (fuerza), 2 (tensiones) o 3 (deformaciones).' };
  const angles = m[2].split(',');
  const parts = m[3].split(',');
  if (angles.length !== 3) return { error: 'El enlace debe dar tres ángulos: TETA, BETA y PSI.' };
  const wanted = itype === 1 ? 3 : 6;
  if (parts.length !== wanted) {
    return { error: 'El enlace debe dar ' + wanted + ' componentes para ' +
             (itype === 1 ? 'una fuerza.' : itype === 2 ? 'un tensor de tensiones.' : 'un tensor de deformaciones.') };
  }
  for (const v of angles.concat(parts)) {
    // One plain number each: the reader would take letters (T, F) or a
    // control character (%00) for something else than what the link says.
    if (v.length <= 40 && !NUMBER.test(v)) {
      const shown = Array.from(v, (c) => (c.charCodeAt(0) < 0x20 || c.charCodeAt(0) === 0x7f
        ? '%' + c.charCodeAt(0).toString(16).padStart(2, '0').toUpperCase() : c)).join('');
      return { error: 'El enlace tiene «' + shown.slice(0, 40) + '» donde va un número escrito con cifras ' +
               '(como 30, -12.5 o 1e-6): el programa lo leería de otro modo, así que no se toma.' };
    }
    if (v.length > 40 || api.read(v).status !== api.L.field.ok) {
      return { error: 'El enlace tiene un valor que el programa no puede leer: «' + v.slice(0, 40) + '».' };
    }
  }
  return { itype, angles, parts };
}

/**
 * Copies the link of the case to the clipboard, or leaves it selected in
 * its box to copy by hand; says which in `message`.
 * @param {string} url
 * @param {HTMLInputElement} box
 * @param {HTMLElement} message
 */
export function copyLink(url, box, message) {
  box.value = url;
  const byHand = () => { box.select(); message.textContent = 'Copie el enlace del cuadro (Ctrl+C).'; };
  if (navigator.clipboard && window.isSecureContext) {
    navigator.clipboard.writeText(url).then(() => {
      message.textContent = 'Enlace copiado: quien lo abra verá este mismo caso.';
    }, byHand);
  } else {
    byHand();
  }
}
