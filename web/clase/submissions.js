// The students' reports as the teacher drops them: Moodle's zip of all submissions, a
// folder, or files. Moodle names each student's work after the student:
//   Full Name_12345_assignsubmission_file/answer.txt    (older: ..._file_/answer.txt)
//   Full Name_12345_assignsubmission_file_answer.txt    (without folders)
// Each report is matched to its student by that name, else by the case it holds.

import { unzipSync } from './vendor/fflate.js';

/** @typedef {{path: string, bytes: Uint8Array}} Dropped */

export const LIMITS = { entries: 5000, fileBytes: 1 << 20, totalBytes: 64 << 20 };

/**
 * The student named by a path, or '' when none is.
 * moodleName('Ana Pérez_12345_assignsubmission_file/answer.txt') -> 'Ana Pérez'
 * @param {string} path
 * @returns {string}
 */
export function moodleName(path) {
  for (const segment of path.split('/')) {
    const m = /^(.+?)_(\d+)_assignsubmission_[a-z]+(?:_.*)?$/i.exec(segment);
    if (m) return m[1].trim();
  }
  return '';
}

/**
 * Whether a file may be a report: a text file (answer.txt, or any .txt).
 * @param {string} path
 * @returns {boolean}
 */
export function mayBeReport(path) {
  return /\.txt$/i.test(path) && !/(^|\/)(__MACOSX\/|\._)/.test(path);
}

/**
 * The files of a zip that may be reports, within the limits; counts of what it held.
 * @param {Uint8Array} bytes
 * @param {string} name
 * @returns {{files: Dropped[], entries: number, skipped: number, error: string}}
 */
export function filesOfZip(bytes, name) {
  let entries = 0;
  let skipped = 0;
  let total = 0;
  /** @type {Record<string, Uint8Array>} */
  let found;
  try {
    found = unzipSync(bytes, {
      filter(file) {
        entries += 1;
        if (file.name.endsWith('/')) return false;
        const take = entries <= LIMITS.entries && mayBeReport(file.name) && file.originalSize <= LIMITS.fileBytes &&
                     total + file.originalSize <= LIMITS.totalBytes;
        if (take) total += file.originalSize;
        else skipped += 1;
        return take;
      },
    });
  } catch (error) {
    return { files: [], entries, skipped, error: '«' + name + '» no se pudo abrir como zip (' + (error instanceof Error ? error.message : String(error)) + ').' };
  }
  const files = Object.entries(found).map(([path, data]) => ({ path, bytes: data }));
  return { files, entries, skipped, error: '' };
}

/**
 * A dropped or chosen item read into files: a zip is opened, a folder walked.
 * @param {File} file
 * @param {string} path
 * @returns {Promise<{files: Dropped[], entries: number, skipped: number, error: string}>}
 */
export async function filesOf(file, path) {
  if (/\.zip$/i.test(file.name) || file.type === 'application/zip') {
    if (file.size > 512 << 20) return { files: [], entries: 1, skipped: 1, error: '«' + file.name + '» pasa de 512 MB.' };
    return filesOfZip(new Uint8Array(await file.arrayBuffer()), file.name);
  }
  if (!mayBeReport(path) || file.size > LIMITS.fileBytes) return { files: [], entries: 1, skipped: 1, error: '' };
  return { files: [{ path, bytes: new Uint8Array(await file.arrayBuffer()) }], entries: 1, skipped: 0, error: '' };
}

/**
 * The files under a dropped folder (the browser's file-system entries), with their paths.
 * @param {any} entry  a FileSystemEntry
 * @param {{file: File, path: string}[]} out
 * @param {number} depth
 * @returns {Promise<void>}
 */
export async function walkEntry(entry, out, depth = 0) {
  if (out.length > LIMITS.entries || depth > 16) return;
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    out.push({ file, path: entry.fullPath.replace(/^\//, '') });
    return;
  }
  const reader = entry.createReader();
  for (;;) {
    /** @type {any[]} */
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (!batch.length) return;
    for (const child of batch) await walkEntry(child, out, depth + 1);
  }
}
