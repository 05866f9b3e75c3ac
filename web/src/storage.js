// The settings key in the browser's localStorage: one item per value, named
// "ZampoVistalunga/" + the value's name, holding its decimal text. Names match
// without regard to case, as in the desktop program's settings file. Which
// values there are, their defaults and ranges, and the rule that reads an
// integer from a text are the engine's: its table of values and its reading
// rule, through the binding. A store is therefore made once the engine's
// module is loaded; nothing reads a setting before.

export const keyPrefix = 'ZampoVistalunga/';

export class SettingsError extends Error {
  constructor(message) {
    super(message);
    this.name = 'SettingsError';
  }
}

// The engine's table of stored values, as plain objects: {name, type
// ('integer' or 'text'), fallback, min, max (integers), desktop, page}.
export function settingSpecs(engine) {
  const list = engine.settingSpecs();
  return Array.from({ length: list.length }, (_, i) => list[i]);
}

function browserStorage() {
  return globalThis.localStorage; // reading it throws where storage is refused
}

export class WebSettingsStore {
  // engine: the engine's module (loadEngineModule()), whose table and reading
  // rule the store keeps to. storage: a Storage (localStorage by default; a
  // function giving one is called on each use, so that refused access fails
  // the call that needs it). onFirstError(message) runs for the first failure
  // only; every failure throws.
  constructor({ engine, storage = browserStorage, onFirstError = () => {} } = {}) {
    if (!engine?.readIntegerText) throw new TypeError('a settings store needs the engine module');
    this.engine = engine;
    this.entries = new Map(settingSpecs(engine).map((entry) => [entry.name.toLowerCase(), entry]));
    this.storage = typeof storage === 'function' ? storage : () => storage;
    this.onFirstError = onFirstError;
    this.failed = false;
  }

  // The engine's description of a value the page keeps, by its name in any
  // case; a name the table does not give the page is a mistake of the caller.
  entry(name) {
    const entry = this.entries.get(String(name).toLowerCase());
    if (!entry || !entry.page) throw new TypeError(`the page keeps no setting named ${name}`);
    return entry;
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
    return this.engine.readIntegerText(this.readText(name), def);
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
    return this.engine.readIntegerText(text, null);
  }

  writeInteger(section, name, value) {
    this.#put(name, String(Math.trunc(value) | 0));
  }

  // An integer value the page keeps, by its name, as the engine reads it: its
  // default when it is missing, unusable or outside its range.
  read(name) {
    const entry = this.entry(name);
    if (entry.type !== 'integer') throw new TypeError(`${entry.name} holds text, not an integer`);
    return this.engine.readSettingText(entry.name, this.readText(entry.name));
  }

  write(name, value) {
    this.writeInteger('', this.entry(name).name, value);
  }

  // A text value the page keeps, by its name: as stored, else its default.
  text(name) {
    const entry = this.#textEntry(name);
    return this.readText(entry.name) ?? entry.fallback;
  }

  writeText(name, text) {
    this.#put(this.#textEntry(name).name, String(text));
  }

  #textEntry(name) {
    const entry = this.entry(name);
    if (entry.type !== 'text') throw new TypeError(`${entry.name} holds an integer, not text`);
    return entry;
  }

  #put(name, text) {
    try {
      const store = this.storage();
      // One item per name whatever its case: a write replaces every other spelling.
      for (const item of this.#itemsNamed(store, name)) if (item !== keyPrefix + name) store.removeItem(item);
      store.setItem(keyPrefix + name, text);
    } catch (error) {
      throw this.#fail(`Failed to set data for '${name}': ${describe(error)}`);
    }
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
