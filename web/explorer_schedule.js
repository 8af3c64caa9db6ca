// When the explorer's cards are drawn. A change typed, keyed or set draws
// every card at once. While a slider is dragged, the case is computed once
// per animation frame however fast the moves come, and only the cards in
// view (or about to be) are drawn, the longest waiting first, as many as fit
// in a share of the frame (at least one a frame), counting the style, layout
// and paint a card's drawing makes the browser do after it as well as the
// drawing itself, and only one after a frame that ran long; the others are drawn from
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
 * The milliseconds of a frame the drag's work may take: the case, the cards
 * and the style, layout and paint they cause, the rest left to the input's
 * events and the browser (a frame at 60 Hz lasts 16.7).
 */
const BUDGET = 11;
/** A frame that lasted longer than this (in milliseconds) ran long: the next draws one card. */
const LONG_FRAME = 20;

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
 * What the browser's rendering costs after the cards a frame drew: the
 * milliseconds of style, layout and paint per millisecond of drawing, as
 * measured over the last frames (a message posted at the end of a frame's
 * callbacks arrives once the browser has rendered that frame); and whether
 * the last frame ran long.
 * @param {(() => void)[]} listeners what dispose() undoes
 */
function renderCost(listeners) {
  let ratio = 1;
  let measuring = false;
  let lastFrame = 0;
  const channel = new MessageChannel();
  /** @type {{ end: number, drawing: number }} */
  let last = { end: 0, drawing: 0 };
  channel.port1.onmessage = () => {
    measuring = false;
    const rendered = Math.max(0, performance.now() - last.end);
    // Every frame alone would make the figure jump; a mean over a few is steadier.
    if (last.drawing > 0.2) ratio = 0.7 * ratio + 0.3 * Math.min(rendered / last.drawing, 8);
  };
  listeners.push(() => channel.port1.close());
  return {
    /** @returns {number} */
    get ratio() { return ratio; },
    /**
     * Whether the frame before the one whose work begins at `time` ran
     * long: the time between the two beginnings, by the clock (a frame's
     * own time, the moment it was due, may follow a long frame by a mere
     * 16.7 ms); false when the frame before drew nothing.
     * @param {number} time
     */
    long(time) {
      const long = lastFrame > 0 && time - lastFrame > LONG_FRAME;
      lastFrame = time;
      return long;
    },
    /**
     * The frame's callbacks end here, after `drawing` milliseconds of the
     * cards; `done` when no frame follows until asked again.
     * @param {number} drawing
     * @param {boolean} done
     */
    measure(drawing, done) {
      if (done) lastFrame = 0;
      if (measuring || drawing <= 0) return;
      measuring = true;
      last = { end: performance.now(), drawing };
      channel.port2.postMessage(0);
    },
  };
}

/**
 * Draws the cards in view of `behind`, in order, while the frame's budget
 * lasts for the next one (its last drawing and the rendering it causes; at
 * least one a frame, only one when `one`); false when some in view are left.
 * @param {Set<Card>} behind
 * @param {(card: Card) => boolean} inView
 * @param {(card: Card) => void} draw
 * @param {{ started: number, ratio: number, one: boolean }} frame when the frame's work began,
 *   the rendering per millisecond drawn, whether to draw one card only
 * @returns {{ done: boolean, drawing: number }} and how long the cards took
 */
function withinBudget(behind, inView, draw, frame) {
  let drawn = 0;
  let drawing = 0;
  for (const card of Array.from(behind)) {
    if (!inView(card)) continue;
    const before = performance.now();
    // A card never timed yet may be the costliest: it is drawn alone.
    const next = (costs.get(card) ?? BUDGET) * (1 + frame.ratio);
    if (drawn > 0 && (frame.one || before - frame.started + drawing * frame.ratio + next > BUDGET)) {
      return { done: false, drawing };
    }
    draw(card);
    const took = performance.now() - before;
    costs.set(card, took);
    drawing += took;
    ++drawn;
  }
  return { done: true, drawing };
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
  const rendering = renderCost(listeners);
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
    const drawn = withinBudget(behind, inView, drawBehind, { started, ratio: rendering.ratio, one: rendering.long(started) });
    rendering.measure(drawn.drawing, drawn.done);
    if (!drawn.done) ask();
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
