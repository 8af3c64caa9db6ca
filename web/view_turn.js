// A view of a 3-D drawing turned by the student: a drag with the mouse, a
// finger or a pen turns it half a degree a pixel, the arrow keys ten degrees
// a press; the elevation stays short of the poles.

/** @typedef {{ az: number, el: number }} View degrees */
/** @typedef {(target: EventTarget, type: string, handler: (event: any) => void) => void} Listen */

/** @type {(el: number) => number} */
const clampElevation = (el) => Math.max(-89, Math.min(89, el));

/**
 * Dragging `target` turns `view`; `redraw` draws the new view.
 * @param {View} view
 * @param {Element} target
 * @param {() => void} redraw
 * @param {Listen} listen
 */
export function turnByDrag(view, target, redraw, listen) {
  /** @type {{ x: number, y: number, az: number, el: number } | null} */
  let from = null;
  listen(target, 'pointerdown', (/** @type {PointerEvent} */ event) => {
    from = { x: event.clientX, y: event.clientY, az: view.az, el: view.el };
    target.setPointerCapture(event.pointerId);
  });
  listen(target, 'pointermove', (/** @type {PointerEvent} */ event) => {
    if (!from) return;
    view.az = from.az - (event.clientX - from.x) * 0.5;
    view.el = clampElevation(from.el + (event.clientY - from.y) * 0.5);
    redraw();
  });
  const end = () => { from = null; };
  listen(target, 'pointerup', end);
  listen(target, 'pointercancel', end);
}

/** @type {Record<string, number[]>} */
const TURNS = { ArrowLeft: [10, 0], ArrowRight: [-10, 0], ArrowUp: [0, -10], ArrowDown: [0, 10] };

/**
 * An arrow key turns `view` ten degrees; false for any other key.
 * @param {View} view
 * @param {KeyboardEvent} event
 */
export function turnByKey(view, event) {
  const turn = TURNS[event.key];
  if (!turn) return false;
  event.preventDefault();
  view.az += turn[0];
  view.el = clampElevation(view.el + turn[1]);
  return true;
}
