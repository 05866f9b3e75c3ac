// On a touch screen the printed CONTROLLER pad and the HIT button play: the
// pad's left half holds the left arrow, its right half the right arrow, HIT
// holds CTRL, each as long as the finger stays; the engine's input layer
// holds the key for the finger and repeats it like a held key.
// Touches elsewhere are left to the page (the lid and the buttons take them
// as mouse presses); the mouse never acts on these areas.

import { keyCodes } from './keys.js';
import { device } from './engine_tables.js';

// The device rectangles that play, from the engine's element table.
export function touchAreas(elements) {
  const byName = (name) => elements.find((e) => e.name === name);
  const pad = byName('Sh_Movement');
  const hit = byName('Puls_Hit');
  const half = Math.floor(pad.width / 2);
  return [
    { code: keyCodes.left, left: pad.left, top: pad.top, width: half, height: pad.height },
    { code: keyCodes.right, left: pad.left + half, top: pad.top, width: pad.width - half, height: pad.height },
    { code: keyCodes.control, left: hit.left, top: hit.top, width: hit.width, height: hit.height },
  ];
}

// The key code of the area at device pixel x, y, or 0.
export function codeAt(areas, x, y) {
  const area = areas.find((a) => x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height);
  return area ? area.code : 0;
}

export class TouchPad {
  // canvas: the device's canvas, showing every device pixel; engine: the
  // page's Engine (its touch(finger, code)).
  constructor(canvas, engine, elements) {
    this.canvas = canvas;
    this.engine = engine;
    this.areas = touchAreas(elements);
    this.touching = new Map(); // touch identifier → code held
    const options = { passive: false };
    canvas.addEventListener('touchstart', (event) => this.#update(event, false), options);
    canvas.addEventListener('touchmove', (event) => this.#update(event, false), options);
    canvas.addEventListener('touchend', (event) => this.#update(event, true), options);
    canvas.addEventListener('touchcancel', (event) => this.#update(event, true), options);
  }

  #codeOf(touch) {
    const rect = this.canvas.getBoundingClientRect();
    const x = Math.floor(((touch.clientX - rect.left) * device.width) / rect.width);
    const y = Math.floor(((touch.clientY - rect.top) * device.height) / rect.height);
    return codeAt(this.areas, x, y);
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
