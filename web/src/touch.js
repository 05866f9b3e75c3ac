// On a touch screen the printed CONTROLLER pad and the HIT button play: the
// pad's left half holds the left arrow, its right half the right arrow, HIT
// holds CTRL, each as long as the finger stays; the engine's input layer
// holds the key for the finger and repeats it like a held key. What a finger
// presses is the engine's rule (input/touch_targets.h): each small control
// takes a target of a touch target's size, so a fingertip a little off the
// printed pad still plays it. Touches elsewhere are left to the page (the lid
// and the buttons take them as mouse presses, through the same targets); the
// mouse never acts on these areas.

import { device } from './engine_tables.js';
import { canvasDevicePoint } from './fit.js';

// The side of a touch target: 48 CSS px, Material Design's minimum touch
// target (48 x 48 dp), larger than Apple's 44 pt.
export const touchTargetCss = 48;

// The touch target's side in device pixels for a canvas shown box.width CSS px across.
export function touchTargetSize(box) {
  return (touchTargetCss * device.width) / box.width;
}

export class TouchPad {
  // canvas: the device's canvas, showing every device pixel; engine: the
  // page's Engine (its touch(finger, code)).
  constructor(canvas, engine) {
    this.canvas = canvas;
    this.engine = engine;
    this.touching = new Map(); // touch identifier → code held
    const options = { passive: false };
    canvas.addEventListener('touchstart', (event) => this.#update(event, false), options);
    canvas.addEventListener('touchmove', (event) => this.#update(event, false), options);
    canvas.addEventListener('touchend', (event) => this.#update(event, true), options);
    canvas.addEventListener('touchcancel', (event) => this.#update(event, true), options);
  }

  #codeOf(touch) {
    const [x, y] = canvasDevicePoint(this.canvas, touch.clientX, touch.clientY);
    return this.engine.touchKey(x, y, touchTargetSize(this.canvas.getBoundingClientRect()));
  }

  // A touch that starts on an area holds its key; sliding to the pad's other
  // half changes the key; sliding off or lifting lets go.
  #update(event, ended) {
    let ours = false;
    for (const touch of event.changedTouches) {
      const id = touch.identifier;
      const before = this.touching.get(id) ?? 0;
      if (event.type !== 'touchstart' && !this.touching.has(id)) continue;
      const now = ended ? 0 : this.#codeOf(touch);
      if (event.type === 'touchstart' && now === 0) continue;
      ours = true;
      if (before !== now) this.engine.touch(id, now);
      if (ended) this.touching.delete(id);
      else this.touching.set(id, now);
    }
    // The touch is the game's: no scrolling, no zoom, no mouse press made of it.
    if (ours && event.cancelable) event.preventDefault();
  }
}
