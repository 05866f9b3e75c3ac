// The keys that play, as the engine's key codes: 37 left, 39 right, 17 CTRL.
// The keyboard's events go to the engine's input layer, which holds them (any
// number of keys, fingers and controller buttons may hold the same key),
// repeats the key pressed last and knows what leaving the page does.

export const keyCodes = { left: 37, right: 39, control: 17 };

// ---------------------------------------------------------------------------
// Keys of the player's choice: KeysLeft, KeysRight and KeysHit each name one
// or more keys, separated by commas, by the names the desktop program takes
// ("Left", "A", "Space", "Control" or "Ctrl", ...; any case). A key is known
// by what it gives (KeyboardEvent.key), so the keypad's arrows are arrows.
// ---------------------------------------------------------------------------

// The stored values in the order they are taken, each with its default keys.
export const keyBindings = [
  { setting: 'KeysLeft', fallback: 'Left', code: keyCodes.left },
  { setting: 'KeysRight', fallback: 'Right', code: keyCodes.right },
  { setting: 'KeysHit', fallback: 'Control', code: keyCodes.control },
];

// Names (lower case) of keys that are no single character, as the desktop
// program writes them, with the other spellings it also takes.
const namedKeys = new Map([
  ['left', 'Left'],
  ['right', 'Right'],
  ['up', 'Up'],
  ['down', 'Down'],
  ['space', 'Space'],
  ['return', 'Return'],
  ['enter', 'Enter'],
  ['tab', 'Tab'],
  ['backspace', 'Backspace'],
  ['ins', 'Ins'],
  ['insert', 'Ins'],
  ['del', 'Del'],
  ['delete', 'Del'],
  ['home', 'Home'],
  ['end', 'End'],
  ['pgup', 'PgUp'],
  ['pageup', 'PgUp'],
  ['pgdown', 'PgDown'],
  ['pagedown', 'PgDown'],
  ['shift', 'Shift'],
  ['control', 'Ctrl'],
  ['ctrl', 'Ctrl'],
  ['alt', 'Alt'],
  ['meta', 'Meta'],
  ['esc', 'Esc'],
  ['escape', 'Esc'],
  ['pause', 'Pause'],
  ...Array.from({ length: 24 }, (_, k) => [`f${k + 1}`, `F${k + 1}`]),
]);

// The same keys by KeyboardEvent.key.
const eventKeys = new Map([
  ['ArrowLeft', 'Left'],
  ['ArrowRight', 'Right'],
  ['ArrowUp', 'Up'],
  ['ArrowDown', 'Down'],
  [' ', 'Space'],
  ['Tab', 'Tab'],
  ['Backspace', 'Backspace'],
  ['Insert', 'Ins'],
  ['Delete', 'Del'],
  ['Home', 'Home'],
  ['End', 'End'],
  ['PageUp', 'PgUp'],
  ['PageDown', 'PgDown'],
  ['Shift', 'Shift'],
  ['Control', 'Ctrl'],
  ['Alt', 'Alt'],
  ['Meta', 'Meta'],
  ['Escape', 'Esc'],
  ['Pause', 'Pause'],
  ...Array.from({ length: 24 }, (_, k) => [`F${k + 1}`, `F${k + 1}`]),
]);

// The page's own keys: pause, mute, the menu's shortcuts.
const reservedKeys = new Set(['P', 'Pause', 'M', 'Esc', 'F1', 'F2', 'F3', 'F4', 'F11']);

// The key a name stands for, or null. A name with a modifier ("Ctrl+A") is none.
export function keyNamed(name) {
  if ([...name].length === 1 && name !== ' ') return name.toUpperCase();
  return namedKeys.get(name.toLowerCase()) ?? null;
}

// The key of a keyboard event: the Enter of the main block is Return, the keypad's Enter.
export function keyOfEvent(event) {
  if (event.key === 'Enter') return event.code === 'NumpadEnter' ? 'Enter' : 'Return';
  if ([...event.key].length === 1 && event.key !== ' ') return event.key.toUpperCase();
  return eventKeys.get(event.key) ?? null;
}

// A stored text as a complaint quotes it: cut after its first characters,
// with its length, so that a huge value stays one short line.
const shownCharacters = 40;
function shown(text) {
  let characters = 0;
  let cut = text.length;
  for (let i = 0; i < text.length; characters++) {
    if (characters === shownCharacters) cut = i;
    i += text.codePointAt(i) > 0xffff ? 2 : 1;
  }
  if (characters <= shownCharacters) return `"${text}"`;
  return `"${text.slice(0, cut)}\u2026" (${characters} characters)`;
}

// A key as a complaint names it, in the desktop program's words.
const spokenKey = (key) => (key === 'Ctrl' ? 'Control' : key);

// What keeps a chosen binding (choices[i]) from its keys, or null: a key that
// a binding with its default keys has (those never change again), or one that
// a binding taken earlier names too.
function clash(choices, i) {
  for (const key of choices[i].keys) {
    for (let other = 0; other < choices.length; other++) {
      if (other === i || !choices[other].keys.includes(key)) continue;
      if (!choices[other].chosen) return `${spokenKey(key)} stays with ${keyBindings[other].setting}`;
      if (other < i) return `${keyBindings[other].setting} already names ${spokenKey(key)}`;
    }
  }
  return null;
}

// The keys that play, from the stored values: stored(name) gives a value's
// text, null when there is none. A value that names no key, the page's own
// key, or that cannot be read (stored throws) keeps its default keys. So does
// a value naming a key that a binding with its default keys has, or that a
// value taken earlier (left, right, hit) names too: every binding keeps at
// least one key, and a key plays for one binding only. What was wrong goes to
// complaints, a long value cut short. Returns a Map of key → code.
export function keyMapFrom(stored, complaints = []) {
  const choices = [];
  const refuse = (i, wrong) => {
    const { setting, fallback } = keyBindings[i];
    complaints.push(`${setting}=${shown(choices[i].text)}: ${wrong}; ${setting} keeps ${fallback}`);
    choices[i] = { text: choices[i].text, keys: [keyNamed(fallback)], chosen: false };
  };
  for (const [i, binding] of keyBindings.entries()) {
    let text = null;
    try {
      text = stored(binding.setting);
    } catch (error) {
      choices.push({ text: binding.fallback, keys: [], chosen: true });
      refuse(i, error && error.message ? error.message : String(error));
      continue;
    }
    if (text === null || text === undefined) {
      choices.push({ text: binding.fallback, keys: [keyNamed(binding.fallback)], chosen: false });
      continue;
    }
    choices.push({ text, keys: [], chosen: true });
    for (const part of text.split(',')) {
      const name = part.trim();
      const key = keyNamed(name);
      if (key === null) {
        refuse(i, `${shown(name)} is no key`);
        break;
      }
      if (reservedKeys.has(key)) {
        refuse(i, `${key} is the page's own key`);
        break;
      }
      if (!choices[i].keys.includes(key)) choices[i].keys.push(key);
    }
  }
  // A value naming a key that another binding has goes, and its default keys
  // come back, which may in turn push out a value taken before. Each round
  // turns a chosen binding into one with its default keys, so this ends.
  for (let again = true; again; ) {
    again = false;
    for (let i = 0; i < choices.length && !again; i++) {
      if (!choices[i].chosen) continue;
      const wrong = clash(choices, i);
      if (wrong !== null) {
        refuse(i, wrong);
        again = true;
      }
    }
  }
  const map = new Map();
  for (const [i, choice] of choices.entries()) for (const key of choice.keys) map.set(key, keyBindings[i].code);
  return map;
}

// The default keys: the arrows and either Control key.
export const defaultKeyMap = keyMapFrom(() => null);

// The page's own keys, which no game key can be: P and Pause pause and
// resume, M mutes and unmutes (by what the key gives, either case).
export const windowKeys = { p: 'pause', pause: 'pause', m: 'mute' };

// What a key press asks of the page ('pause', 'mute'), or null: keys typed
// into a form control and those with Alt or Meta are not the page's.
export function windowKeyAction(event) {
  if (event.altKey || event.metaKey || formControls.has(event.target?.tagName)) return null;
  return windowKeys[event.key?.toLowerCase()] ?? null;
}

const formControls = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON']);

// The keyboard's keys that play on target (the window by default), by keys:
// a Map of key → code (keyMapFrom's), handed to the engine's input layer.
// Each physical key (event.code) is a holder of its own, known to the engine
// by a number; the browser's own repeats (event.repeat) go as repeats, which
// the layer takes for a left or right key and leaves for a hit key, whose
// repeats it makes itself, the same on every system. Keys typed into a form
// control (the launcher's list) are not the game's. Leaving the page is the
// layer's focus loss: every key the keyboard holds lets go.
export class KeyboardInput {
  constructor(engine, { target = window, keys = defaultKeyMap } = {}) {
    this.engine = engine;
    this.keys = keys;
    this.numbers = new Map(); // event.code → the engine's number for it
    this.playing = new Set(); // event.code of the keys down that play
    this.onDown = (event) => this.#down(event);
    this.onUp = (event) => this.#up(event);
    this.onLeave = () => {
      this.playing.clear();
      engine.focusLost();
    };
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

  #number(physical) {
    if (!this.numbers.has(physical)) this.numbers.set(physical, this.numbers.size + 1);
    return this.numbers.get(physical);
  }

  #down(event) {
    const code = this.keys.get(keyOfEvent(event));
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
