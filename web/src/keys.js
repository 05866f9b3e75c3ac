// The keys that play, from any source (keyboard, touch, game controller), as
// the engine's key codes: 37 left, 39 right, 17 CTRL. Any number of holders
// may hold the same key; it goes down with the first and up with the last.
// The key pressed last repeats while held (after 500 ms, 30 times a second),
// CTRL included: a browser on some systems never repeats it, and the
// engine's rules for a held CTRL count on its repeats.

export const keyCodes = { left: 37, right: 39, control: 17 };

// ---------------------------------------------------------------------------
// The engine names the keys, makes the key map of the stored KeysLeft,
// KeysRight and KeysHit, and keeps the table of the page's own keys; here a
// keyboard event only becomes the engine's code of its key. A key is known by
// what it gives (KeyboardEvent.key), so the keypad's arrows are arrows and a
// letter is its letter whatever the layout.
// ---------------------------------------------------------------------------

// The engine's codes of the keys that are no letter or digit, by KeyboardEvent.key.
export const eventKeyCodes = new Map([
  ['Backspace', 8],
  ['Tab', 9],
  ['Enter', 13],
  ['Shift', 16],
  ['Control', 17],
  ['Alt', 18],
  ['Pause', 19],
  ['Escape', 27],
  [' ', 32],
  ['PageUp', 33],
  ['PageDown', 34],
  ['End', 35],
  ['Home', 36],
  ['ArrowLeft', 37],
  ['ArrowUp', 38],
  ['ArrowRight', 39],
  ['ArrowDown', 40],
  ['Insert', 45],
  ['Delete', 46],
  ['Meta', 91],
  [';', 186],
  ['=', 187],
  ['-', 189],
  ['.', 190],
  ['/', 191],
  ['`', 192],
  ['[', 219],
  ['\\', 220],
  [']', 221],
  ["'", 222],
  ...Array.from({ length: 24 }, (_, k) => [`F${k + 1}`, 112 + k]),
]);

// The engine's code of a keyboard event's key, 0 for a key the engine has no name for.
export function keyCodeOfEvent(event) {
  const key = event.key ?? '';
  if (/^[A-Za-z0-9]$/.test(key)) return key.toUpperCase().charCodeAt(0);
  return eventKeyCodes.get(key) ?? 0;
}

// The engine's key tables, from its module (loadEngineModule's).
export class KeyTable {
  constructor(module) {
    this.module = module;
    const names = module.keyNames();
    // code → the key's name (its first spelling)
    this.names = new Map();
    for (let i = 0; i < names.length; i++) if (!this.names.has(names[i].code)) this.names.set(names[i].code, names[i].name);
    // code → what the page does with its own key
    this.actions = new Map();
    const windowKeys = module.windowKeys();
    for (let i = 0; i < windowKeys.length; i++) {
      const k = windowKeys[i];
      if (k.page) this.actions.set(k.code, k.action);
    }
  }

  // What a key press asks of the page ('pause', 'about', ...), or null.
  actionOf(event) {
    return this.actions.get(keyCodeOfEvent(event)) ?? null;
  }

  // The name of the first key of an action, as a menu shows its shortcut; '' when it has none.
  shortcutText(action) {
    for (const [code, a] of this.actions) if (a === action) return this.names.get(code);
    return '';
  }

  // The keys that play, from the stored values: stored(name) gives a value's
  // text, null when there is none, and throws when it cannot be read. What was
  // wrong goes to complaints. Returns a Map of key code → the code it sends.
  keyMap(stored, complaints = []) {
    const result = this.module.keyMapFrom((name) => {
      try {
        const value = stored(name);
        return { ok: true, value: value === null || value === undefined ? null : String(value) };
      } catch (error) {
        return { ok: false, error: error && error.message ? error.message : String(error) };
      }
    });
    for (let i = 0; i < result.complaints.length; i++) complaints.push(result.complaints[i]);
    const map = new Map();
    for (let i = 0; i < result.keys.length; i++) map.set(result.keys[i][0], result.keys[i][1]);
    return map;
  }
}

// What a key press asks of the page by table (a KeyTable), or null: keys
// typed into a form control and those with Alt or Meta are not the page's.
export function windowKeyAction(event, table) {
  if (event.altKey || event.metaKey || formControls.has(event.target?.tagName)) return null;
  return table.actionOf(event);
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

// The keyboard's keys that play on target (the window by default), by keys:
// a Map of key code → the code it sends (KeyTable.keyMap's). The browser's own repeats of a left or
// right key pass on; a hit key's are left out and HeldKeys times them
// instead, the same on every system. Keys typed into a form control (the
// launcher's list) are not the game's. Leaving the page lets go of every
// key, so none stays held unseen.
export class KeyboardInput {
  constructor(held, { target = window, keys }) {
    this.held = held;
    this.keys = keys;
    target.addEventListener('keydown', (event) => this.#down(event));
    target.addEventListener('keyup', (event) => this.#up(event));
    window.addEventListener('blur', () => held.releaseWhere((holder) => holder.startsWith('key:')));
  }

  // Each physical key (event.code) is a holder of its own: both Control keys
  // held keep CTRL down until the second is let go.
  #down(event) {
    const code = this.keys.get(keyCodeOfEvent(event));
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
