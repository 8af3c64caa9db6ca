// Files handed to the student or the teacher by the browser's download.

/**
 * Offers `blob` for download under `name`.
 * @param {string} name
 * @param {Blob} blob
 */
export function downloadBlob(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

/**
 * Offers bytes (a text file by default) for download under `name`.
 * @param {string} name
 * @param {Uint8Array} bytes
 * @param {string} [type]
 */
export function downloadBytes(name, bytes, type = 'text/plain') {
  downloadBlob(name, new Blob([/** @type {BlobPart} */ (bytes)], { type }));
}

/**
 * Offers a text, encoded in UTF-8, for download under `name`: a table for a
 * spreadsheet by default (text/csv).
 * @param {string} name
 * @param {string} text
 * @param {string} [type]
 */
export function downloadText(name, text, type = 'text/csv;charset=utf-8') {
  downloadBlob(name, new Blob([text], { type }));
}
