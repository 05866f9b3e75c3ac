// The settings key in the browser's localStorage: one item per value, named
// "ZampoVistalunga/" + the value's name, holding its decimal text. Names match
// without regard to case, as in the desktop program's settings file; the text
// reads as an integer only when it is an optional sign and decimal digits
// within the 32-bit signed range.

export const keyPrefix = 'ZampoVistalunga/';

export class SettingsError extends Error {
  constructor(message) {
    super(message);
    this.name = 'SettingsError';
  }
}

// The integer that text stands for, or null: the desktop store's rule.
export function parseInt32(text) {
  if (!/^[+-]?[0-9]+$/.test(text)) return null;
  const value = Number(text);
  return value >= -2147483648 && value <= 2147483647 ? value : null;
}

// A value of the front end: its name, what it reads as when missing or
// unusable, and the range that reads as itself.
export const settings = {
  soundMode: { name: 'SoundMode', fallback: -1, min: -1, max: 2 },
  zoom: { name: 'Zoom', fallback: 1, min: 1, max: 4 },
  hiScoreA: { name: 'HiScoreA', fallback: 0, min: -2147483648, max: 2147483647 },
  hiScoreB: { name: 'HiScoreB', fallback: 0, min: -2147483648, max: 2147483647 },
  muted: { name: 'Muted', fallback: 0, min: 0, max: 1 },
  pauseWhenInactive: { name: 'PauseWhenInactive', fallback: 0, min: 0, max: 1 },
};

function browserStorage() {
  return globalThis.localStorage; // reading it throws where storage is refused
}

export class WebSettingsStore {
  // storage: a Storage (localStorage by default; a function giving one is
  // called on each use, so that refused access fails the call that needs it).
  // onFirstError(message) runs for the first failure only; every failure throws.
  constructor({ storage = browserStorage, onFirstError = () => {} } = {}) {
    this.storage = typeof storage === 'function' ? storage : () => storage;
    this.onFirstError = onFirstError;
    this.failed = false;
  }

  // Nothing to create: a missing item reads as its default.
  openOrCreateKey() {}

  // A value's text as stored, or null when there is none.
  readText(name) {
    try {
      const store = this.storage();
      const item = this.#itemName(store, name);
      return item === null ? null : store.getItem(item);
    } catch (error) {
      throw this.#fail(`Cannot read the settings: ${describe(error)}`);
    }
  }

  readInteger(section, name, def) {
    const text = this.readText(name);
    if (text === null) return def;
    const value = parseInt32(text.split('\0')[0]);
    return value === null ? def : value;
  }

  // The integer stored under name, or null when there is none, it is not one,
  // or the storage cannot be read: then a change decided on it fails at its
  // write, which says why.
  storedInteger(name) {
    let text;
    try {
      const store = this.storage();
      const item = this.#itemName(store, name);
      text = item === null ? null : store.getItem(item);
    } catch {
      return null;
    }
    return text === null ? null : parseInt32(text.split('\0')[0]);
  }

  writeInteger(section, name, value) {
    try {
      const store = this.storage();
      // One item per name whatever its case: a write replaces every other spelling.
      for (const item of this.#itemsNamed(store, name)) if (item !== keyPrefix + name) store.removeItem(item);
      store.setItem(keyPrefix + name, String(Math.trunc(value) | 0));
    } catch (error) {
      throw this.#fail(`Failed to set data for '${name}': ${describe(error)}`);
    }
  }

  // The value of a described setting, or its fallback when outside its range.
  read(setting) {
    const value = this.readInteger('', setting.name, setting.fallback);
    return value >= setting.min && value <= setting.max ? value : setting.fallback;
  }

  write(setting, value) {
    this.writeInteger('', setting.name, value);
  }

  #itemsNamed(store, name) {
    const wanted = (keyPrefix + name).toLowerCase();
    const found = [];
    for (let i = 0; i < store.length; i += 1) {
      const item = store.key(i);
      if (item !== null && item.toLowerCase() === wanted) found.push(item);
    }
    return found;
  }

  // The exact spelling wins; else the first item whose name matches regardless of case.
  #itemName(store, name) {
    if (store.getItem(keyPrefix + name) !== null) return keyPrefix + name;
    return this.#itemsNamed(store, name)[0] ?? null;
  }

  #fail(message) {
    if (!this.failed) {
      this.failed = true;
      this.onFirstError(message);
    }
    return new SettingsError(message);
  }
}

function describe(error) {
  return error && error.message ? error.message : String(error);
}
