// The one object the page shows to whoever looks from outside (the browser
// tests, the developer console), as window.viraxial:
//   output, errors   the bytes of standard output and standard error of the
//                    run, exactly as the program wrote them
//   status           the exit status once the run ended, else null
//   waits            the reads of the keyboard begun so far
//   firstWait        the instant the first of them began (performance.now())
//   waiting          whether the program waits for a line now
//   reports          how many times the module said a report was complete
//   terminal, module, layout   the terminal, the module and its page layout
//   drawings         everything the drawings drew
//   explorer         the explorer's last case and its printed texts
//   explorerPanel    the explorer's panel
//   panels           the panel factories by name, for a panel in another root

/**
 * @typedef {object} Debug
 * @property {number[]} output
 * @property {number[]} errors
 * @property {number | null} status
 * @property {number} waits
 * @property {number | undefined} firstWait
 * @property {boolean} waiting
 * @property {number} reports
 * @property {unknown} terminal
 * @property {unknown} module
 * @property {unknown} layout
 * @property {unknown} drawings
 * @property {unknown} explorer
 * @property {unknown} explorerPanel
 * @property {Record<string, unknown>} panels
 */

/** @type {Debug} */
export const debug = {
  output: [], errors: [], status: null, waits: 0, firstWait: undefined, waiting: false, reports: 0,
  terminal: null, module: null, layout: null, drawings: null, explorer: null, explorerPanel: null,
  panels: {},
};
/** @type {Window & { viraxial?: Debug }} */ (window).viraxial = debug;
