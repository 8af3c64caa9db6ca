// The one contract between the page and the panels beside its console (the
// drawings, the explorer). The page makes each panel explicitly (main.js) with
// the page's services, tells every panel of each step of a run, and disposes
// of them when the page is hidden for good.
//
// One return convention: every notice returns whether the panel now shows
// drawings of the current run for the student to look at (true) or not.

/** @typedef {import('./viraxial.js').ViraxialModule} ViraxialModule */

/**
 * What the page offers its panels.
 * @typedef {object} PageServices
 * @property {(text: string, warning?: boolean) => void} say the status line
 * @property {() => ViraxialModule | null} module the module, once loaded
 * @property {(name: string) => Uint8Array | null} readFile a file of the program's folder
 * @property {(angles: number[], message: string) => Promise<void>} runWithAngles
 *   saves the angles to Angles.txt and starts a run
 * @property {(files: Record<string, string>, message: string) => Promise<'started' | 'busy' | undefined>} runReadingFiles
 *   writes the files and starts a run that reads them ('started'), or leaves a
 *   run part-way alone ('busy')
 */

/**
 * A panel beside the console.
 * @typedef {object} Panel
 * @property {() => boolean} storageReady the storage has been read at the start
 * @property {() => boolean} runStarted a run has begun
 * @property {(Module: ViraxialModule) => boolean} reportComplete the module says the
 *   run's report is complete (a call made while the run goes on)
 * @property {() => boolean} runEnded the run has ended
 * @property {() => void} dispose lets go of the panel's controls and memory
 */

/**
 * Makes a panel in its root element.
 * @typedef {(root: HTMLElement, page: PageServices | null) => Panel} PanelFactory
 */

export {};
