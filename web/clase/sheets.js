// The sheets to hand out, one A4 page per student: the name, the case as it is typed
// at the program, what to hand in, and the link to the case as a QR code
// (qrcode-generator, from npm).

import qrcode from './vendor/qrcode.mjs';
import { TYPE_NAMES, dialogueOf } from './cases.js';
import { COMPONENT_NAMES } from './fields.js';

const SVG = 'http://www.w3.org/2000/svg';

/**
 * The QR code of a text as an SVG element: dark modules as one path, a quiet zone of
 * four modules.
 * @param {string} text
 * @returns {SVGSVGElement}
 */
export function qrSvg(text) {
  const qr = qrcode(0, 'M');
  qr.addData(text, 'Byte');
  qr.make();
  const n = qr.getModuleCount();
  let d = '';
  for (let r = 0; r < n; ++r) for (let c = 0; c < n; ++c) if (qr.isDark(r, c)) d += 'M' + (c + 4) + ' ' + (r + 4) + 'h1v1h-1z';
  const svg = /** @type {SVGSVGElement} */ (document.createElementNS(SVG, 'svg'));
  svg.setAttribute('viewBox', '0 0 ' + (n + 8) + ' ' + (n + 8));
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', 'Código QR del enlace al caso');
  svg.setAttribute('shape-rendering', 'crispEdges');
  const back = document.createElementNS(SVG, 'rect');
  back.setAttribute('width', String(n + 8));
  back.setAttribute('height', String(n + 8));
  back.setAttribute('fill', '#fff');
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', d);
  path.setAttribute('fill', '#000');
  svg.append(back, path);
  return svg;
}

/**
 * @param {string} tag
 * @param {string} text
 * @param {string} [className]
 * @returns {HTMLElement}
 */
function element(tag, text, className) {
  const e = document.createElement(tag);
  e.textContent = text;
  if (className) e.className = className;
  return e;
}

/**
 * One student's sheet.
 * @param {import('./classset.js').Entry} entry
 * @returns {HTMLElement}
 */
export function sheetOf(entry) {
  const c = entry.case;
  const sheet = document.createElement('section');
  sheet.className = 'sheet';
  sheet.append(element('h2', 'VIRAXIAL: el caso de ' + entry.student.name));
  sheet.append(element('p', 'Cantidad: ' + TYPE_NAMES[c.itype].toLowerCase() + ' (tipo ' + c.itype + ').'));
  const table = document.createElement('table');
  const names = ['TETA', 'BETA', 'PSI', ...COMPONENT_NAMES[c.itype]];
  const values = c.angles.concat(c.parts);
  names.forEach((name, i) => {
    const row = table.insertRow();
    row.append(element('th', name), element('td', values[i]));
  });
  const data = document.createElement('div');
  data.append(element('h3', 'Los datos'), table);
  if (c.itype === 3) data.append(element('p', 'γ: las deformaciones angulares ingenieriles, como las pide el programa.'));
  const typed = document.createElement('div');
  typed.append(element('h3', 'Lo que se escribe en el programa, línea a línea'),
               element('pre', dialogueOf(c).join('\n'), 'typed'));
  const body = document.createElement('div');
  body.className = 'sheet-body';
  body.append(data, typed);
  sheet.append(body);
  sheet.append(element('h3', 'Qué entregar'));
  sheet.append(element('p', 'El archivo answer.txt que deja el programa en su carpeta, tal como lo escribe, ' +
                            'sin editarlo, en la tarea del curso. Con él, el cálculo a mano de los cosenos ' +
                            'directores y de la cantidad transformada.'));
  const link = document.createElement('div');
  link.className = 'sheet-link';
  link.append(qrSvg(entry.link), element('p', entry.link, 'url'));
  sheet.append(link);
  return sheet;
}
