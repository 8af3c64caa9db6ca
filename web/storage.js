// The program's files: a folder of Emscripten's file system kept in the
// browser's IndexedDB (IDBFS). Every use of the storage waits for the one
// before it. Without IndexedDB the folder stays in memory for the visit.
import { say } from './status.js';

/** @typedef {import('./viraxial.js').ViraxialModule} ViraxialModule */

export const FOLDER = '/viraxial';

/** @type {ViraxialModule | null} */
let Module = null;
let storage = Promise.resolve();
let stored = true;     // the storage works
let unsaved = false;   // the folder holds changes the storage does not

/** @returns {ViraxialModule | null} the module, once loaded */
export const moduleNow = () => Module;
/** @returns {boolean} whether the storage keeps the files between visits */
export const isStored = () => stored;

/**
 * @template T
 * @param {() => Promise<T> | T} work
 * @returns {Promise<T>}
 */
function serial(work) {
  const done = storage.then(work);
  storage = done.then(() => {}, () => {});
  return done;
}

/** @param {boolean} populate */
function sync(populate) {
  return new Promise((resolve, reject) => {
    /** @type {ViraxialModule} */ (Module).FS.syncfs(populate, (error) => (error ? reject(error) : resolve(undefined)));
  });
}

function storageFailed() {
  stored = false;
  say('Este navegador no deja guardar los archivos: se perderán al cerrar la página. ' +
      'Descárguelos con los botones.', true);
}

/** Saves the folder to the storage. */
export const persistFiles = () => serial(async () => {
  if (!stored) return;
  try {
    await sync(false);
    unsaved = false;
  } catch {
    unsaved = true;
    storageFailed();
  }
});

/** Takes what the storage holds (another tab may have saved since), unless
 * the folder holds changes the storage lacks. */
export const refreshFiles = () => serial(async () => {
  if (!stored) return;
  try {
    if (unsaved) {
      await sync(false);
      unsaved = false;
    } else {
      await sync(true);
    }
  } catch {
    storageFailed();
  }
});

/**
 * A file of the folder, or null.
 * @param {string} name
 * @returns {Uint8Array | null}
 */
export function fileBytes(name) {
  try {
    return /** @type {ViraxialModule} */ (Module).FS.readFile(FOLDER + '/' + name);
  } catch {
    return null;
  }
}

/**
 * Writes the files into the folder (with what the storage holds first) and
 * saves it.
 * @param {Record<string, Uint8Array>} files
 */
export async function writeFiles(files) {
  await refreshFiles();
  await serial(async () => {
    for (const [name, bytes] of Object.entries(files)) {
      /** @type {ViraxialModule} */ (Module).FS.writeFile(FOLDER + '/' + name, bytes);
    }
    unsaved = true;
  });
  await persistFiles();
}

/**
 * The folder for the module, from the storage when there is one.
 * @param {ViraxialModule} loaded
 */
export async function openFolder(loaded) {
  Module = loaded;
  const FS = loaded.FS;
  FS.mkdir(FOLDER);
  // Without IndexedDB, Emscripten's IDBFS would stop the module: the
  // folder then stays in memory only, and the page says so.
  /** @type {IDBFactory | null} */
  let indexed;
  try {
    indexed = window.indexedDB;
  } catch {
    indexed = null;
  }
  if (indexed) FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
  FS.chdir(FOLDER);
  if (!indexed) {
    storageFailed();
    return;
  }
  try {
    await serial(() => sync(true));
  } catch {
    storageFailed();
  }
}
