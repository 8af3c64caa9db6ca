// When the explorer's cards are drawn. A change typed, keyed or set draws
// every card at once. While a slider is dragged, the case is computed once
// per animation frame however fast the moves come, and only the cards in
// view (or about to be) are drawn, the longest waiting first, as many as fit
// in a share of the frame (at least one a frame); the others are drawn from
// the latest case when they come into view and, once the drag ends, one at
// a time while the browser is idle. Once drawn, a card is exactly what a
// change typed would have drawn: the same function, from the same case.
//
// For tests and the developer console: root.dataset.behind counts the cards
// not yet drawn from the fields' values (0 when the page shows them all).
import { CARDS, cardsOf, compute, finish, update } from './explorer_case.js';

/** @typedef {import('./explorer_fields.js').Explorer} Explorer */
/** @typedef {import('./explorer_case.js').Card} Card */
/** @typedef {import('./explorer_case.js').Computed} Computed */

/** How far outside the view a card counts as in view, so that it is ready when scrolled to. */
const MARGIN = '150px 0px';
/**
 * The milliseconds of a frame the drag's drawing may take, the rest left to
 * the browser's style, layout and paint (a frame at 60 Hz lasts 16.7).
 */
const BUDGET = 7;

/**
 * The cards in view, kept in `visible` (null without IntersectionObserver:
 * every card then counts as in view).
 * @param {Explorer} x
 * @param {Set<Element>} visible
 * @param {() => void} changed
 * @param {(() => void)[]} listeners
 */
function watch(x, visible, changed, listeners) {
  const Observer = window.IntersectionObserver;
  if (!Observer) return null;
  const observer = new Observer((entries) => {
    for (const e of entries) {
      if (e.isIntersecting) visible.add(e.target); else visible.delete(e.target);
    }
    changed();
  }, { rootMargin: MARGIN });
  for (const card of CARDS) observer.observe(x.q(card.at));
  listeners.push(() => observer.disconnect());
  return observer;
}

/**
 * Work done one piece per idle moment of the browser while `wanted()` holds.
 * @param {() => boolean} wanted
 * @param {() => void} piece
 */
function idleDrawer(wanted, piece) {
  const later = window.requestIdleCallback ?? ((/** @type {() => void} */ f) => setTimeout(f, 50));
  const cancel = window.cancelIdleCallback ?? clearTimeout;
  let idle = 0;
  const start = () => {
    if (idle || !wanted()) return;
    idle = later(() => {
      idle = 0;
      if (!wanted()) return;
      piece();
      start();
    }, { timeout: 1000 });
  };
  const stop = () => {
    if (idle) cancel(idle);
    idle = 0;
  };
  return { start, stop };
}

/** @type {WeakMap<Card, number>} how long each card took to draw, the last time */
const costs = new WeakMap();

/**
 * Draws the cards in view of `behind`, in order, while the frame's budget
 * lasts for the next one (its last drawing's time; at least one a frame);
 * false when some in view are left.
 * @param {Set<Card>} behind
 * @param {(card: Card) => boolean} inView
 * @param {(card: Card) => void} draw
 * @param {number} started when the frame's work began
 */
function withinBudget(behind, inView, draw, started) {
  let drawn = 0;
  for (const card of Array.from(behind)) {
    if (!inView(card)) continue;
    const before = performance.now();
    if (drawn > 0 && before - started + (costs.get(card) ?? 0) > BUDGET) return false;
    draw(card);
    costs.set(card, performance.now() - before);
    ++drawn;
  }
  return true;
}

/**
 * The explorer's drawing schedule.
 * @param {Explorer} x
 * @param {(() => void)[]} listeners what dispose() undoes
 */
export function schedule(x, listeners) {
  /** @type {Set<Element>} */
  const visible = new Set();
  /** @type {Set<Card>} the cards not drawn from `latest`, the longest waiting first */
  let behind = new Set();
  /** @type {Computed | null} */
  let latest = null;
  let frame = 0;
  let dragging = false;
  let moved = false;
  /** @param {Card} card */
  const rootOf = (card) => x.q(card.at);
  const count = () => { x.root.dataset.behind = String(moved ? CARDS.length : behind.size); };
  /** @param {Card} card */
  const drawBehind = (card) => {
    behind.delete(card);
    if (latest) card.draw(x, latest);
  };
  const observer = watch(x, visible, () => {
    if (!dragging) for (const card of Array.from(behind)) if (visible.has(rootOf(card))) drawBehind(card);
    if (dragging && behind.size) ask();
    count();
  }, listeners);
  /** @param {Card} card */
  const inView = (card) => !observer || visible.has(rootOf(card));

  const rest = idleDrawer(() => !dragging && !frame && behind.size > 0, () => {
    drawBehind(/** @type {Card} */ (behind.values().next().value));
    count();
  });
  const drawRest = rest.start;
  // A frame of the drag: the case of the fields when they moved, then the
  // cards in view that wait, within the budget.
  const inFrame = () => {
    frame = 0;
    const started = performance.now();
    if (moved) {
      moved = false;
      const c = compute(x);
      // Fields the program cannot read leave the cards as they were.
      if (c) { latest = c; behind = new Set([...behind, ...cardsOf(c)]); }
      finish(x, started);
    }
    if (!withinBudget(behind, inView, drawBehind, started)) ask();
    count();
    drawRest();
  };
  const ask = () => { if (!frame) frame = requestAnimationFrame(inFrame); };
  const stop = () => { if (frame) cancelAnimationFrame(frame); rest.stop(); frame = 0; moved = false; };
  listeners.push(stop);

  const now = () => {
    stop();
    update(x, (c) => { if (c) { latest = c; behind.clear(); } });
    count();
    // Fields the program cannot read leave behind what a drag left behind.
    drawRest();
  };
  return {
    /** Everything from the fields, at once. */
    now,
    /** Every card drawn from the fields now, when some are behind (before an export or a print). */
    flush() { if (moved || behind.size) now(); },
    /** A move of a drag: the fields changed, computed and drawn at the next frame. */
    moved() {
      moved = true;
      ask();
      count();
    },
    /** @param {boolean} on whether a slider is being dragged */
    drag(on) {
      dragging = on;
      if (!on) drawRest();
    },
    get dragging() { return dragging; },
  };
}

/** @typedef {ReturnType<typeof schedule>} Schedule */
