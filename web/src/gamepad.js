// Game controllers through the Gamepad API, mapped as on the desktop: d-pad
// and left stick left and right are the arrows, the south and east face
// buttons CTRL, Start is GAME A and Back or the guide button GAME B. Buttons
// are read in the standard layout; a held one repeats like a held key.

import { keyCodes } from './keys.js';

const gameA = 'A';
const gameB = 'B';

// Standard-layout button index → what it holds.
export const buttonMap = new Map([
  [14, keyCodes.left],
  [15, keyCodes.right],
  [0, keyCodes.control],
  [1, keyCodes.control],
  [9, gameA],
  [8, gameB],
  [16, gameB],
]);

// How far the stick leans to press a direction and how far back it comes to
// let go: the desktop's 16384 and 12000 of 32768.
export const stickPress = 16384 / 32768;
export const stickRelease = 12000 / 32768;

export class GamepadInput {
  // held: the page's HeldKeys; gameButton(which, pressed), which 'A' or 'B'.
  // events: where the connections are announced; frames: the frame clock
  // the polling runs on (both the browser's unless a test gives its own).
  constructor(
    held,
    {
      gameButton = () => {},
      getGamepads = () => navigator.getGamepads?.() ?? [],
      events = window,
      frames = { request: (f) => requestAnimationFrame(f) },
    } = {},
  ) {
    this.held = held;
    this.gameButton = gameButton;
    this.getGamepads = getGamepads;
    this.events = events;
    this.frames = frames;
    this.state = new Map(); // pad index → { buttons: Set, left, right }
    this.gamesHeld = { [gameA]: new Set(), [gameB]: new Set() };
    this.polling = false;
  }

  // A controller reports by being read, so one is polled on every animation
  // frame, but only while one is connected: the page without one spends no
  // frame on it. One connected before the page started is polled at once.
  start() {
    this.events.addEventListener('gamepadconnected', () => this.#startPolling());
    // What a controller gone held is let go at once, not at the next frame.
    this.events.addEventListener('gamepaddisconnected', () => this.poll());
    if (this.#anyConnected()) this.#startPolling();
  }

  #anyConnected() {
    return Array.from(this.getGamepads() ?? []).some((pad) => pad && pad.connected);
  }

  #startPolling() {
    if (this.polling) return;
    this.polling = true;
    const loop = () => {
      // The last controller gone: this poll let go of what it held, and the polling ends.
      if (this.poll() === 0) {
        this.polling = false;
        return;
      }
      this.frames.request(loop);
    };
    this.frames.request(loop);
  }

  // Reads every controller once; answers how many are connected.
  poll() {
    const seen = new Set();
    for (const pad of this.getGamepads() ?? []) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      const state = this.state.get(pad.index) ?? { buttons: new Set(), left: false, right: false };
      this.state.set(pad.index, state);
      for (const [index, output] of buttonMap) {
        const pressed = Boolean(pad.buttons[index]?.pressed);
        if (pressed !== state.buttons.has(index)) {
          if (pressed) state.buttons.add(index);
          else state.buttons.delete(index);
          this.#hold(output, `pad:${pad.index}:b${index}`, pressed);
        }
      }
      const x = pad.axes[0] ?? 0;
      const left = x <= -stickPress || (state.left && x < -stickRelease);
      const right = x >= stickPress || (state.right && x > stickRelease);
      // Release before press, so a stick flung across reads as one key up and the other down.
      if (!left && state.left) this.#hold(keyCodes.left, `pad:${pad.index}:stick`, false);
      if (!right && state.right) this.#hold(keyCodes.right, `pad:${pad.index}:stick`, false);
      if (left && !state.left) this.#hold(keyCodes.left, `pad:${pad.index}:stick`, true);
      if (right && !state.right) this.#hold(keyCodes.right, `pad:${pad.index}:stick`, true);
      state.left = left;
      state.right = right;
    }
    // A controller gone lets go of all it held.
    for (const index of [...this.state.keys()]) {
      if (seen.has(index)) continue;
      this.state.delete(index);
      this.held.releaseWhere((holder) => holder.startsWith(`pad:${index}:`));
      for (const game of [gameA, gameB]) this.#releaseGame(game, (h) => h.startsWith(`pad:${index}:`));
    }
    return seen.size;
  }

  #hold(output, holder, pressed) {
    if (typeof output === 'number') {
      this.held.set(output, holder, pressed);
      return;
    }
    const holders = this.gamesHeld[output];
    const wasDown = holders.size > 0;
    if (pressed) holders.add(holder);
    else holders.delete(holder);
    if (holders.size > 0 !== wasDown) this.gameButton(output, !wasDown);
  }

  #releaseGame(game, test) {
    for (const holder of [...this.gamesHeld[game]]) if (test(holder)) this.#hold(game, holder, false);
  }
}
