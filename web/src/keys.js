// The keys that play, from any source (keyboard, touch, game controller), as
// the engine's key codes: 37 left, 39 right, 17 CTRL. Any number of holders
// may hold the same key; it goes down with the first and up with the last.
// The key pressed last repeats while held (after 500 ms, 30 times a second),
// CTRL included: a browser on some systems never repeats it, and the
// engine's rules for a held CTRL count on its repeats.

export const keyCodes = { left: 37, right: 39, control: 17 };

// Keyboard keys by KeyboardEvent.key: the arrows wherever they are (the
// keypad's too), either Control key as CTRL.
export const keyboardCodes = {
  ArrowLeft: keyCodes.left,
  ArrowRight: keyCodes.right,
  Control: keyCodes.control,
};

// The page's own keys, which no game key can be: P and Pause pause and
// resume, M mutes and unmutes (by what the key gives, either case).
export const windowKeys = { p: 'pause', pause: 'pause', m: 'mute' };

// What a key press asks of the page ('pause', 'mute'), or null: keys typed
// into a form control and those with Alt or Meta are not the page's.
export function windowKeyAction(event) {
  if (event.altKey || event.metaKey || formControls.has(event.target?.tagName)) return null;
  return windowKeys[event.key?.toLowerCase()] ?? null;
}

const browserTimers = {
  setTimeout: (fn, ms) => setTimeout(fn, ms),
  clearTimeout: (id) => clearTimeout(id),
};

export class HeldKeys {
  // sink: { keyDown(code, repeat), keyUp(code) }
  constructor(sink, { delay = 500, interval = 33, timers = browserTimers } = {}) {
    this.sink = sink;
    this.delay = delay;
    this.interval = interval;
    this.timers = timers;
    this.holders = new Map(); // code → Set of holders
    this.repeating = 0;
    this.timer = null;
  }

  // A holder takes or lets go of a key. timed: this object times the key's
  // repeats; false when the source repeats it itself (see sourceRepeat).
  set(code, holder, held, { timed = true } = {}) {
    if (!this.holders.has(code)) this.holders.set(code, new Set());
    const holders = this.holders.get(code);
    const wasDown = holders.size > 0;
    if (held) holders.add(holder);
    else holders.delete(holder);
    const down = holders.size > 0;
    if (down === wasDown) return;
    if (down) {
      this.#stopRepeat();
      this.repeating = code;
      if (timed) this.timer = this.timers.setTimeout(() => this.#repeat(), this.delay);
      this.sink.keyDown(code, false);
    } else {
      if (this.repeating === code) {
        this.#stopRepeat();
        this.repeating = 0;
      }
      this.sink.keyUp(code);
    }
  }

  // A repeat that the source made itself (the browser's for an arrow): it
  // reaches the engine only for the key pressed last.
  sourceRepeat(code) {
    if (this.repeating === code && this.isDown(code)) this.sink.keyDown(code, true);
  }

  isDown(code) {
    return (this.holders.get(code)?.size ?? 0) > 0;
  }

  // Lets go of every key the holders chosen by test(holder) hold.
  releaseWhere(test) {
    for (const [code, holders] of this.holders) {
      for (const holder of [...holders]) if (test(holder)) this.set(code, holder, false);
    }
  }

  #repeat() {
    this.timer = this.timers.setTimeout(() => this.#repeat(), this.interval);
    this.sink.keyDown(this.repeating, true);
  }

  #stopRepeat() {
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
  }
}

const formControls = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON']);

// The keyboard's arrows and Control keys on target (the window by default).
// The browser's own repeats of an arrow pass on; Control's are left out and
// HeldKeys times them instead, the same on every system. Keys typed into a
// form control (the launcher's list) are not the game's. Leaving the page
// lets go of every key, so none stays held unseen.
export class KeyboardInput {
  constructor(held, { target = window } = {}) {
    this.held = held;
    this.onDown = (event) => this.#down(event);
    this.onUp = (event) => this.#up(event);
    this.onLeave = () => held.releaseWhere((holder) => holder.startsWith('key:'));
    this.target = target;
    target.addEventListener('keydown', this.onDown);
    target.addEventListener('keyup', this.onUp);
    window.addEventListener('blur', this.onLeave);
  }

  detach() {
    this.onLeave();
    this.target.removeEventListener('keydown', this.onDown);
    this.target.removeEventListener('keyup', this.onUp);
    window.removeEventListener('blur', this.onLeave);
  }

  // Each physical key (event.code) is a holder of its own: both Control keys
  // held keep CTRL down until the second is let go.
  #down(event) {
    const code = keyboardCodes[event.key];
    if (!code || formControls.has(event.target?.tagName)) return;
    event.preventDefault();
    if (event.repeat) {
      if (code !== keyCodes.control) this.held.sourceRepeat(code);
      return;
    }
    this.held.set(code, `key:${event.code}`, true, { timed: code === keyCodes.control });
  }

  // By the physical key alone: what it gives may have changed while it was held (NumLock).
  #up(event) {
    const holder = `key:${event.code}`;
    for (const code of Object.values(keyCodes)) {
      if (!this.held.holders.get(code)?.has(holder)) continue;
      event.preventDefault();
      this.held.set(code, holder, false);
    }
  }
}
