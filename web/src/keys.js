// The keys that play, as the engine's key codes: 37 left, 39 right, 17 CTRL.
// The keyboard's events go to the engine's input layer, which holds them (any
// number of keys, fingers and controller buttons may hold the same key),
// repeats the key pressed last and knows what leaving the page does.

import { browserKeyCodes } from './engine_tables.js';

export const keyCodes = { left: 37, right: 39, control: 17 };

// ---------------------------------------------------------------------------
// The engine names the keys, makes the key map of the stored KeysLeft,
// KeysRight and KeysHit, and keeps the table of the page's own keys; here a
// keyboard event only becomes the engine's code of its key. A key is known by
// what it gives (KeyboardEvent.key), so the keypad's arrows are arrows and a
// letter is its letter whatever the layout.
// ---------------------------------------------------------------------------

// The engine's codes of the keys that are no letter or digit, by KeyboardEvent.key.
export const eventKeyCodes = new Map(browserKeyCodes);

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

const formControls = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON']);

// The keyboard's keys that play on target (the window by default), by keys:
// a Map of key code → the code it sends (KeyTable.keyMap's), handed to the
// engine's input layer. Each physical key (event.code) is a holder of its
// own, known to the engine by a number; the browser's own repeats
// (event.repeat) go as repeats, which the layer takes for a left or right key
// and leaves for a hit key, whose repeats it makes itself, the same on every
// system. Keys typed into a form control (the launcher's list) are not the
// game's. Leaving the page is the layer's focus loss: every key the keyboard
// holds lets go.
export class KeyboardInput {
  constructor(engine, { target = window, keys }) {
    this.engine = engine;
    this.keys = keys;
    this.numbers = new Map(); // event.code → the engine's number for it
    this.playing = new Set(); // event.code of the keys down that play
    target.addEventListener('keydown', (event) => this.#down(event));
    target.addEventListener('keyup', (event) => this.#up(event));
    window.addEventListener('blur', () => {
      this.playing.clear();
      engine.focusLost();
    });
  }

  #number(physical) {
    if (!this.numbers.has(physical)) this.numbers.set(physical, this.numbers.size + 1);
    return this.numbers.get(physical);
  }

  #down(event) {
    const code = this.keys.get(keyCodeOfEvent(event));
    if (!code || formControls.has(event.target?.tagName)) return;
    event.preventDefault();
    this.playing.add(event.code);
    const key = this.#number(event.code);
    if (event.repeat) this.engine.keyRepeat(key, code);
    else this.engine.keyPress(key, code);
  }

  // By the physical key alone: what it gives may have changed while it was held (NumLock).
  #up(event) {
    if (!this.playing.delete(event.code)) return;
    event.preventDefault();
    this.engine.keyRelease(this.#number(event.code));
  }
}
