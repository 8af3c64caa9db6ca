// The one contract between the page and the panels beside its console (the
// drawings, the explorer). The page makes each panel explicitly (main.js)
// with the page's services, tells every panel of each step of a run, and
// disposes of them when the page is hidden for good.
//
// One return convention: every notice returns whether the panel now shows
// drawings of the current run for the student to look at (true) or not.
import type { ViraxialModule } from './viraxial.js';

/** What the page offers its panels. */
export interface PageServices {
  /** The status line. */
  say(text: string, warning?: boolean): void;
  /** The module, once loaded. */
  module(): ViraxialModule | null;
  /** A file of the program's folder, or null. */
  readFile(name: string): Uint8Array | null;
  /** Saves the angles to Angles.txt and starts a run. */
  runWithAngles(angles: number[], message: string): Promise<void>;
  /** Writes the files and starts a run that reads them ('started'), or leaves
   *  a run part-way alone ('busy'). */
  runReadingFiles(files: Record<string, string>, message: string):
      Promise<'started' | 'busy' | undefined>;
}

/** A panel beside the console. */
export interface Panel {
  /** The storage has been read at the start. */
  storageReady(): boolean;
  /** A run has begun. */
  runStarted(): boolean;
  /** The module says the run's report is complete (a call made while the run goes on). */
  reportComplete(Module: ViraxialModule): boolean;
  /** The run has ended. */
  runEnded(): boolean;
  /** Lets go of the panel's controls and memory. */
  dispose(): void;
}

/** Makes a panel in its root element. */
export type PanelFactory = (root: HTMLElement, page: PageServices | null) => Panel;
