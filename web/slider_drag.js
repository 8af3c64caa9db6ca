// The explorer's sliders, for fine control: a drag moves the value from
// where it is (the thumb never jumps to the finger or the pointer: the
// browser's own moves of a touched range, to where the finger is, are undone
// before anyone hears of them), at most half a degree a pixel for an angle; the arrow keys add or take a whole step and keep the
// typed decimals (30.5 becomes 31.5), with Shift a tenth of it, Page Up and
// Page Down ten steps.

/** The finest an angle moves per pixel dragged, in degrees. */
const ANGLE_PER_PIXEL = 0.5;

/** @param {number} v @returns {number} v without the noise of binary sums */
const tidy = (v) => Number(v.toPrecision(12));

/**
 * Sets the slider within its range and tells the page, as a move does.
 * @param {HTMLInputElement} slider
 * @param {number} value
 */
function moveTo(slider, value) {
  const v = Math.min(Number(slider.max), Math.max(Number(slider.min), tidy(value)));
  if (Number(slider.value) === v && slider.value !== '') return;
  slider.value = String(v);
  const event = new Event('input', { bubbles: true });
  ours.add(event);
  slider.dispatchEvent(event);
}

/** @type {WeakSet<Event>} the moves made here (the others are the browser's own) */
const ours = new WeakSet();

/**
 * One step of the slider: a degree for an angle, else a two-hundredth of the range.
 * @param {HTMLInputElement} slider
 * @param {boolean} angle
 */
const stepOf = (slider, angle) => (angle ? 1 : (Number(slider.max) - Number(slider.min)) / 400);

/**
 * Makes the slider finely controllable.
 * @param {HTMLInputElement} slider
 * @param {boolean} angle
 * @param {(node: EventTarget, type: string, handler: (event: any) => void) => void} on
 * @param {(dragging: boolean) => void} [told] told when a drag begins and ends
 */
export function fineSlider(slider, angle, on, told) {
  /** @type {{ id: number, x: number, value: number, perPixel: number } | null} */
  let drag = null;
  /** @type {string | null} the value while a press holds the slider */
  let held = null;
  let presses = 0;
  // Registered before the page's listeners: the browser's move of a held
  // slider (a touch sets it where the finger is) is undone and not told.
  on(slider, 'input', (/** @type {Event} */ event) => {
    if (held === null) return;
    if (ours.has(event)) { held = slider.value; return; }
    event.stopImmediatePropagation();
    slider.value = held;
  });
  on(slider, 'pointerdown', (/** @type {PointerEvent} */ event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    held = slider.value;
    ++presses;
    slider.focus();
    slider.setPointerCapture?.(event.pointerId);
    const width = slider.getBoundingClientRect().width || 1;
    const perPixel = (Number(slider.max) - Number(slider.min)) / width;
    drag = { id: event.pointerId, x: event.clientX, value: Number(slider.value),
             perPixel: angle ? Math.min(perPixel, ANGLE_PER_PIXEL) : perPixel };
    told?.(true);
  });
  on(slider, 'pointermove', (/** @type {PointerEvent} */ event) => {
    if (!drag || event.pointerId !== drag.id) return;
    const moved = drag.value + (event.clientX - drag.x) * drag.perPixel;
    moveTo(slider, angle ? Math.round(moved * 10) / 10 : moved);
  });
  const end = (/** @type {PointerEvent} */ event) => {
    // A touch ends with the browser's touchend, after the pointer's end, in
    // the same task: the hold lasts until that task is over.
    const press = presses;
    if (event.pointerType === 'touch') setTimeout(() => { if (press === presses) held = null; }, 0);
    else held = null;
    if (!drag) return;
    drag = null;
    told?.(false);
  };
  on(slider, 'pointerup', end);
  on(slider, 'pointercancel', end);
  on(slider, 'lostpointercapture', end);
  on(slider, 'keydown', (/** @type {KeyboardEvent} */ event) => {
    const sign = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: 10, PageDown: -10 }[event.key];
    if (!sign || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const step = stepOf(slider, angle) * (event.shiftKey ? 0.1 : 1);
    moveTo(slider, Number(slider.value) + sign * step);
  });
}
