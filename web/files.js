// The files' buttons: answer.txt, Angles.txt and Tensor.txt downloaded;
// Angles.txt and Tensor.txt uploaded (up to 1 MB) and read at once by the
// program's own reader, saying what a run told to read them will make of
// them; the whole report copied.
import { checkFile, pageLayout } from './bridge.js';
import { downloadBytes } from './download.js';
import { plain } from './numbers.js';
import { copyText } from './copy.js';
import { say } from './status.js';
import { fileBytes, isStored, moduleNow, refreshFiles, writeFiles } from './storage.js';
import { latin1 } from './terminal.js';

/** @typedef {import('./viraxial.js').ViraxialModule} ViraxialModule */

const MAX_UPLOAD = 1 << 20;

/** @param {string} name */
async function download(name) {
  if (!moduleNow()) return;
  await refreshFiles();
  const bytes = fileBytes(name);
  if (bytes === null) {
    say('Todavía no existe ' + name + (name === 'answer.txt'
        ? ': se escribe al final de cada ejecución.' : ': se guarda al confirmar los datos.'));
    return;
  }
  downloadBytes(name, bytes);
}

// What the program will make of an uploaded file when told to read it, by
// its own reader (viraxial_check_file), in Spanish.
/** @type {Record<string, string>} */
const WHY = {
  end: 'se acaba antes de tiempo (está vacío o le faltan números)',
  syntax: 'tiene algo que no es un número donde se espera uno',
  conversion: 'tiene un número demasiado grande (más de unos 3.4E38)',
  read: 'no se pudo leer',
};
/** @type {Record<string, string>} */
const REPORT = { end: '24', syntax: '59', conversion: '64', read: '39' };
/** @type {Record<string, string>} */
const QUESTION = {
  'Angles.txt': '«LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO?»',
  'Tensor.txt': '«SE DEFINIRA EL TENSOR DESDE UN ARCHIVO?»',
};
/** @param {number[]} values */
const listed = (values) => values.map((x) => plain(x, 7)).join(', ');

/**
 * @param {ViraxialModule} Module
 * @param {string} name
 * @param {Uint8Array} bytes
 * @returns {{ read: boolean, text: string }}
 */
function uploadVerdict(Module, name, bytes) {
  const L = pageLayout(Module);
  const file = name === 'Angles.txt' ? L.file.angles : L.file.tensor;
  const { check, itype, why, values } = checkFile(Module, file, bytes);
  const answer = 'si se responde S a ' + QUESTION[name];
  const reason = WHY[why ?? ''];
  if (check === L.check.read && file === L.file.angles) {
    return { read: true, text: `El programa leerá TETA = ${plain(values[0], 7)}, BETA = ` +
             `${plain(values[1], 7)} y PSI = ${plain(values[2], 7)} grados ${answer}.` };
  }
  if (check === L.check.read) {
    const kind = itype === 1 ? 'un vector fuerza'
        : itype === 2 ? 'un tensor de tensiones' : 'un tensor de deformaciones';
    const what = itype === 1 ? `(${listed(values.slice(0, 3))})`
        : [0, 1, 2].map((i) => `fila ${i + 1}: ${listed(values.slice(3 * i, 3 * i + 3))}`).join('; ');
    return { read: true, text: `El programa leerá ${kind} (tipo ${itype}) ${what} ${answer}.` };
  }
  if (check === L.check.apology) {
    return { read: false, text: `El programa no lo leerá: ${reason}. Si se responde S, ` +
             'contestará «***LO SIENTO!!***» y pedirá los datos por el teclado.' };
  }
  return { read: false, text: `El programa leerá el tipo ${itype}, pero sus componentes ` +
           `no: ${reason}. Si se responde S, la ejecución terminará con el informe de fallo ` +
           `${REPORT[why ?? '']}.` };
}

/**
 * @param {string} name
 * @param {File | undefined} file
 */
async function upload(name, file) {
  const Module = moduleNow();
  if (!Module || !file) return;
  if (file.size > MAX_UPLOAD) {
    say('El archivo es demasiado grande para ' + name + ' (más de 1 MB).', true);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  await writeFiles({ [name]: bytes });
  const verdict = uploadVerdict(Module, name, bytes);
  const stored = isStored();
  const comma = commaMet(bytes);
  say('Se subió ' + name + ' (' + bytes.length + ' bytes). ' + comma + verdict.text +
      (stored ? '' : ' Este navegador no lo guardará entre visitas.'), !verdict.read || !stored || !!comma);
  // The explorer takes the files as the program reads them.
  window.dispatchEvent(new CustomEvent('viraxial-files-uploaded', { detail: name }));
}

/**
 * A comma between two digits in an uploaded file, named: to the program it
 * separates values ("30,5" is 30 and 5).
 * @param {Uint8Array} bytes
 */
function commaMet(bytes) {
  const text = new TextDecoder('latin1').decode(bytes.subarray(0, 4096));
  const word = /[^\s]*\d,\d[^\s]*/.exec(text);
  if (!word) return '';
  const parts = word[0].split(',').filter((v) => v);
  return `En «${word[0]}» la coma separa valores: el programa lee ${parts.join(' y ')} como números ` +
    `distintos; la marca decimal es el punto (${word[0].replace(/(\d),(\d)/g, '$1.$2')}). `;
}

// The whole report, as the program saved it in answer.txt.
async function copyReport() {
  if (!moduleNow()) return;
  await refreshFiles();
  const bytes = fileBytes('answer.txt');
  if (bytes === null) {
    say('Todavía no hay informe: se escribe en answer.txt al final de cada ejecución.');
    return;
  }
  copyText(latin1(bytes).replace(/\r\n/g, '\n'), 'Se copió el informe (answer.txt) al portapapeles.');
}

/** The buttons of the files and the report. */
export function bindFiles() {
  /** @type {HTMLElement} */ (document.getElementById('copy-report'))
    .addEventListener('click', copyReport);
  document.querySelectorAll('[data-download]').forEach((button) => {
    const name = /** @type {string} */ (/** @type {HTMLElement} */ (button).dataset.download);
    button.addEventListener('click', () => download(name));
  });
  document.querySelectorAll('[data-upload]').forEach((element) => {
    const input = /** @type {HTMLInputElement} */ (element);
    input.addEventListener('change', async () => {
      await upload(/** @type {string} */ (input.dataset.upload), input.files?.[0]);
      input.value = '';
    });
  });
}
