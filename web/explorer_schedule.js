// When the explorer's cards are drawn. A change typed, keyed or set draws
// every card at once. While a slider is dragged, the case is computed once
// per animation frame however fast the moves come, and only the cards in
// view (or about to be) are drawn; the others are drawn from the latest
// case when they come into view and, once the drag ends, one at a time while
// the browser is idle. Once drawn, a card is exactly what a change typed
// would have drawn: the same function, from the same case.
//
// For tests and the developer console: root.dataset.behind counts the cards
// not yet drawn from the fields' values (0 when the page shows them all).
import { CARDS, update, updateSome } from './explorer_case.js';

/** @typedef {import('./explorer_fields.js').Explorer} Explorer */
/** @typedef {import('./explorer_case.js').Card} Card */
/** @typedef {import('./explorer_case.js').Computed} Computed */

/** How far outside the view a card counts as in view, so that it is ready when scrolled to. */
const MARGIN = '150px 0px';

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
 * The explorer's drawing schedule.
 * @param {Explorer} x
 * @param {(() => void)[]} listeners what dispose() undoes
 */
export function schedule(x, listeners) {
  /** @type {Set<Element>} */
  const visible = new Set();
  /** @type {Set<Card>} */
  let behind = new Set();
  /** @type {Computed | null} */
  let latest = null;
  let frame = 0;
  let idle = 0;
  let dragging = false;
  /** @param {Card} card */
  const rootOf = (card) => x.q(card.at);
  const count = () => { x.root.dataset.behind = String(frame ? CARDS.length : behind.size); };

  /** @param {Card} card */
  const drawBehind = (card) => {
    behind.delete(card);
    if (latest) card.draw(x, latest);
  };
  const observer = watch(x, visible, () => {
    for (const card of Array.from(behind)) if (visible.has(rootOf(card))) drawBehind(card);
    count();
  }, listeners);
  /** @param {Card} card */
  const inView = (card) => !observer || visible.has(rootOf(card));

  // The cards left behind, one per idle moment, once no drag is on.
  const later = window.requestIdleCallback ?? ((/** @type {() => void} */ f) => setTimeout(f, 50));
  const stopLater = window.cancelIdleCallback ?? clearTimeout;
  const drawRest = () => {
    if (idle || dragging || frame || !behind.size) return;
    idle = later(() => {
      idle = 0;
      if (dragging || frame) return;
      const card = behind.values().next().value;
      if (card) drawBehind(card);
      count();
      drawRest();
    }, { timeout: 1000 });
  };

  const inFrame = () => {
    frame = 0;
    const { c, left } = updateSome(x, inView);
    // Fields the program cannot read leave the cards as they were.
    if (c) { latest = c; behind = new Set(left); }
    count();
    drawRest();
  };
  listeners.push(() => {
    if (frame) cancelAnimationFrame(frame);
    if (idle) stopLater(idle);
    frame = idle = 0;
  });

  return {
    /** Everything from the fields, at once. */
    now() {
      if (frame) cancelAnimationFrame(frame);
      if (idle) stopLater(idle);
      frame = idle = 0;
      update(x, (c) => { if (c) { latest = c; behind.clear(); } });
      count();
    },
    /** A move of a drag: the fields changed, drawn at the next frame. */
    moved() {
      if (!frame) frame = requestAnimationFrame(inFrame);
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
